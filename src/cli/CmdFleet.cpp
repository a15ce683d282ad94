// quarrant fleet read|compare|logs|dump FLEET.json ...: one command for every device of a fleet
// file. dump writes each device's template with its overrides (Dump All of the codes the
// template programs, never those a device keeps: its address and the other codes that
// identify it, and the fleet file's "keep") behind --yes, after a backup of the device unless
// --no-backup, every command kept in the change history; compare looks at the same codes.
// The whole fleet file is checked before any device is touched. TCP/IP devices run
// concurrently (--jobs, default 16), the units of one serial line one after the other; one
// device's failure never stops the others. The summary table (name, address, state, result,
// differences, time) goes to stdout, or with --json the same as data; progress per device goes
// to stderr when it is a terminal. Exit 0 when every device succeeded (and, for compare, is
// equal to its template), 1 when any failed or differs, 2 on usage errors or a refused fleet file.
#include "CliHandlers.h"

#include "Section.h"
#include "fleet/FleetFile.h"
#include "fleet/FleetOperation.h"
#include "fleet/FleetRunner.h"
#include "history/ChangeHistory.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The four subcommands of fleet; the first positional argument picks one through kFleetCommands,
// and the switch further down turns it into the work each device gets.
enum class FleetCommand { Read, Compare, Logs, Dump };

// Pairs the command-line word with its command, so that parsing is one table search rather than a
// chain of string tests.
struct FleetCommandName {
    const char* name;
    FleetCommand command;
};

// The match against these names is exact and case-sensitive, so "Read" is refused. A new command
// needs a row here, a case in the switch that sets the work, and its word in the usage texts.
const FleetCommandName kFleetCommands[] = {
    {"read", FleetCommand::Read},
    {"compare", FleetCommand::Compare},
    {"logs", FleetCommand::Logs},
    {"dump", FleetCommand::Dump},
};

struct FleetLogName {
    const char* name;
    LogTransfer::Log log;
};

// "trans" and "transaction" both name the transaction log, so this table has more rows than there
// are logs. The LOG argument is compared case-sensitively.
const FleetLogName kFleetLogs[] = {
    {"event", LogTransfer::Log::Event},
    {"audit", LogTransfer::Log::Audit},
    {"trans", LogTransfer::Log::Transaction},
    {"transaction", LogTransfer::Log::Transaction},
};

// Formats one side of a difference for the text listing. A programmed value is quoted, and the
// level is printed even when nothing is programmed; for example, value ABC at level 2 gives "ABC"
// level 2 in quotes, and an unprogrammed code at level 0 gives (not programmed) level 0.
QString SideText(const ConfigComparison::Side& side)
{
    const QString value = side.programmed ? QStringLiteral("\"%1\"").arg(side.value) : QStringLiteral("(not programmed)");
    return QStringLiteral("%1 level %2").arg(value, QString::number(side.level));
}

// The programmed flag is kept as its own field, so an empty programmed value stays distinct from
// an unprogrammed code; value and level are written in both cases.
QJsonObject SideJson(const ConfigComparison::Side& side)
{
    return QJsonObject{{QStringLiteral("programmed"), side.programmed},
                       {QStringLiteral("value"), side.value},
                       {QStringLiteral("level"), side.level}};
}

// Milliseconds as seconds with one decimal, for example 1234 ms gives "1.2 s".
QString SecondsText(qint64 ms)
{
    return QStringLiteral("%1 s").arg(double(ms) / 1000.0, 0, 'f', 1);
}

// All rows, the heading included, are built as text first so the column widths can be measured. An
// empty state shows "-", a negative difference count (no comparison made) shows "-", and a failed
// result gets the FAILED: prefix.
void PrintTable(const std::vector<FleetResult>& results, CliContext& ctx)
{
    const QStringList heading{QStringLiteral("NAME"), QStringLiteral("ADDRESS"), QStringLiteral("STATE"),
                              QStringLiteral("RESULT"), QStringLiteral("DIFFERENCES"), QStringLiteral("TIME")};
    std::vector<QStringList> rows{heading};
    for (const FleetResult& r : results) {
        rows.push_back({r.name, r.address, r.state.isEmpty() ? QStringLiteral("-") : r.state,
                        r.failed ? QStringLiteral("FAILED: ") + r.result : r.result,
                        r.differences < 0 ? QStringLiteral("-") : QString::number(r.differences), SecondsText(r.milliseconds)});
    }
    // The reason of a failure may be long: it is the last column but one, so every column
    // but the result is padded to its width and the result is padded too only up to a bound.
    std::vector<qsizetype> widths(heading.size(), 0);
    // Each cell counts at most 48 characters toward its column's width. For example, with results
    // 10 and 70 characters long, the column is padded to 48; the 70-character cell is still
    // printed whole, and only its own row's later cells shift right.
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[size_t(c)] = std::max(widths[size_t(c)], std::min<qsizetype>(row[c].size(), 48));
    }
    // The last column is never padded, so no line ends in spaces. leftJustified without truncation
    // never cuts a longer cell.
    for (const QStringList& row : rows) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                line += QStringLiteral("  ");
            line += c + 1 == row.size() ? row[c] : row[c].leftJustified(widths[size_t(c)]);
        }
        ctx.out << line << "\n";
    }
}

