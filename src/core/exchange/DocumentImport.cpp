// Import of CSV and JSON exports (see DocumentImport.h). CSV: "# port: N", "# device
// address: N" and "# reserved: N" lines set the link settings, other "#" lines are comments,
// the first other record is the header naming the columns (section, code and value required;
// instance, name and level optional; any order), then one record per program code. Quoted
// fields may hold commas, doubled quotes and line breaks; a record's line is where it starts.
// A value's leading apostrophe is export's formula guard (CsvTextGuard) and is taken off.
#include "DocumentImport.h"

#include "CquillTrakDoc.h"
#include "CsvTextGuard.h"
#include "ExchangeRow.h"
#include "ParamEdit.h"
#include "ValueFormat.h"
#include "WholeNumber.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>

namespace {

struct CsvRecord {
    int line = 0;
    QStringList fields;
    bool comment = false;
    QString text; // the whole line of a comment
};

// Splits CSV text into records; fails on a quote left open.
std::optional<QString> SplitCsv(const QString& text, std::vector<CsvRecord>& records)
{
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        CsvRecord r;
        r.line = line;
        // '#' counts as a comment only at the start of a record. The rest of that physical line is
        // taken with no quote handling, and end < 0 means the comment runs to the end of the text.
        if (text[i] == QLatin1Char('#')) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            r.comment = true;
            r.text = text.mid(i, end < 0 ? -1 : end - i).trimmed();
            i = end < 0 ? n : end + 1;
            ++line;
            records.push_back(std::move(r));
            continue;
        }
        QString field;
        bool quoted = false;
        bool anyField = false;
        for (;;) {
            if (i >= n) {
                if (quoted)
                    return QStringLiteral("line %1: a quoted field is not closed").arg(r.line);
                break;
            }
            const QChar c = text[i];
            if (quoted) {
                if (c == QLatin1Char('"')) {
                    // Inside quotes a doubled quote stands for one quote character; a single quote
                    // closes the quoted part.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        field += c;
                        i += 2;
                        continue;
                    }
                    quoted = false;
                } else {
                    // Line breaks inside quotes are kept in the field and counted, but r.line
                    // stays at the record's first line.
                    if (c == QLatin1Char('\n'))
                        ++line;
                    field += c;
                }
                ++i;
                continue;
            }
            // A quote opens quoting anywhere in a field, and text after the closing quote is
            // appended to the same field: "ab"c reads as abc.
            if (c == QLatin1Char('"')) {
                quoted = true;
                anyField = true;
            } else if (c == QLatin1Char(',')) {
                r.fields << field;
                field.clear();
                anyField = true;
            } else if (c == QLatin1Char('\n')) {
                ++i;
                ++line;
                break;
            } else if (c != QLatin1Char('\r')) {
                field += c;
                anyField = true;
            }
            ++i;
        }
        // A blank line yields no record, while a line holding only "," yields two empty fields.
        if (anyField || !field.isEmpty()) {
            r.fields << field;
            records.push_back(std::move(r));
        }
    }
    return std::nullopt;
}

