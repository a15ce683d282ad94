// A translation document: one translated text for each of the device's 1581 display texts,
// a translation name and the character set its texts are written in. Its file (.LGF) is the
// common 94-byte header, the character set, the 43-byte name and the texts as a counted
// string array. Texts and name are kept as the bytes the device shows; TranslationCharset
// turns them into text for people.
//
// Invariants: the array always holds kLiteralCount (1582) texts, index = literal number;
// entry 1581 (the sentinel) is kept but never shown or sent. Loading reads into a scratch
// copy committed only on success, and bounds every count by the data. Saving goes through
// SaveDocumentFile, so a failed save leaves the old file in place.
#pragma once

#include "LiteralTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

class UserInterface;

class CTranslation {
public:
    static constexpr int kShownCount = kLiteralCount - 1; // rows 0 to 1580
    static constexpr int kNameSize = 43;                  // in the file, NUL padded
    static constexpr int32_t kMagic = 30536;
    // Searching for this word (whole text, exact case) fills every translation with the
    // upper-case form of its literal instead of searching.
    static constexpr const char* kFillCommand = "LKIOFWNTTGAQRLQ";

    // File New: name "New Translation", character set 0, all texts empty.
    CTranslation();

    // The bytes of the .LGF file.
    QByteArray Store() const;
    // Loads .LGF contents. Notices about the upgrade of an older file go through ui. False
    // (document unchanged) when the data is not a translation file or ends early.
    bool Load(const QByteArray& data, UserInterface& ui);

    // Saves through SaveDocumentFile and clears the modified flag; on failure false with *error set.
    bool SaveFile(const QString& path, QString* error = nullptr);
    // Reads and loads a file; on failure false with *error set ("Unexpected file format."
    // for a file that is not a translation file).
    bool OpenFile(const QString& path, UserInterface& ui, QString* error = nullptr);

    // After an older file was upgraded on loading: clears the flag, marks the document
    // modified and moves the file to its ".LXB" name (an existing backup is never replaced).
    // Every outcome is told through ui. True when the file was moved: the caller then saves
    // the upgraded document under the original name.
    bool BackUpUpgraded(const QString& path, UserInterface& ui);
    // BackUpUpgraded, then the save; false when either failed (the document stays modified).
    bool BackUpAndSaveUpgraded(const QString& path, UserInterface& ui);
    // "NAME.LXB" for "NAME.LGF"; ".LXB" appended to a name without an extension.
    static QString BackupPath(const QString& path);

    const QByteArray& Name() const { return m_name; }
    // The name as stored in the file: at most 42 bytes.
    void SetName(const QByteArray& name);
    int32_t Charset() const { return m_charset; }
    void SetCharset(int32_t charset) { m_charset = charset; }

    const QList<QByteArray>& Translations() const { return m_translations; }
    // Text n (0..1581); empty for other n.
    QByteArray Translation(int n) const;
    // Sets text n (0..1581); false for other n.
    bool SetTranslation(int n, const QByteArray& text);
    // Replaces every text; the list is brought to 1582 entries.
    void SetTranslations(QList<QByteArray> texts);
    // True when every shown text (0..1580) is empty.
    bool AllEmpty() const;

    // The name and text n as Unicode in the document's character set.
    QString NameText() const;
    QString TranslationText(int n) const;

    // Finding: row n matches when its literal or its translation contains text (ignoring
    // case when asked, by comparing upper-case forms). Rows are tried from start in the
    // direction given, without wrapping; -1 when none matches.
    bool RowMatches(int row, const QString& text, bool ignoreCase) const;
    int FindRow(const QString& text, bool ignoreCase, bool forward, int start) const;
    // Every text 0..1580 becomes the upper-case form of its literal.
    void FillFromLiterals();

    bool Upgraded() const { return m_upgraded; }
    void SetUpgraded(bool on) { m_upgraded = on; }

    // The framework's share of the document.
    bool modified = false;
    void SetModifiedFlag(bool on = true) { modified = on; }

private:
    QByteArray m_name;
    int32_t m_charset = 0;
    QList<QByteArray> m_translations;
    bool m_upgraded = false;
};
