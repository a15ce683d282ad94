// Export of a configuration document (see DocumentExport.h). CSV always quotes the name and
// value fields, so a text with commas, quotes, leading blanks or line breaks survives, and
// guards them against being read as formulas (CsvTextGuard).
#include "DocumentExport.h"

#include "CquillTrakDoc.h"
#include "CsvTextGuard.h"
#include "ExchangeValue.h"
#include "Section.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

const char* const DocumentExport::kCsvColumns[6] = {"section", "code", "instance", "name", "value", "level"};

namespace {

// Inner quotes are doubled: a"b is written as "a""b".
QString Quoted(const QString& field)
{
    QString q = field;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QByteArray WriteText(const CquillTrakDoc& doc, const std::vector<ExchangeRow>& rows)
{
    // Section and code are zero-padded: section 3, code 7, instance 0 prints as "03/007/0  name =
    // value  (level 2)". The text form omits the reserved value.
    QString out = QStringLiteral("# port: %1\n# device address: %2\n").arg(doc.port).arg(doc.deviceAddress);
    for (const ExchangeRow& r : rows)
        out += QStringLiteral("%1/%2/%3  %4 = %5  (level %6)\n")
                   .arg(r.section, 2, 10, QLatin1Char('0'))
                   .arg(r.code, 3, 10, QLatin1Char('0'))
                   .arg(r.instance)
                   .arg(r.name, r.value)
                   .arg(r.level);
    return out.toUtf8();
}

QByteArray WriteCsv(const CquillTrakDoc& doc, const std::vector<ExchangeRow>& rows)
{
    QString out = QStringLiteral("# port: %1\n# device address: %2\n").arg(doc.port).arg(doc.deviceAddress);
    // The reserved line is written only when it is nonzero; import resets reserved to 0 before
    // reading, so leaving it out round-trips.
    if (doc.reserved != 0)
        out += QStringLiteral("# reserved: %1\n").arg(doc.reserved);
    QStringList header;
    for (const char* c : DocumentExport::kCsvColumns)
        header << QLatin1String(c);
    out += header.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const ExchangeRow& r : rows)
        out += QStringLiteral("%1,%2,%3,%4,%5,%6\n")
                   .arg(r.section)
                   .arg(r.code)
                   .arg(r.instance)
                   .arg(Quoted(CsvTextGuard::Guard(r.name)), Quoted(CsvTextGuard::Guard(r.value)))
                   .arg(r.level);
    return out.toUtf8();
}

QByteArray WriteJson(const CquillTrakDoc& doc, const std::vector<ExchangeRow>& rows)
{
    QJsonArray codes;
    for (const ExchangeRow& r : rows) {
        QJsonObject o;
        o[QStringLiteral("section")] = r.section;
        o[QStringLiteral("code")] = r.code;
        o[QStringLiteral("instance")] = r.instance;
        o[QStringLiteral("name")] = r.name;
        o[QStringLiteral("value")] = r.value;
        o[QStringLiteral("level")] = r.level;
        codes.append(o);
    }
    QJsonObject root;
    root[QStringLiteral("port")] = doc.port;
    // Widened to qint64 so addresses above INT32_MAX stay positive in JSON, matching import's
    // 0..UINT32_MAX range.
    root[QStringLiteral("deviceAddress")] = static_cast<qint64>(doc.deviceAddress);
    if (doc.reserved != 0)
        root[QStringLiteral("reserved")] = doc.reserved;
    root[QStringLiteral("codes")] = codes;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace

std::optional<DocumentExport::Format> DocumentExport::ParseFormat(const QString& name)
{
    if (name == QLatin1String("text"))
        return Format::Text;
    if (name == QLatin1String("csv"))
        return Format::Csv;
    if (name == QLatin1String("json"))
        return Format::Json;
    return std::nullopt;
}

std::vector<ExchangeRow> DocumentExport::Rows(const CquillTrakDoc& doc, const CquillTrakDoc* base)
{
    std::vector<ExchangeRow> rows;
    for (int s = 0; s < kSectionCount; ++s) {
        std::vector<DBParam*> params = doc.Sections().SectionParams(s);
        // A stable sort on number, then instance, keeps the output order independent of storage
        // order, so exports of similar documents can be compared line by line.
        std::stable_sort(params.begin(), params.end(), [](const DBParam* a, const DBParam* b) {
            return a->number != b->number ? a->number < b->number : a->instance < b->instance;
        });
        for (const DBParam* p : params) {
            // Codes that are not programmed, or have no definition, are not exported.
            if (!p->programmed || !p->def)
                continue;
            ExchangeRow row{s, p->number, p->instance, p->def->DisplayName(), ExchangeValue::Text(*p, doc.Image()),
                            doc.GetSecurityLevel(*p)};
            if (base) {
                // The base code is looked up by section and number only. A row is dropped when
                // base has it programmed with the same value text and level.
                const DBParam* q = base->Sections().Find(s, p->number);
                if (q && q->programmed && ExchangeValue::Text(*q, base->Image()) == row.value
                    && base->GetSecurityLevel(*q) == row.level)
                    continue;
            }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

QByteArray DocumentExport::Write(const CquillTrakDoc& doc, Format format, const CquillTrakDoc* base)
{
    const std::vector<ExchangeRow> rows = Rows(doc, base);
    switch (format) {
    case Format::Text:
        return WriteText(doc, rows);
    case Format::Csv:
        return WriteCsv(doc, rows);
    case Format::Json:
        return WriteJson(doc, rows);
    }
    // Reached only for a Format value outside the enum.
    return {};
}
