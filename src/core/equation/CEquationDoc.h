// An equation set document: its name, the "Disable all initially at download" flag and the
// ordered list of its lines. The document owns its lines; a line's address stays the same
// while it is in the list, so a view may carry it as item data.
//
// Its file (.EQF): the common 94-byte header (magic 30568), the name in 43 NUL-padded bytes,
// the flag (int32), then the lines in the framework's object-list encoding (count, class tag
// 0xFFFF / schema 0 / "CEquation" before the first line, 0x8001 before each later one), all
// little-endian. Loading never trusts a count beyond the data and commits nothing on failure.
#pragma once

#include "CEquation.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class UserInterface;

class CEquationDoc {
public:
    static constexpr int kMaxLines = 50; // the editor's limit
    static constexpr int kNameSize = 43;
    static constexpr int kMaxNameLength = kNameSize - 1;
    static constexpr const char* kClassName = "CEquation";
    static constexpr const char* kTooManyLines = "Cannot add any more equation lines... maximum reached";

    CEquationDoc() = default;
    CEquationDoc(const CEquationDoc&) = delete;
    CEquationDoc& operator=(const CEquationDoc&) = delete;

    QString name;
    int32_t disableAllInitially = 0;
    uint32_t versionWord = 0; // of the file last loaded; kept for the program's own use
    // The framework's share: the title (file name) and the modified flag.
    QString title = QStringLiteral("Untitled");
    bool modified = false;

    // Whether the file can keep name as typed: it holds 8-bit text, so a character beyond
    // Latin-1 is refused as in a comment line, with *message "Error 2 - UNRECOGNIZED ENTRY".
    // (The length is the editor's to limit; the file keeps the first 42 characters.)
    static bool CheckName(const QString& name, QString* message);

    int LineCount() const { return static_cast<int>(m_lines.size()); }
    CEquation& Line(int index) { return *m_lines[size_t(index)]; }
    const CEquation& Line(int index) const { return *m_lines[size_t(index)]; }
    // The position of a line of this document, -1 when it is none of them.
    int IndexOf(const CEquation* line) const;
    // Appends a copy of line (used when loading and reading); no line limit.
    CEquation& AppendLine(const CEquation& line);
    // Inserts a copy of line after position after (-1: at the head) and returns it; nullptr
    // when the set already holds kMaxLines lines or after is out of range.
    CEquation* InsertLine(int after, const CEquation& line);
    // Removes a line and returns it (nullptr for a bad index).
    std::unique_ptr<CEquation> TakeLine(int index);
    bool RemoveLine(int index) { return TakeLine(index) != nullptr; }
    // Swaps a line with its neighbour (delta -1 up, +1 down); false at the ends.
    bool MoveLine(int index, int delta);
    // Replaces a line's data; its address stays the same.
    bool ReplaceLine(int index, const CEquation& line);
    void Clear();

    // The position, counting lines that are not comments from 1, of the first line with this
    // target kind and number; 0 when none.
    int FindTempDefinition(int kind, int number) const;

    // File contents. Load replaces this document only when the whole file was read.
    QByteArray Store() const;
    bool Load(const QByteArray& data);
    // Saves through SaveDocumentFile; opens and loads. Failures set *error ("Unexpected file
    // format." for a file that is not an equation set).
    bool SaveFile(const QString& path, QString* error = nullptr);
    bool OpenFile(const QString& path, QString* error = nullptr);

    // A line from a 50-byte image record; nullptr at the terminator (line number 0). Registers
    // that name nothing are reported through ui ("Register referenced by equation line not
    // found") and become 0. Constants keep their pool index and temporaries the position of
    // their defining line until the image reader resolves them.
    std::unique_ptr<CEquation> DecodeLine(const uint8_t* record, UserInterface& ui) const;

private:
    std::vector<std::unique_ptr<CEquation>> m_lines;
};
