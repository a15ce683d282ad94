// quarrant history [--device DEV] [--since DATE] [--json]: the change history, oldest first:
// one line per command that changed a device (time UTC, device, unit, firmware, program code,
// old and new value and level, outcome), or the same as JSON. DATE is an ISO 8601 date or date
// and time, taken as UTC unless it names its zone. Nothing is sent to any device.
#include "CliHandlers.h"

#include "DeviceAddress.h"
#include "history/ChangeHistory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A control character: C0, DEL and C1 (which some terminals take as the start of a sequence).
bool IsControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// Every text in the store came from outside (user and host names, device texts, paths): its
// control characters are shown as \xNN (and a backslash doubled), so no line break or
// terminal sequence reaches the terminal as it is.
QString Shown(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            shown += QStringLiteral("\\\\");
        else if (IsControl(c.unicode()))
            shown += QStringLiteral("\\x%1").arg(uint(c.unicode()), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

// JSON escapes C0 characters itself; DEL and C1 are written as \u00NN too, so the output
// carries no control character at all and stays valid JSON.
QByteArray WithoutRawControls(const QByteArray& json)
{
    QByteArray out;
    out.reserve(json.size());
    for (qsizetype i = 0; i < json.size(); ++i) {
        const uchar b = uchar(json[i]);
        if (b == 0x7f) {
            out += "\\u007f";
        } else if (b == 0xc2 && i + 1 < json.size() && uchar(json[i + 1]) >= 0x80 && uchar(json[i + 1]) <= 0x9f) {
            out += QStringLiteral("\\u%1").arg(uint(uchar(json[++i])), 4, 16, QLatin1Char('0')).toLatin1();
        } else {
            out += char(b);
        }
    }
    return out;
}

QString LevelText(int level)
{
    return level < 0 ? QStringLiteral("-") : QString::number(level);
}

// One side of a change: a value command's value and level, a level command's level alone.
QString SideText(bool known, const QString& value, int level, bool levelOnly)
{
    if (!known)
        return QStringLiteral("(not read)");
    if (levelOnly)
        return QStringLiteral("level %1").arg(LevelText(level));
    return QStringLiteral("\"%1\" level %2").arg(Shown(value), LevelText(level));
}

// A date (midnight) or a date and time; without a zone, UTC.
QDateTime ParseSince(const QString& text)
{
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            t = QDateTime(d, QTime(0, 0), Qt::UTC);
    }
    if (t.isValid() && t.timeSpec() == Qt::LocalTime)
        t.setTimeSpec(Qt::UTC);
    return t;
}

QJsonObject RecordJson(const ChangeRecord& r)
{
    QJsonObject o{{QStringLiteral("time"), r.time.toUTC().toString(Qt::ISODateWithMs)},
                  {QStringLiteral("user"), r.user},
                  {QStringLiteral("host"), r.host},
                  {QStringLiteral("device"), r.device},
                  {QStringLiteral("unit"), r.unit},
                  {QStringLiteral("firmware"), r.firmware},
                  {QStringLiteral("section"), r.section},
                  {QStringLiteral("code"), r.code},
                  {QStringLiteral("instance"), r.instance},
                  {QStringLiteral("key"), r.key},
                  {QStringLiteral("name"), r.name},
                  {QStringLiteral("command"), r.command},
                  {QStringLiteral("newValue"), r.newValue},
                  {QStringLiteral("newLevel"), r.newLevel < 0 ? QJsonValue() : QJsonValue(r.newLevel)},
                  {QStringLiteral("outcome"), ChangeRecord::OutcomeName(r.outcome)},
                  {QStringLiteral("outcomeText"), r.outcomeText},
                  {QStringLiteral("backup"), r.backup}};
    o[QStringLiteral("oldValue")] = r.oldKnown ? QJsonValue(r.oldValue) : QJsonValue();
    o[QStringLiteral("oldLevel")] = r.oldKnown && r.oldLevel >= 0 ? QJsonValue(r.oldLevel) : QJsonValue();
    return o;
}

} // namespace

int CmdHistory(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    const QCommandLineOption device(QStringLiteral("device"),
                                    QStringLiteral("Only the changes of this device, written as --device takes it."),
                                    QStringLiteral("DEV"));
    const QCommandLineOption since(QStringLiteral("since"),
                                   QStringLiteral("Only changes at or after DATE (2026-12-01 or 2026-12-01T08:00:00, UTC "
                                                  "unless a zone is given)."),
                                   QStringLiteral("DATE"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Write the records as JSON."));
    parser.addOptions({device, since, json});
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("history"), args, ctx, &exitCode, 0, 0))
        return exitCode;
    ChangeHistory::Filter filter;
    if (parser.isSet(device)) {
        QString error;
        const std::optional<DeviceAddress> address = DeviceAddress::Parse(parser.value(device), &error);
        if (!address) {
            PrintError(ctx, error);
            return ExitUsage;
        }
        filter.device = address->Text();
    }
    if (parser.isSet(since)) {
        filter.since = ParseSince(parser.value(since));
        if (!filter.since.isValid()) {
            PrintError(ctx, QStringLiteral("--since '%1' is not a date (2026-12-01) or a date and time").arg(parser.value(since)));
            return ExitUsage;
        }
    }

    ChangeHistory history;
    if (const QString error = history.Open(ChangeHistory::DefaultPath(), ChangeHistory::Access::ReadOnly); !error.isEmpty())
        return Fail(ctx, error);
    QString error;
    const std::vector<ChangeRecord> records = history.Query(filter, &error);
    if (!error.isEmpty())
        return Fail(ctx, error);

    if (parser.isSet(json)) {
        QJsonArray list;
        for (const ChangeRecord& r : records)
            list.append(RecordJson(r));
        ctx.out << WithoutRawControls(QJsonDocument(QJsonObject{{QStringLiteral("changes"), list}}).toJson(QJsonDocument::Indented));
        return ExitOk;
    }
    for (const ChangeRecord& r : records) {
        const bool levelOnly = r.command == QLatin1String("XC");
        QString outcome = ChangeRecord::OutcomeName(r.outcome);
        if (!r.outcomeText.isEmpty())
            outcome += QStringLiteral(": ") + r.outcomeText;
        ctx.out << r.time.toUTC().toString(Qt::ISODate) << "  " << Shown(r.device) << " unit " << r.unit << "  rev "
                << (r.firmware.isEmpty() ? QStringLiteral("?") : Shown(r.firmware)) << "  " << Shown(r.user) << "@"
                << Shown(r.host) << "  " << Shown(r.command) << " " << r.section << "/" << r.code << " " << Shown(r.name)
                << "  " << SideText(r.oldKnown, r.oldValue, r.oldLevel, levelOnly) << " -> "
                << SideText(true, r.newValue, r.newLevel, levelOnly)
                << "  " << Shown(outcome) << "\n";
    }
    if (records.empty())
        ctx.err << "quarrant history: no changes recorded" << (filter.device.isEmpty() && !filter.since.isValid() ? "" : " that match")
                << "\n";
    return ExitOk;
}
