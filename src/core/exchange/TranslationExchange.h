// A translation's texts as a file translators work in: CSV for spreadsheets (columns index,
// original, translation; a header row) or a gettext PO file (msgctxt = index, msgid =
// original, msgstr = translation). Exchange files are UTF-8; the document keeps its texts in
// its character set, so texts are converted on the way out and on the way in. CSV text fields
// carry the formula guard of CsvTextGuard, which import takes off again.
//
// Invariants: an import is all or nothing: every row is checked (index 0..1580, given once,
// original text equal to the literal, translation storable in the document's character set)
// before any text is replaced; a refusal names the line of the offending row. Rows the file
// does not hold keep their translation. Export then import gives the document back unchanged.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class CTranslation;

class TranslationExchange {
public:
    enum class Format { Csv, Po };

    // The format a file name asks for by its extension (.csv, .po, any case).
    static std::optional<Format> FormatOf(const QString& fileName);

    static QByteArray Export(const CTranslation& doc, Format format);
    // Imports into doc; false with *error set (and doc unchanged) on refusal. Sets the
    // document's modified flag when a text changed; *changed receives the count. PO entries
    // flagged fuzzy are drafts: they are skipped, unchecked, and *fuzzy receives their count.
    static bool Import(CTranslation& doc, const QByteArray& data, Format format, QString* error, int* changed = nullptr,
                       int* fuzzy = nullptr);
};