// Only results with listed differences get a block here, so failed devices and devices equal to
// their template add nothing. The name is padded to 36 characters so the two sides line up across
// a device's lines.
void PrintDifferences(const std::vector<FleetResult>& results, CliContext& ctx)
{
    for (const FleetResult& r : results) {
        if (r.differenceList.empty())
            continue;
        ctx.out << "\n" << r.name << " (expected | device):\n";
        for (const FleetDifference& d : r.differenceList) {
            ctx.out << "  " << QString::fromLatin1(Section(d.section)->title) << " / " << d.name.leftJustified(36) << ' '
                    << SideText(d.expected) << "  |  " << SideText(d.device) << "\n";
        }
    }
}

// A device's "differences" array appears only when its count is zero or more; an empty array then
// means the device equals its template, and a missing key means no comparison was made. allWell
// becomes the top-level "ok".
void PrintJson(const std::vector<FleetResult>& results, bool allWell, CliContext& ctx)
{
    QJsonArray devices;
    for (const FleetResult& r : results) {
        QJsonObject o{{QStringLiteral("name"), r.name},
                      {QStringLiteral("address"), r.address},
                      {QStringLiteral("state"), r.state},
                      {QStringLiteral("failed"), r.failed},
                      {QStringLiteral("result"), r.result},
                      {QStringLiteral("milliseconds"), r.milliseconds}};
        if (r.differences >= 0) {
            QJsonArray list;
            for (const FleetDifference& d : r.differenceList) {
                list.append(QJsonObject{{QStringLiteral("section"), d.section},
                                        {QStringLiteral("sectionTitle"), QString::fromLatin1(Section(d.section)->title)},
                                        {QStringLiteral("code"), d.code},
                                        {QStringLiteral("instance"), d.instance},
                                        {QStringLiteral("name"), d.name},
                                        {QStringLiteral("expected"), SideJson(d.expected)},
                                        {QStringLiteral("device"), SideJson(d.device)}});
            }
            o[QStringLiteral("differences")] = list;
        }
        devices.append(o);
    }
    ctx.out << QJsonDocument(QJsonObject{{QStringLiteral("ok"), allWell}, {QStringLiteral("devices"), devices}})
                   .toJson(QJsonDocument::Indented);
}

} // namespace

