// CSV and PO export and import of a translation's texts.
#include "TranslationExchange.h"

#include "CTranslation.h"
#include "CsvTextGuard.h"
#include "LiteralTable.h"
#include "translation/TranslationCharset.h"
#include "translation/TranslationImage.h"

#include <QHash>
#include <QList>
#include <QStringDecoder>

namespace {

// One row of an exchange file, as read.
struct Row {
    int line = 0; // where the row starts in the file, from 1
    // Kept as text; Import parses and range-checks it, so a bad index is refused with this row's
    // line.
    QString index;
    QString original;
    QString translation;
    bool fuzzy = false; // a PO entry flagged "fuzzy": a translator's draft, not a translation
};

QString RowError(int line, const QString& text)
{
    return QStringLiteral("line %1: %2").arg(line).arg(text);
}

// --- CSV ---

QString CsvQuoted(const QString& text)
{
    // Quotes are doubled, so a"b is written as "a""b", which ParseCsv reads back as a"b.
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray ExportCsv(const CTranslation& doc)
{
    // The header's first field is "index", which ParseCsv recognizes and skips on import.
    QString out = QStringLiteral("index,original,translation\r\n");
    // One row per shown literal, 0 to kShownCount-1 in order; both text columns are guarded and
    // always quoted, so commas and line breaks inside texts survive.
    for (int i = 0; i < CTranslation::kShownCount; ++i)
        out += QString::number(i) + QLatin1Char(',') + CsvQuoted(CsvTextGuard::Guard(LiteralText(i))) + QLatin1Char(',')
            + CsvQuoted(CsvTextGuard::Guard(doc.TranslationText(i))) + QStringLiteral("\r\n");
    return out.toUtf8();
}

// RFC 4180 records: fields separated by commas, quoted fields may hold commas, quotes ("")
// and line breaks; records end with CRLF or LF.
bool ParseCsv(const QString& text, QList<Row>* rows, QString* error)
{
    // pos walks the text once; line counts every line break, including those inside quoted fields,
    // so recordLine is where each record starts.
    qsizetype pos = 0;
    int line = 1;
    const qsizetype n = text.size();
    bool first = true;
    while (pos < n) {
        const int recordLine = line;
        QStringList fields;
        QString field;
        bool atRecordEnd = false;
        while (!atRecordEnd) {
            field.clear();
            // A field that opens with a quote runs to its closing quote and may hold commas and
            // line breaks.
            if (pos < n && text[pos] == QLatin1Char('"')) {
                ++pos;
                for (;;) {
                    if (pos >= n) {
                        *error = RowError(recordLine, QStringLiteral("a quoted field has no closing quote"));
                        return false;
                    }
                    const QChar c = text[pos++];
                    if (c == QLatin1Char('"')) {
                        // A doubled quote inside a quoted field stands for one quote character and
                        // does not close the field.
                        if (pos < n && text[pos] == QLatin1Char('"')) {
                            field += c;
                            ++pos;
                            continue;
                        }
                        break;
                    }
                    if (c == QLatin1Char('\n'))
                        ++line;
                    field += c;
                }
                // After the closing quote only a comma, a line break or the end of the text may
                // follow; "ab"c is refused.
                if (pos < n && text[pos] != QLatin1Char(',') && text[pos] != QLatin1Char('\r')
                    && text[pos] != QLatin1Char('\n')) {
                    *error = RowError(line, QStringLiteral("text after a quoted field"));
                    return false;
                }
            } else {
                // An unquoted field ends at a comma, CR or LF; quote characters inside it are kept
                // as text.
                while (pos < n && text[pos] != QLatin1Char(',') && text[pos] != QLatin1Char('\r')
                       && text[pos] != QLatin1Char('\n'))
                    field += text[pos++];
            }
            fields.append(field);
            // A comma means another field of the same record follows.
            if (pos < n && text[pos] == QLatin1Char(',')) {
                ++pos;
                continue;
            }
            // CRLF or a lone LF ends the record; a lone CR ends it as well, since the record
            // closes whether or not an LF follows.
            if (pos < n && text[pos] == QLatin1Char('\r'))
                ++pos;
            if (pos < n && text[pos] == QLatin1Char('\n'))
                ++pos;
            ++line;
            atRecordEnd = true;
        }
        // A record holding one empty field is a blank line; first stays set, so the header may
        // still follow blank lines.
        if (fields.size() == 1 && fields[0].isEmpty())
            continue; // a blank line
        // Only the first non-blank record can be the header, known by its first field reading
        // "index" in any case; a later such record is kept as data and fails the index check in
        // Import.
        if (first && fields[0].trimmed().compare(QLatin1String("index"), Qt::CaseInsensitive) == 0) {
            first = false;
            continue; // the header row
        }
        first = false;
        // Every data record must hold exactly three fields; an unquoted text containing a comma
        // gives four and is refused.
        if (fields.size() != 3) {
            *error = RowError(recordLine, QStringLiteral("expected 3 columns (index, original, translation), found %1")
                                              .arg(fields.size()));
            return false;
        }
        // The guard comes off both text columns; the index column stays as read.
        rows->append({recordLine, fields[0], CsvTextGuard::Unguard(fields[1]), CsvTextGuard::Unguard(fields[2])});
    }
    return true;
}

// --- PO ---

QString PoEscaped(const QString& text)
{
    // Backslash, quote, LF, tab and CR get named escapes; other characters below 0x20 become three
    // octal digits, so U+0001 is written \001, which PoUnquote decodes back.
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '"': out += QStringLiteral("\\\""); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\%1").arg(c.unicode(), 3, 8, QLatin1Char('0'));
            else
                out += c;
        }
    }
    // The whole text goes out as one quoted string, never split across lines.
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// The header carries every field gettext's checks ask for. The document knows no language,
// translator or date, so those stay empty ("und", the undetermined language, where a value is
// required) for the translator's editor to fill in; the export depends on the document alone.
QByteArray ExportPo(const CTranslation& doc)
{
    // Line breaks are removed from the name so that it cannot break the Project-Id-Version header
    // line.
    QString name = doc.NameText();
    name.remove(QLatin1Char('\n'));
    // The header entry has an empty msgid and no msgctxt, which ParsePo recognizes and drops on
    // import.
    QString out = QStringLiteral("msgid \"\"\nmsgstr \"\"\n")
        + PoEscaped(QStringLiteral("Project-Id-Version: %1\n").arg(name)) + QStringLiteral("\n"
                                 "\"PO-Revision-Date: \\n\"\n"
                                 "\"Last-Translator: \\n\"\n"
                                 "\"Language-Team: \\n\"\n"
                                 "\"Language: und\\n\"\n"
                                 "\"MIME-Version: 1.0\\n\"\n"
                                 "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                 "\"Content-Transfer-Encoding: 8bit\\n\"\n");
    // msgctxt holds the index in decimal, so literals with the same original text stay separate
    // entries.
    for (int i = 0; i < CTranslation::kShownCount; ++i) {
        out += QStringLiteral("\nmsgctxt \"%1\"\nmsgid ").arg(i) + PoEscaped(LiteralText(i))
            + QStringLiteral("\nmsgstr ") + PoEscaped(doc.TranslationText(i)) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

// The text of a quoted PO string ("..." with C escapes); false when it is malformed.
bool PoUnquote(QStringView quoted, QString* text)
{
    // At least the two quotes are needed; a keyword with nothing after it gives an empty view and
    // is refused here.
    if (quoted.size() < 2 || !quoted.startsWith(QLatin1Char('"')) || !quoted.endsWith(QLatin1Char('"')))
        return false;
    const QStringView body = quoted.sliced(1, quoted.size() - 2);
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        // A quote that is not escaped is malformed, so two strings on one line are refused.
        if (c == QLatin1Char('"'))
            return false;
        if (c != QLatin1Char('\\')) {
            *text += c;
            continue;
        }
        // A backslash at the end of the body has nothing to escape.
        if (++i >= body.size())
            return false;
        const QChar e = body[i];
        switch (e.unicode()) {
        case '\\': *text += QLatin1Char('\\'); break;
        case '"': *text += QLatin1Char('"'); break;
        case 'n': *text += QLatin1Char('\n'); break;
        case 't': *text += QLatin1Char('\t'); break;
        case 'r': *text += QLatin1Char('\r'); break;
        // Any other escape must be one to three octal digits: \101 gives 'A', while an unknown
        // escape such as \a reads no digits and is refused.
        default: {
            int value = 0;
            int digits = 0;
            while (digits < 3 && i < body.size() && body[i] >= QLatin1Char('0') && body[i] <= QLatin1Char('7')) {
                value = value * 8 + (body[i].unicode() - '0');
                ++digits;
                ++i;
            }
            if (digits == 0)
                return false;
            // Steps back onto the last digit, so the loop's ++i lands on the character after the
            // escape.
            --i;
            *text += QChar(char16_t(value));
        }
        }
    }
    return true;
}

bool ParsePo(const QString& text, QList<Row>* rows, QString* error)
{
    // The has flags record that a keyword was seen, apart from whether its string is empty.
    struct Entry {
        int line = 0;
        bool hasContext = false, hasId = false, hasStr = false, fuzzy = false;
        QString context, id, str;
    } entry;
    // The string that a following quoted continuation line extends; it is null before any keyword
    // and after an entry is finished, so a stray continuation line is refused.
    QString* last = nullptr;
    // An empty entry is accepted, a partial one is refused, and a complete one is appended before
    // the entry resets.
    auto finish = [&]() -> bool {
        if (!entry.hasId && !entry.hasStr && !entry.hasContext) {
            // A fuzzy flag with no keyword before the blank line is dropped, so it cannot mark the
            // next entry.
            entry.fuzzy = false;
            return true;
        }
        if (!entry.hasId || !entry.hasStr) {
            *error = RowError(entry.line, QStringLiteral("an entry needs both msgid and msgstr"));
            return false;
        }
        // An entry without msgctxt but with a non-empty msgid is still appended; its empty index
        // is then refused by Import.
        if (entry.hasContext || !entry.id.isEmpty()) // the entry without context and msgid is the header
            rows->append({entry.line, entry.context, entry.id, entry.str, entry.fuzzy});
        // last is cleared as well, because it points into the entry just reset.
        entry = Entry();
        last = nullptr;
        return true;
    };
    // Splitting on LF alone is enough, because trimmed() strips the CR of CRLF files.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const int lineNumber = n + 1;
        const QString lineText = lines[n].trimmed();
        if (lineText.isEmpty()) {
            if (!finish())
                return false;
            continue;
        }
        if (lineText.startsWith(QLatin1Char('#'))) {
            // Comments, flags and obsolete entries. A comment after a msgstr starts the next
            // entry, whose flags it may hold.
            if (entry.hasStr && !finish())
                return false;
            // Flags are comma-separated, so "#, fuzzy, c-format" marks the entry as a draft.
            if (lineText.startsWith(QLatin1String("#,"))) {
                const QStringList flags = lineText.mid(2).split(QLatin1Char(','));
                for (const QString& flag : flags)
                    entry.fuzzy = entry.fuzzy || flag.trimmed() == QLatin1String("fuzzy");
            }
            continue;
        }
        // A continuation line appends to the last keyword's string: msgid "" then "ab" then "c"
        // gives "abc".
        if (lineText.startsWith(QLatin1Char('"'))) {
            QString part;
            if (!last || !PoUnquote(lineText, &part)) {
                *error = RowError(lineNumber, QStringLiteral("a malformed string"));
                return false;
            }
            *last += part;
            continue;
        }
        // The keyword runs up to the first space; the rest must be one quoted string.
        const qsizetype space = lineText.indexOf(QLatin1Char(' '));
        const QString keyword = space < 0 ? lineText : lineText.left(space);
        const QString rest = space < 0 ? QString() : lineText.mid(space + 1).trimmed();
        // Pointers to members let all three keywords share one code path.
        struct {
            const char* name;
            bool Entry::*has;
            QString Entry::*value;
        } const keywords[] = {
            {"msgctxt", &Entry::hasContext, &Entry::context},
            {"msgid", &Entry::hasId, &Entry::id},
            {"msgstr", &Entry::hasStr, &Entry::str},
        };
        bool known = false;
        for (const auto& k : keywords) {
            if (keyword != QLatin1String(k.name))
                continue;
            known = true;
            // A new keyword that is already set (or any keyword after msgstr) starts the next
            // entry, as it does in files written without blank lines between entries.
            if (entry.*(k.has) || (entry.hasStr && k.has != &Entry::hasStr)) {
                if (!finish())
                    return false;
            }
            // The entry's line is that of its first keyword, and refusals name it.
            if (!entry.hasContext && !entry.hasId && !entry.hasStr)
                entry.line = lineNumber;
            entry.*(k.has) = true;
            QString value;
            if (!PoUnquote(rest, &value)) {
                *error = RowError(lineNumber, QStringLiteral("a malformed string"));
                return false;
            }
            entry.*(k.value) = value;
            last = &(entry.*(k.value));
        }
        // Any other keyword, such as msgid_plural, refuses the whole file.
        if (!known) {
            *error = RowError(lineNumber, QStringLiteral("\"%1\" is not supported here").arg(keyword));
            return false;
        }
    }
    // This closes the last entry when the file does not end with a blank line.
    return finish();
}

} // namespace

