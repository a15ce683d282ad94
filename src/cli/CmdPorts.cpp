// quarrant ports [--json]: the serial ports of this computer with their description, the
// /dev/serial/by-id link that leads to each and the COMn settings that point at it.
#include "CliHandlers.h"

#include "SerialPortList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Writes each number as "COMn" and joins them with commas and no spaces, so {3, 7} gives
// "COM3,COM7". An empty list gives an empty string, which becomes a blank padded column in the
// table.
QString ComText(const QList<int>& ports)
{
    QStringList names;
    for (int n : ports)
        names << QStringLiteral("COM%1").arg(n);
    return names.join(QLatin1Char(','));
}

} // namespace

// Takes no positional arguments. The list of ports is read once and then written either as JSON or
// as a table.
int CmdPorts(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Write the list as JSON."));
    parser.addOption(json);
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("ports"), args, ctx, &exitCode, 0, 0))
        return exitCode;

    const std::vector<SerialPortEntry> ports = SerialPortList::Ports();
    // The JSON form writes "[]" for an empty list and exits 0 without the "no serial ports found"
    // message.
    if (parser.isSet(json)) {
        QJsonArray rows;
        for (const SerialPortEntry& p : ports) {
            QJsonArray com;
            for (int n : p.comPorts)
                com.append(QStringLiteral("COM%1").arg(n));
            rows.append(QJsonObject{{QStringLiteral("name"), p.name},
                                    {QStringLiteral("device"), p.location},
                                    {QStringLiteral("description"), p.description},
                                    {QStringLiteral("byId"), p.byIdLink.isEmpty() ? QJsonValue() : QJsonValue(p.byIdLink)},
                                    {QStringLiteral("comPorts"), com}});
        }
        ctx.out << QJsonDocument(rows).toJson(QJsonDocument::Indented);
        return ExitOk;
    }
    // An empty list is reported on the error stream but still exits 0.
    if (ports.empty()) {
        PrintError(ctx, QStringLiteral("no serial ports found"));
        return ExitOk;
    }
    for (const SerialPortEntry& p : ports) {
        // leftJustified pads but never truncates. A location longer than 20 characters or COM text
        // longer than 8 pushes the later columns right. An empty description prints as "-" so the
        // column is never blank.
        ctx.out << p.location.leftJustified(20) << ' ' << ComText(p.comPorts).leftJustified(8) << ' '
                << (p.description.isEmpty() ? QStringLiteral("-") : p.description);
        // Only ports with a by-id link get the extra trailing column.
        if (!p.byIdLink.isEmpty())
            ctx.out << "  " << p.byIdLink;
        ctx.out << "\n";
    }
    return ExitOk;
}