// The order of checks matters: the arguments, option combinations, numbers and the whole fleet
// file are all checked, and the output folder made, before any device is contacted. Each refusal
// up to the fleet file goes through UsageError.
int CmdFleet(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("COMMAND"), QStringLiteral("read, compare, logs or dump."));
    parser.addPositionalArgument(QStringLiteral("FLEET.json"), QStringLiteral("The fleet file."));
    parser.addPositionalArgument(QStringLiteral("LOG"), QStringLiteral("logs only: event, audit or trans."));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("read and logs: the folder for NAME.qcf or NAME-LOG.txt (made when missing)."),
                                    QStringLiteral("DIR"));
    const QCommandLineOption jobs(QStringLiteral("jobs"),
                                  QStringLiteral("At most N TCP/IP devices at once (default %1).").arg(FleetRunner::kDefaultJobs),
                                  QStringLiteral("N"));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("TCP/IP only: wait at most MS milliseconds for each reply (default 6000)."),
                                     QStringLiteral("MS"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Write the summary as JSON."));
    const QCommandLineOption yes(QStringLiteral("yes"), QStringLiteral("dump only: yes, write to every device of the fleet."));
    const QCommandLineOption noBackup(QStringLiteral("no-backup"),
                                      QStringLiteral("dump only: write without taking a backup of each device first."));
    parser.addOptions({output, jobs, timeout, json, yes, noBackup});
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("fleet"), args, ctx, &exitCode, 2, 3))
        return exitCode;
    auto usage = [&](const QString& text) { return UsageError(ctx, text); };

    const QStringList pos = parser.positionalArguments();
    const auto command = std::find_if(std::begin(kFleetCommands), std::end(kFleetCommands),
                                      [&](const FleetCommandName& c) { return pos[0] == QLatin1String(c.name); });
    if (command == std::end(kFleetCommands))
        return usage(QStringLiteral("COMMAND must be read, compare, logs or dump"));
    LogTransfer::Log log = LogTransfer::Log::Event;
    // With no third argument, the search is skipped and "found" is the end, so a missing LOG and
    // an unknown LOG get the same message. The log variable starts as Event but is used only by
    // logs.
    if (command->command == FleetCommand::Logs) {
        const auto found = pos.size() < 3 ? std::end(kFleetLogs)
                                          : std::find_if(std::begin(kFleetLogs), std::end(kFleetLogs),
                                                         [&](const FleetLogName& l) { return pos[2] == QLatin1String(l.name); });
        if (found == std::end(kFleetLogs))
            return usage(QStringLiteral("logs: LOG must be event, audit or trans"));
        log = found->log;
    } else if (pos.size() > 2) {
        return usage(QStringLiteral("unexpected argument '%1'").arg(pos[2]));
    }
    const bool dump = command->command == FleetCommand::Dump;
    // Read and logs write files and compare and dump do not. -o is therefore required for the
    // first two and refused for the others, and a mismatch either way is a usage error.
    const bool needsFolder = command->command != FleetCommand::Compare && !dump;
    if (needsFolder != parser.isSet(output))
        return usage(needsFolder ? QStringLiteral("%1 needs -o DIR").arg(pos[0]) : QStringLiteral("%1 writes no files: no -o").arg(pos[0]));
    if (!dump && (parser.isSet(yes) || parser.isSet(noBackup)))
        return usage(QStringLiteral("--yes and --no-backup belong to dump"));
    // Dump needs --yes, and only dump accepts --yes and --no-backup.
    if (dump && !parser.isSet(yes))
        return usage(QStringLiteral("dump writes to every device of the fleet: confirm with --yes"));
    int jobCount = FleetRunner::kDefaultJobs;
    // A non-number, zero, a negative value or anything above kMaxJobs is refused rather than
    // clamped.
    if (parser.isSet(jobs)) {
        bool ok = false;
        jobCount = parser.value(jobs).toInt(&ok);
        if (!ok || jobCount < 1 || jobCount > FleetRunner::kMaxJobs)
            return usage(QStringLiteral("--jobs must be a number 1..%1").arg(FleetRunner::kMaxJobs));
    }
    DeviceAddress::LinkOptions link;
    // Without --timeout the link options keep their defaults. The accepted range, 1 to 600000 ms,
    // allows up to ten minutes per reply.
    if (parser.isSet(timeout)) {
        bool ok = false;
        const int ms = parser.value(timeout).toInt(&ok);
        if (!ok || ms < 1 || ms > 600000)
            return usage(QStringLiteral("--timeout must be a number of milliseconds 1..600000"));
        link.receiveWait = std::chrono::milliseconds(ms);
    }

    QString error;
    // A fleet file that fails to load is reported as a usage error (exit 2), and no device has
    // been touched at that point.
    const std::optional<std::vector<FleetDevice>> devices = FleetFile::Load(pos[1], &error);
    if (!devices)
        return usage(error);
    // The folder is empty when -o is absent, which happens only for compare and dump, and those
    // commands never use it. mkpath also succeeds when the folder already exists.
    const QString folder = parser.value(output);
    if (needsFolder && !QDir().mkpath(folder))
        return Fail(ctx, QStringLiteral("cannot make the folder %1").arg(folder));

    // The lambdas capture folder, log and link by reference; they stay valid because
    // FleetRunner::Run returns before this function does. Dump copies the backup flag into its
    // lambda.
    FleetRunner::Work work;
    switch (command->command) {
    case FleetCommand::Read:
        work = [&](const FleetDevice& d) { return FleetOperation::Read(d, folder, link); };
        break;
    case FleetCommand::Compare:
        work = [&](const FleetDevice& d) { return FleetOperation::Compare(d, link); };
        break;
    case FleetCommand::Logs:
        work = [&](const FleetDevice& d) { return FleetOperation::Logs(d, log, folder, link); };
        break;
    case FleetCommand::Dump: {
        // The workers open the history at the same time: it is made and checked once first.
        if (const QString error = ChangeHistory::Prepare(); !error.isEmpty())
            return Fail(ctx, error + QStringLiteral(", nothing was written"));
        const bool backup = !parser.isSet(noBackup);
        work = [&link, backup](const FleetDevice& d) { return FleetOperation::Dump(d, link, backup); };
        break;
    }
    }
    // With stderr not a terminal, progress stays empty and no per-device lines are written.
    // Otherwise it prints one line per finished device as done/total with its result and time.
    FleetRunner::Finished progress;
    if (ctx.stderrIsTerminal) {
        progress = [&ctx](const FleetResult& r, int done, int total) {
            ctx.err << QStringLiteral("[%1/%2] %3: %4%5 (%6)\n")
                           .arg(done)
                           .arg(total)
                           .arg(r.name, r.failed ? QStringLiteral("FAILED: ") : QString(), r.result, SecondsText(r.milliseconds));
            // The flush makes each line appear when its device finishes, not when the buffer
            // fills.
            ctx.err.flush();
        };
    }
    const std::vector<FleetResult> results = FleetRunner::Run(*devices, jobCount, work, progress);

    // A device counts against the result if it failed or has a positive difference count. A count
    // of -1, meaning no comparison, does not count, so read, logs and dump depend only on
    // failures.
    const bool allWell = std::none_of(results.begin(), results.end(),
                                      [](const FleetResult& r) { return r.failed || r.differences > 0; });
    // --json replaces both the table and the per-device difference listing.
    if (parser.isSet(json)) {
        PrintJson(results, allWell, ctx);
    } else {
        PrintTable(results, ctx);
        PrintDifferences(results, ctx);
    }
    return allWell ? ExitOk : ExitFailure;
}
