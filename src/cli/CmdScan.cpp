// quarrant scan --device comN|/dev/PATH [--units 1-99] | --device tcp:A.B.C.D-A.B.C.E
// [--jobs N] [--wait MS] [--json]: the devices that answer the identify command on a serial
// line (unit by unit) or in an address range (concurrently), with their replies. Exit 0 when
// at least one device answers, 1 when none does or the line cannot be opened, 2 usage.
#include "CliHandlers.h"

#include "DeviceAddress.h"
#include "LineScan.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// The default wait for each unit asked on a serial line, used when --wait is not given and shown
// in the --wait help text.
constexpr int kSerialWaitMs = 300;
// The default wait for each address asked over TCP/IP.
constexpr int kTcpWaitMs = 1500;

} // namespace

// Usage problems return ExitUsage (2). A serial line that cannot be opened and a scan with no
// answers return a failure. Otherwise the exit is 0.
int CmdScan(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    const QCommandLineOption device(QStringLiteral("device"),
                                    QStringLiteral("A serial line comN or /dev/PATH, or an address range "
                                                   "tcp:A.B.C.D-A.B.C.E[:PORT]."),
                                    QStringLiteral("DEV"));
    const QCommandLineOption units(QStringLiteral("units"), QStringLiteral("Serial: the unit addresses to ask, "
                                                                           "e.g. 1-99 (the default) or 5."),
                                   QStringLiteral("A-B"), QStringLiteral("1-99"));
    const QCommandLineOption jobs(QStringLiteral("jobs"),
                                  QStringLiteral("TCP/IP: addresses asked at the same time (default %1).")
                                      .arg(LineScan::kDefaultJobs),
                                  QStringLiteral("N"));
    const QCommandLineOption wait(QStringLiteral("wait"),
                                  QStringLiteral("Wait for an answer, in ms (default %1 serial, %2 TCP/IP).")
                                      .arg(kSerialWaitMs).arg(kTcpWaitMs),
                                  QStringLiteral("MS"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Write the devices found as JSON."));
    parser.addOptions({device, units, jobs, wait, json});
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("scan"), args, ctx, &exitCode, 0, 0))
        return exitCode;
    // Prints the message and gives ExitUsage, so that each check below can return its result in
    // one line.
    auto usage = [&ctx](const QString& text) {
        PrintError(ctx, text);
        return int(ExitUsage);
    };
    if (!parser.isSet(device))
        return usage(QStringLiteral("--device is required"));
    const QString target = parser.value(device);
    // Only a "tcp:" prefix (any case) selects an address scan. Every other target is taken as a
    // serial line.
    const bool tcp = target.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive);
    bool ok = true;
    // A non-numeric --wait sets ok to false and is rejected. With no --wait, a TCP target waits
    // 1500 ms and a serial line waits 300 ms.
    const int waitMs = parser.isSet(wait) ? parser.value(wait).toInt(&ok) : (tcp ? kTcpWaitMs : kSerialWaitMs);
    if (!ok || waitMs < 10 || waitMs > 60000)
        return usage(QStringLiteral("--wait must be 10..60000 milliseconds"));
    const std::chrono::milliseconds waitFor(waitMs);

    std::vector<ScanHit> hits;
    QString error;
    if (tcp) {
        // --units has a default value of "1-99", but isSet is true only when the user typed it, so
        // the default does not trip this check.
        if (parser.isSet(units))
            return usage(QStringLiteral("--units is for serial lines; over TCP/IP every device is unit 1"));
        // The job count must lie in 1..256. A non-number fails through ok.
        const int jobCount = parser.isSet(jobs) ? parser.value(jobs).toInt(&ok) : LineScan::kDefaultJobs;
        if (!ok || jobCount < 1 || jobCount > 256)
            return usage(QStringLiteral("--jobs must be 1..256"));
        // A single address is a range of one.
        QString range = target;
        static const QRegularExpression single(QStringLiteral("^tcp:([0-9.]+)(:\\d+)?$"), QRegularExpression::CaseInsensitiveOption);
        if (const QRegularExpressionMatch m = single.match(target); m.hasMatch())
            range = QStringLiteral("tcp:%1-%1%2").arg(m.captured(1), m.captured(2));
        // ParseRange fills error when it rejects the range, and that text is reported as a usage
        // error.
        const std::optional<QList<DeviceAddress>> hosts = LineScan::ParseRange(range, &error);
        if (!hosts)
            return usage(error);
        hits = LineScan::ScanHosts(*hosts, jobCount, waitFor);
    } else {
        if (parser.isSet(jobs))
            return usage(QStringLiteral("--jobs is for address ranges; a serial line asks one unit at a time"));
        // Accepts one or two digits, optionally followed by "-" and one or two more. "5" gives the
        // single unit 5. "20-3" matches but fails the order check. Captures of a failed match are
        // empty and toInt gives 0, which is harmless because hasMatch is tested with them.
        static const QRegularExpression unitRange(QStringLiteral("^(\\d{1,2})(?:-(\\d{1,2}))?$"));
        const QRegularExpressionMatch m = unitRange.match(parser.value(units).trimmed());
        const int first = m.captured(1).toInt();
        const int last = m.captured(2).isEmpty() ? first : m.captured(2).toInt();
        if (!m.hasMatch() || last < first)
            return usage(QStringLiteral("--units must be a unit address 0-99 or a range A-B"));
        const std::optional<DeviceAddress> line = DeviceAddress::Parse(target, &error);
        if (!line)
            return usage(error);
        // nullopt here means the line could not be opened. That is reported as a failure (exit 1),
        // not as a usage error.
        const std::optional<std::vector<ScanHit>> found =
            LineScan::ScanUnits(*line, first, last, waitFor, DeviceAddress::LinkOptions{}, &error);
        if (!found)
            return Fail(ctx, QStringLiteral("cannot open %1: %2").arg(target, error));
        hits = *found;
    }

    // With JSON output, an empty result is written as "[]" before the "no device answered" message
    // below.
    if (parser.isSet(json)) {
        QJsonArray rows;
        for (const ScanHit& h : hits)
            rows.append(QJsonObject{{QStringLiteral("device"), h.device},
                                    {QStringLiteral("unit"), h.unit},
                                    {QStringLiteral("reply"), h.reply}});
        ctx.out << QJsonDocument(rows).toJson(QJsonDocument::Indented);
    } else {
        // One line per answer: the device padded to 24 columns, the unit right-aligned in 2 and
        // then the reply as received.
        for (const ScanHit& h : hits)
            ctx.out << h.device.leftJustified(24) << ' ' << QString::number(h.unit).rightJustified(2) << "  " << h.reply
                    << "\n";
    }
    // Checked after the output is written, so JSON output still gets its empty array. No answers
    // ends the command with ExitFailure.
    if (hits.empty()) {
        PrintError(ctx, QStringLiteral("no device answered"));
        return ExitFailure;
    }
    return ExitOk;
}
