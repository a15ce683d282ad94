// quarrant terminal --device DEV: the terminal emulator as a line mode. Each line read from
// stdin is executed as if typed into the terminal window (lines shorter than two characters
// are ignored, as the window ignores them); the echo lines are printed as the window shows
// them, messages go to stderr. A macro started with PLAY runs to its end before the next line
// is read; Ctrl+C aborts it (and a typed DELAY or WAITFOR). EXIT or the end of input ends the
// session (exit 0). On a terminal the lines are edited, with a history of the session's lines
// (CliLineReader); from a pipe or file they are read as they come. --help lists the terminal commands, the macro file commands, the WAITFOR
// flags and the device commands of the terminal's menus, all from their tables. Every "PC" and
// "XC" is recorded in the change history; without one they are refused (CliHistoryWatch).
#include "CliHandlers.h"

#include "CliDeviceSession.h"
#include "CliHistoryWatch.h"
#include "CliLineReader.h"
#include "CliMacroAbort.h"
#include "CliTerminalWiring.h"
#include "CquillTrakDoc.h"
#include "TerminalCommandTable.h"
#include "TerminalSession.h"
#include "WaitFlagTable.h"

#include <QTextStream>

namespace {

void PrintTerminalCommands(QTextStream& out)
{
    auto list = [&out](bool fileOnly) {
        for (const TerminalKeyword& k : TerminalCommandTable::Keywords()) {
            if (k.fileOnly == fileOnly)
                out << "  " << QString::fromLatin1(k.syntax).leftJustified(24) << ' ' << k.help << "\n";
        }
    };
    out << "\nTerminal commands (typed, or lines of a macro file; case does not matter):\n";
    list(false);
    out << "\nMacro file commands:\n";
    list(true);
    out << "\nWAITFOR flags:";
    for (const WaitFlag& f : WaitFlagTable::Flags())
        out << ' ' << f.name;
    out << "\n\nEvery other line is a device command, for example:\n";
    for (const TerminalMenuItem& item : TerminalCommandTable::MenuItems())
        out << "  " << item.label << "\n";
}

} // namespace

int CmdTerminal(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    CliDeviceSession session(ctx);
    session.AddOptions(parser);
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("terminal"), args, ctx, &exitCode, 0, 0)) {
        if (exitCode == ExitOk) // the help was asked for
            PrintTerminalCommands(ctx.out);
        return exitCode;
    }
    if (!session.ReadOptions(parser, QStringLiteral("terminal"), &exitCode))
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

    TerminalSession terminal(session.Ui());
    WireTerminalToCli(terminal, *connection, doc, ctx);
    CliMacroAbort abort(terminal);

    CliLineReader reader(ctx);
    while (const std::optional<QString> read = reader.ReadLine()) {
        QString line = *read;
        // Typed by hand, the first seven characters become upper case as they are typed.
        if (ctx.stdinIsTerminal)
            line = TerminalCommandTable::TypedText(line);
        if (!abort.SubmitTypedLine(line))
            continue;
        abort.RunMacros();
        if (terminal.ExitRequested())
            break;
    }
    return ExitOk;
}