std::optional<TranslationExchange::Format> TranslationExchange::FormatOf(const QString& fileName)
{
    // The suffix is matched in any case, so "Texts.CSV" is read as CSV.
    if (fileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return Format::Csv;
    if (fileName.endsWith(QLatin1String(".po"), Qt::CaseInsensitive))
        return Format::Po;
    return std::nullopt;
}

QByteArray TranslationExchange::Export(const CTranslation& doc, Format format)
{
    // Any format other than Csv is written as PO.
    return format == Format::Csv ? ExportCsv(doc) : ExportPo(doc);
}

bool TranslationExchange::Import(CTranslation& doc, const QByteArray& data, Format format, QString* error, int* changed,
                                 int* fuzzy)
{
    // The whole file is decoded in one pass, and invalid UTF-8 refuses it before any parsing.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(data);
    if (decoder.hasError()) {
        *error = QStringLiteral("the file is not UTF-8 text");
        return false;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1); // a byte-order mark, as spreadsheets write one

    QList<Row> rows;
    if (!(format == Format::Csv ? ParseCsv(text, &rows, error) : ParsePo(text, &rows, error)))
        return false;

    // Changes go into a copy of the texts, and doc is touched only after every check has passed.
    QList<QByteArray> texts = doc.Translations();
    // Used both to refuse duplicates and to name the line of a row found over the bound.
    QHash<int, int> lineOf; // index -> the line of its row
    int count = 0;
    int drafts = 0;
    for (const Row& row : rows) {
        // Drafts are skipped before any check, so their index and original are never read, and
        // they do not count as duplicates.
        if (row.fuzzy) {
            ++drafts;
            continue;
        }
        bool ok = false;
        // The index is trimmed first, so " 12" is taken as 12.
        const int index = row.index.trimmed().toInt(&ok);
        if (!ok || index < 0 || index >= CTranslation::kShownCount) {
            *error = RowError(row.line, QStringLiteral("\"%1\" is not a literal index 0..%2")
                                            .arg(row.index)
                                            .arg(CTranslation::kShownCount - 1));
            return false;
        }
        if (lineOf.contains(index)) {
            *error = RowError(row.line, QStringLiteral("index %1 appears twice").arg(index));
            return false;
        }
        lineOf[index] = row.line;
        // The original column ties the row to its literal; a file made for another literal
        // table (or with shifted rows) must not land translations on the wrong texts.
        if (row.original != LiteralText(index)) {
            *error = RowError(row.line, QStringLiteral("the original text does not match literal %1 \"%2\"")
                                            .arg(index)
                                            .arg(LiteralText(index)));
            return false;
        }
        int bad = -1;
        // On refusal, bad receives the position that RefusalText uses to name the character that
        // could not be converted.
        const std::optional<QByteArray> bytes = TranslationCharset::FromUnicode(doc.Charset(), row.translation, &bad);
        if (!bytes) {
            *error = RowError(row.line, QStringLiteral("index %1: %2")
                                            .arg(index)
                                            .arg(TranslationCharset::RefusalText(doc.Charset(), row.translation, bad)));
            return false;
        }
        // Only rows whose bytes differ are counted, so re-importing an unchanged export gives 0
        // and leaves the document unmodified.
        if (texts[index] != *bytes) {
            texts[index] = *bytes;
            ++count;
        }
    }
    // Texts the device image cannot hold are refused here rather than at the dump; a file
    // that only shortens a document already too long is taken.
    if (const int over = TranslationImage::RowOverBound(texts);
        over >= 0 && TranslationImage::TextBytes(texts) > TranslationImage::TextBytes(doc.Translations())) {
        // The refusal applies only when some row is over the bound and the total text bytes would
        // grow compared with the document as it is.
        const QString refusal = TranslationImage::BoundRefusal(texts);
        *error = lineOf.contains(over) ? RowError(lineOf[over], refusal) : refusal;
        return false;
    }
    // With nothing changed, the document and its modified flag are left as they were.
    if (count > 0) {
        doc.SetTranslations(std::move(texts));
        doc.SetModifiedFlag();
    }
    // Both counts are optional and are written only on success.
    if (changed)
        *changed = count;
    if (fuzzy)
        *fuzzy = drafts;
    return true;
}
