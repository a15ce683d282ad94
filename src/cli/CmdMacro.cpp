// quarrant macro FILE.MAC --device DEV [--log FILE] [--run-timeout S] [--wait-timeout S]: runs
// a macro file to its end with the terminal's semantics, printing every echo line. With --log
// the terminal's log is open from the macro's first line on. PROMPT prints its text (stderr)
// and continues, after Enter when stdin is a terminal. Exit 2 when the macro file is not there
// or an option is wrong, 1 when it could not be loaded (or is empty), a GOTO named a label the
// macro lacks, macros nested too deep, it was aborted (Ctrl+C, which also ends a macro that
// loops) or a WAITFOR waited longer than --wait-timeout; 3 when the run took longer than
// --run-timeout. A run ended by a limit closes its log, which is kept, and says on stderr which
// limit ended it at which macro line. Device failures inside the macro show as replies and do
// not stop it. Every "PC" and "XC" is recorded in the change history; without one they are
// refused (CliHistoryWatch) and show as failed replies.
#include "CliHandlers.h"

#include "CliDeviceSession.h"
#include "CliHistoryWatch.h"
#include "CliMacroAbort.h"
#include "CliMacroLimits.h"
#include "CliTerminalWiring.h"
#include "CquillTrakDoc.h"
#include "TerminalSession.h"

#include <QFileInfo>

namespace {

// A run ended by --run-timeout: neither a success nor the failure of a line.
constexpr int kExitRunTimeout = 3;
// The longest limit taken: thirty days.
constexpr int kMaxLimitSeconds = 30 * 24 * 3600;

const char* const kExitCodes =
    "\nExit codes: 0 the macro ran to its end; 1 it could not be loaded, failed (a missing label,\n"
    "nesting too deep), was aborted with Ctrl+C, or a WAITFOR waited longer than --wait-timeout;\n"
    "2 usage error or a macro file that is not there; 3 the run took longer than --run-timeout.\n"
    "A run ended by a time limit says on stderr which limit ended it at which macro line; the\n"
    "log file is closed and kept. --timeout is the wait for each device reply, as for every\n"
    "device command.\n";

// A limit option's value: a whole number of seconds 1..kMaxLimitSeconds; nullopt when absent.
// A wrong value prints the usage error and sets *bad.
std::optional<int> ReadSeconds(const QCommandLineParser& parser, const QCommandLineOption& option, CliContext& ctx,
                               bool* bad)
{
    if (!parser.isSet(option))
        return std::nullopt;
    bool ok = false;
    const int seconds = parser.value(option).toInt(&ok);
    if (ok && seconds >= 1 && seconds <= kMaxLimitSeconds)
        return seconds;
    PrintError(ctx, QStringLiteral("--%1 must be a whole number of seconds 1..%2").arg(option.names().front()).arg(kMaxLimitSeconds));
    *bad = true;
    return std::nullopt;
}

} // namespace

int CmdMacro(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    CliDeviceSession session(ctx);
    session.AddOptions(parser);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The macro file (FILE or FILE.MAC)."));
    const QCommandLineOption log(QStringLiteral("log"), QStringLiteral("Log the session to FILE."), QStringLiteral("FILE"));
    parser.addOption(log);
    const QCommandLineOption runTimeout(QStringLiteral("run-timeout"),
                                        QStringLiteral("End the run when it takes longer than S seconds (exit 3)."),
                                        QStringLiteral("S"));
    const QCommandLineOption waitTimeout(
        QStringLiteral("wait-timeout"),
        QStringLiteral("End the run when one WAITFOR waits longer than S seconds (exit 1)."), QStringLiteral("S"));
    parser.addOptions({runTimeout, waitTimeout});
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("macro"), args, ctx, &exitCode, 1, 1)) {
        if (exitCode == ExitOk) // the help was asked for
            ctx.out << kExitCodes;
        return exitCode;
    }
    bool badLimit = false;
    const std::optional<int> runSeconds = ReadSeconds(parser, runTimeout, ctx, &badLimit);
    const std::optional<int> waitSeconds = ReadSeconds(parser, waitTimeout, ctx, &badLimit);
    if (badLimit)
        return ExitUsage;
    if (!session.ReadOptions(parser, QStringLiteral("macro"), &exitCode))
        return exitCode;

    CquillTrakDoc doc;
    session.StoreAddressIn(doc);
    // Every "PC" and "XC" of the session is recorded; the document is a blank one, so the
    // records name the program codes from the program-code table.
    CliHistoryWatch watch(session.Address().Text());
    const std::unique_ptr<DeviceConnection> connection = session.Attach(doc);
    connection->SetChangeRecorder(&watch.Recorder());
    // The terminal works without an answering device too (its own commands, SHELL lines),
    // so a failed contact is said on stderr and the session goes on.
    if (connection->Connect(false) < CquillTrakDoc::ReadOnly)
        PrintError(ctx, session.NotAnsweringText(*connection));

    CliMacroLimits limits(session.Ui(), runSeconds, waitSeconds);
    TerminalSession terminal(limits);
    limits.Watch(terminal);
    WireTerminalToCli(terminal, *connection, doc, ctx);

    auto endedByLimit = [&] {
        // The log holds every line up to the one the limit ended: closed, never removed.
        terminal.Log().Close();
        Fail(ctx, limits.Message());
        return limits.Expired() == CliMacroLimits::Limit::Run ? kExitRunTimeout : ExitFailure;
    };

    // Ctrl+C aborts from the PLAY on: SHELL lines at the macro's top run with it.
    CliMacroAbort abort(terminal);
    limits.Start();
    abort.SubmitTypedLine(QStringLiteral("PLAY ") + parser.positionalArguments().front());
    // A limit or an interrupt may end those SHELL lines.
    if (limits.Expired() != CliMacroLimits::Limit::None)
        return endedByLimit();
    if (terminal.LastRunAborted())
        return Fail(ctx, QStringLiteral("Macro aborted by user"));
    if (!terminal.MacroRunning()) {
        // The console already showed "Error executing ..."; a file that is not there at all
        // is a mistake in the command line.
        const QString name = parser.positionalArguments().front();
        const bool missing = !QFileInfo::exists(name) && !QFileInfo::exists(name + QStringLiteral(".MAC"))
            && !QFileInfo::exists(name + QStringLiteral(".mac"));
        return missing ? ExitUsage : ExitFailure;
    }
    if (parser.isSet(log) && !terminal.Log().Open(parser.value(log)))
        return Fail(ctx, QStringLiteral("cannot create the log file %1").arg(parser.value(log)));

    abort.RunMacros([&limits] { return limits.BeforeLine(); });
    if (limits.Expired() != CliMacroLimits::Limit::None)
        return endedByLimit();
    if (terminal.LastRunAborted())
        return Fail(ctx, QStringLiteral("Macro aborted by user"));
    // The reason (a missing label, nesting too deep) is already on stderr.
    return terminal.LastRunFailed() ? ExitFailure : ExitOk;
}