std::optional<int> ParseInt(const QString& text)
{
    bool ok = false;
    // Surrounding blanks are ignored, and text that is not an integer gives nullopt.
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Stores one row into doc; the message on refusal.
std::optional<QString> StoreRow(CquillTrakDoc& doc, const ExchangeRow& row, QSet<DBParam*>& seen)
{
    if (row.section < 0 || row.section >= kSectionCount)
        return QStringLiteral("no section %1 (0-17)").arg(row.section);
    // The code is looked up by section and number; the row's instance must then equal the code's
    // own instance.
    DBParam* p = doc.Sections().Find(row.section, row.code);
    if (!p || !p->def)
        return QStringLiteral("section %1 has no program code %2").arg(row.section).arg(row.code);
    if (p->instance != row.instance)
        return QStringLiteral("program code %1 of section %2 is instance %3, not %4")
            .arg(row.code).arg(row.section).arg(p->instance).arg(row.instance);
    // seen makes a second row for the same code an error. The code is added only after all the
    // checks below pass.
    if (seen.contains(p))
        return QStringLiteral("program code %1 of section %2 is given twice").arg(row.code).arg(row.section);
    // Level 0 means no level is given, which is why the message lists only 1, 2 and 3.
    if (row.level < 0 || row.level > 3)
        return QStringLiteral("Security level %1 is not one of 1, 2 or 3.").arg(row.level);
    if (row.level > 0 && !p->def->HasSecurityLevel())
        return QStringLiteral("program code %1 has no security level").arg(row.code);
    // Stored texts are Latin-1; a character beyond it would be stored as another one.
    for (const QChar c : row.value) {
        if (c.unicode() > 0xFF)
            return QStringLiteral("'%1' is not a character the device can store").arg(c);
    }
    seen.insert(p);
    const std::optional<int> level = row.level > 0 ? std::optional<int>(row.level) : std::nullopt;
    // An empty text is a text the device never had set (a report time of none); it passes
    // no form check but is what the document holds, so it is taken as it is.
    const bool emptyText = p->def->Type() == 0 && row.value.isEmpty();
    // Editable codes with a real value go through the offline edit, and its message, if any,
    // becomes the refusal.
    if (!p->def->IsReadOnly() && !emptyText)
        return ParamEdit::StoreOffline(doc.Image(), *p, row.value, level);

    // A read-only code is held to the same value check, then stored as the offline edit does.
    QString text = row.value;
    if (std::optional<QString> message = emptyText ? std::nullopt : ParamEdit::CheckValue(*p->def, text))
        return message;
    if (!StoreValue(doc.Image(), *p, text))
        return QStringLiteral("Unable to store the value of %1.").arg(p->def->DisplayName());
    // Marks the code as programmed so the next export includes it again.
    p->programmed = 1;
    if (level && p->def->HasSecurityLevel())
        doc.SetSecurityLevel(*p, static_cast<uint8_t>(*level));
    return std::nullopt;
}

// "# port: N" and the like; false when the comment names a setting with a bad number.
bool ReadSetting(const QString& comment, CquillTrakDoc& doc)
{
    // A comment without a colon, or with an unknown key, is a plain comment and is accepted. Keys
    // are matched without regard to case, so "# Port: 7" sets the port to 7, while "# port: x"
    // returns false.
    const QString body = comment.mid(1).trimmed();
    const qsizetype colon = body.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return true;
    const QString key = body.left(colon).trimmed().toLower();
    const QString value = body.mid(colon + 1).trimmed();
    bool ok = false;
    if (key == QLatin1String("port")) {
        doc.port = value.toInt(&ok);
    } else if (key == QLatin1String("device address")) {
        doc.deviceAddress = value.toUInt(&ok);
    } else if (key == QLatin1String("reserved")) {
        doc.reserved = value.toInt(&ok);
    } else {
        return true;
    }
    return ok;
}

std::optional<QString> ReadCsv(const QByteArray& data, CquillTrakDoc& doc)
{
    std::vector<CsvRecord> records;
    QString text = QString::fromUtf8(data);
    // Removes the byte-order mark some spreadsheets write first.
    if (text.startsWith(QChar(0xFEFF))) // the byte-order mark spreadsheets put first
        text.remove(0, 1);
    if (std::optional<QString> error = SplitCsv(text, records))
        return error;
    QMap<QString, int> columns;
    QSet<DBParam*> seen;
    for (const CsvRecord& r : records) {
        if (r.comment) {
            if (!ReadSetting(r.text, doc))
                return QStringLiteral("line %1: '%2' does not hold a number").arg(r.line).arg(r.text);
            continue;
        }
        // The first record that is not a comment is the header. Comments may come before or after
        // it and can set link settings anywhere in the file.
        if (columns.isEmpty()) {
            for (int i = 0; i < r.fields.size(); ++i) {
                const QString name = r.fields[i].trimmed().toLower();
                if (name != QLatin1String("section") && name != QLatin1String("code") && name != QLatin1String("instance")
                    && name != QLatin1String("name") && name != QLatin1String("value") && name != QLatin1String("level"))
                    return QStringLiteral("line %1: unknown column '%2'").arg(r.line).arg(r.fields[i]);
                if (columns.contains(name))
                    return QStringLiteral("line %1: column '%2' given twice").arg(r.line).arg(name);
                columns[name] = i;
            }
            for (const char* required : {"section", "code", "value"}) {
                if (!columns.contains(QLatin1String(required)))
                    return QStringLiteral("line %1: the header has no '%2' column").arg(r.line).arg(QLatin1String(required));
            }
            continue;
        }
        // Every data row needs exactly as many fields as the header has columns; a 5-field row
        // under a 6-column header is refused.
        if (r.fields.size() != columns.size())
            return QStringLiteral("line %1: %2 fields where the header has %3").arg(r.line).arg(r.fields.size()).arg(columns.size());
        // A missing or empty optional column takes its default: level 0, the code's own instance.
        const auto field = [&](const char* column) {
            const auto it = columns.constFind(QLatin1String(column));
            return it == columns.cend() ? QString() : r.fields[*it].trimmed();
        };
        const std::optional<int> section = ParseInt(field("section"));
        const std::optional<int> code = ParseInt(field("code"));
        const QString levelText = field("level");
        const std::optional<int> level = levelText.isEmpty() ? std::optional<int>(0) : ParseInt(levelText);
        if (!section || !code || !level)
            return QStringLiteral("line %1: the section, code and level must be numbers").arg(r.line);
        ExchangeRow row;
        row.section = *section;
        row.code = *code;
        row.level = *level;
        // The value is not trimmed, so leading and trailing blanks survive, and exactly one guard
        // apostrophe is taken off.
        row.value = CsvTextGuard::Unguard(r.fields[columns.value(QStringLiteral("value"))]);
        const QString instanceText = field("instance");
        // With no instance given, the code's own instance is used. When the code does not exist,
        // StoreRow reports it as missing.
        if (instanceText.isEmpty()) {
            if (const DBParam* p = doc.Sections().Find(row.section, row.code))
                row.instance = p->instance;
        } else if (const std::optional<int> instance = ParseInt(instanceText)) {
            row.instance = *instance;
        } else {
            return QStringLiteral("line %1: the instance is not a number").arg(r.line);
        }
        if (std::optional<QString> message = StoreRow(doc, row, seen))
            return QStringLiteral("line %1 (section %2, code %3): %4").arg(r.line).arg(row.section).arg(row.code).arg(*message);
    }
    // A file holding only comments, or nothing at all, is refused.
    if (columns.isEmpty())
        return QStringLiteral("no header line (section,code,instance,name,value,level)");
    return std::nullopt;
}

std::optional<QString> ReadJson(const QByteArray& data, CquillTrakDoc& doc)
{
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(data, &parseError);
    // fromJson returns a null document on a syntax error, and parseError gives the offset.
    if (json.isNull())
        return QStringLiteral("not JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
    if (!json.isObject() || !json.object().value(QStringLiteral("codes")).isArray())
        return QStringLiteral("not an export: an object with a \"codes\" array is expected");
    const QJsonObject root = json.object();
    static const QSet<QString> kRootKeys = {QStringLiteral("port"), QStringLiteral("deviceAddress"),
                                            QStringLiteral("reserved"), QStringLiteral("codes")};
    static const QSet<QString> kRowKeys = {QStringLiteral("section"), QStringLiteral("code"), QStringLiteral("instance"),
                                           QStringLiteral("name"), QStringLiteral("value"), QStringLiteral("level")};
    // Unknown keys are refused rather than ignored, both at the root and in each record.
    for (const QString& key : root.keys()) {
        if (!kRootKeys.contains(key))
            return QStringLiteral("unknown key \"%1\"").arg(key);
    }
    // An absent key gives fallback without a range check. Anything other than a number, or a
    // number that WholeNumberIn rejects for low..high, gives nullopt.
    const auto integer = [](const QJsonValue& v, qint64 fallback, qint64 low, qint64 high) -> std::optional<qint64> {
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble())
            return std::nullopt;
        const std::optional<int64_t> whole = WholeNumberIn(v.toDouble(), low, high);
        return whole ? std::optional<qint64>(*whole) : std::nullopt;
    };
    // Missing link settings default to port 1, device address 1 and reserved 0.
    const std::optional<qint64> port = integer(root.value(QStringLiteral("port")), 1, INT32_MIN, INT32_MAX);
    const std::optional<qint64> address = integer(root.value(QStringLiteral("deviceAddress")), 1, 0, UINT32_MAX);
    const std::optional<qint64> reserved = integer(root.value(QStringLiteral("reserved")), 0, INT32_MIN, INT32_MAX);
    if (!port || !address || !reserved)
        return QStringLiteral("port, deviceAddress and reserved must be whole numbers");
    doc.port = static_cast<int32_t>(*port);
    doc.deviceAddress = static_cast<uint32_t>(*address);
    doc.reserved = static_cast<int32_t>(*reserved);

    QSet<DBParam*> seen;
    const QJsonArray codes = root.value(QStringLiteral("codes")).toArray();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const QString where = QStringLiteral("record %1").arg(i + 1);
        if (!codes[i].isObject())
            return where + QStringLiteral(": not an object");
        const QJsonObject o = codes[i].toObject();
        for (const QString& key : o.keys()) {
            if (!kRowKeys.contains(key))
                return where + QStringLiteral(": unknown key \"%1\"").arg(key);
        }
        // The fallback -1 for section and code lies outside the allowed range and is not
        // range-checked, so a missing key reaches the "< 0" test below and is refused there.
        const std::optional<qint64> section = integer(o.value(QStringLiteral("section")), -1, 0, kSectionCount - 1);
        const std::optional<qint64> code = integer(o.value(QStringLiteral("code")), -1, 0, INT32_MAX);
        const std::optional<qint64> level = integer(o.value(QStringLiteral("level")), 0, 0, 3);
        if (!section || *section < 0 || !code || *code < 0 || !level || !o.value(QStringLiteral("value")).isString())
            return where + QStringLiteral(": section (0-17), code, level (0-3) must be numbers and value a text");
        ExchangeRow row;
        row.section = static_cast<int>(*section);
        row.code = static_cast<int>(*code);
        row.level = static_cast<int>(*level);
        row.value = o.value(QStringLiteral("value")).toString();
        const DBParam* p = doc.Sections().Find(row.section, row.code);
        // A missing instance takes the code's own instance, or 0 when the code is unknown; a given
        // one must be 0..3.
        const std::optional<qint64> instance = integer(o.value(QStringLiteral("instance")), p ? p->instance : 0, 0, 3);
        if (!instance)
            return where + QStringLiteral(": the instance must be 0-3");
        row.instance = static_cast<int>(*instance);
        if (std::optional<QString> message = StoreRow(doc, row, seen))
            return QStringLiteral("%1 (section %2, code %3): %4").arg(where).arg(row.section).arg(row.code).arg(*message);
    }
    return std::nullopt;
}

} // namespace

std::optional<DocumentImport::Format> DocumentImport::FormatForFile(const QString& path)
{
    // The suffix is compared without regard to case. Text exports and other suffixes have no
    // import.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return Format::Csv;
    if (suffix == QLatin1String("json"))
        return Format::Json;
    return std::nullopt;
}

std::optional<QString> DocumentImport::Read(const QByteArray& data, Format format, CquillTrakDoc& doc)
{
    // The document is reset first. Import has no rollback, so on an error the rows stored before
    // the failing one stay in doc.
    doc.OnNewDocument();
    doc.reserved = 0;
    // Any format other than Csv is read as JSON.
    return format == Format::Csv ? ReadCsv(data, doc) : ReadJson(data, doc);
}
