// The table of commands and the dispatch of the command line. A command that is not in the
// table is a usage error that names the closest commands of the table. The generators of the
// completion scripts, the manual pages and the manual's command reference read this table.
#include "CliCommand.h"

#include "CliHandlers.h"
#include "CliSuggestion.h"
#include "QuarrantVersion.h"

#include <algorithm>

namespace {

// The order here is the order of the tool's help and of CliCommands. A name is matched exactly
// against the first argument. The synopsis follows "Usage: quarrant NAME" in a command's help, and
// an opening "a|b" in it is what CliCommandHelp treats as subcommands.
const CliCommand kCommands[] = {
    {"new", "FILE.qcf", "Create a new configuration document (port 1, address 1) and save it.", CmdNew},
    {"show", "FILE.qcf [--section S] [--levels] [--json]", "List the program codes of a document.", CmdShow},
    {"set", "FILE.qcf SECTION CODE VALUE [--level L]", "Edit one program code of a document offline.", CmdSet},
    {"codes", "[--json]", "List the whole program-code table.", CmdCodes},
    {"register", "ID | --search TEXT", "Look up a register id, or list the registers whose name holds TEXT.", CmdRegister},
    {"literal", "N", "Print device literal N.", CmdLiteral},
    {"connect", "--device DEV [--json]", "Contact a device: state, firmware revision and port.", CmdConnect},
    {"read", "--device DEV [--section S] (-o FILE.qcf | --into FILE.qcf) [--json]", "Read a device's program codes into a document and save it.", CmdRead},
    {"dump", "FILE.qcf --device DEV [--section S] [--full-backup | --no-backup] [--json]", "Write a document's program codes to a device (after a backup of it).", CmdDump},
    {"write", "FILE.qcf --device DEV (--codes LIST | --changed) [--verify] [--no-backup] [--json]", "Write only some program codes of a document to a device.", CmdWrite},
    {"restore", "BACKUP.qcf --device DEV [--verify] [--no-backup] [--json]", "Bring a device back to a backup (the program codes that differ).", CmdRestore},
    {"history", "[--device DEV] [--since DATE] [--json]", "List the changes written to devices.", CmdHistory},
    {"logs", "event|audit|trans --device DEV [-o FILE.txt [--open]] [--json]", "Copy a device log into a text file (or to standard output), newest first.", CmdLogs},
    {"diff", "A.qcf B.qcf [--section S] [--json]", "List the program codes that differ between two documents.", CmdDiff},
    {"compare", "FILE.qcf --device DEV [--section S] [--json]", "List the program codes that differ between a document and a device.", CmdCompare},
    {"ftp", "get|put --device tcp:A.B.C.D [--ftp-port N] --access-code CODE REMOTE LOCAL", "Copy a file from or to a device's FTP server.", CmdFtp},
    {"upgrade", "--device tcp:A.B.C.D[:PORT] --image UPIMG.BIN --access-code CODE [--yes] [--ftp-port N]", "Upgrade a device's firmware.", CmdUpgrade},
    {"check-updates", "[--server HOST[:PORT]] [--yes]", "Ask the update server for a newer release of Quarrant Liquid.", CmdCheckUpdates},
    {"send", "--device DEV [--framing terminal|mini] [--mode TEXT] [--timeout MS] [--json] COMMAND", "Send one command to a device and print its reply.", CmdSend},
    {"terminal", "--device DEV", "Type device and terminal commands line by line (the terminal emulator).", CmdTerminal},
    {"lang", "new|set|show|export|import|send|fetch ...", "Edit translations of the device's display texts (.LGF), exchange them as CSV or PO, move them to and from a device.", CmdLang},
    {"macro", "FILE.MAC --device DEV [--log FILE] [--run-timeout S] [--wait-timeout S]", "Run a macro file against a device.", CmdMacro},
    {"report", "new|add|show|send|fetch FILE.RPF [OPTIONS]", "Create, edit, show, send or fetch a report definition.", CmdReport},
    {"display", "new|add|show|send|fetch FILE.DPF [OPTIONS]", "Create, edit, show, send or fetch a display definition.", CmdDisplay},
    {"image", "build|read INPUT -o FILE [--kind KIND]", "Build a definition's device image, or read an image into a definition.", CmdImage},
    {"eq", "new|add|check|show|send|fetch FILE.EQF ...", "Create, edit, check, list, send and fetch equation sets.", CmdEq},
    {"fleet", "read|compare|logs|dump FLEET.json [LOG] [-o DIR] [--jobs N] [--yes] [--no-backup] [--json]", "Read, compare, copy the logs of or write every device of a fleet file.", CmdFleet},
    {"export", "FILE.qcf [--format text|csv|json] [--changed-from OTHER.qcf] [-o OUT]", "Write a document's program codes as text, CSV or JSON.", CmdExport},
    {"import", "FILE.csv|FILE.json -o FILE.qcf", "Build a document from a CSV or JSON export.", CmdImport},
    {"ports", "[--json]", "List the serial ports with their by-id links and COMn settings.", CmdPorts},
    {"scan", "--device comN|/dev/PATH [--units A-B] | --device tcp:A.B.C.D-A.B.C.E [--json]", "List the devices that answer on a line or in an address range.", CmdScan},
    {"completion", "bash|zsh|fish", "Print the shell completion script for bash, zsh or fish.", CmdCompletion},
};

// Commands the build runs to make the manual pages and the manual's command reference; they
// are in no help text.
const CliCommand kHiddenCommands[] = {
    {"manpage", "quarrant|PROGRAM HELP.txt", "Print a manual page.", CmdManPage},
    {"reference", "", "Print the manual's command reference.", CmdReference},
};

} // namespace

void PrintToolUsage(QTextStream& s)
{
    s << "Usage: quarrant COMMAND [ARGUMENTS]\n\n"
         "Quarrant Liquid command-line tool, revision " QUARRANT_VERSION ".\n\n"
         "Commands:\n";
    // The column is the longest name plus two: with "check-updates" (13 characters) every summary
    // starts 15 characters after the indent. Hidden commands are not listed.
    qsizetype width = 0;
    for (const CliCommand& c : kCommands)
        width = std::max(width, qsizetype(qstrlen(c.name)));
    for (const CliCommand& c : kCommands)
        s << "  " << QString::fromLatin1(c.name).leftJustified(width + 2) << c.summary << "\n";
    s << "\nOptions:\n"
         "  -h, --help     Show this help (or a command's help with COMMAND --help).\n"
         "  -v, --version  Show the version.\n"
         "\nExit codes: 0 success, 1 failure, 2 usage error or a missing input file;\n"
         "diff and compare: 0 equal, 1 different, 2 trouble.\n";
}

std::span<const CliCommand> CliCommands()
{
    // Only the visible table is returned, so the generators that read it never see manpage or
    // reference.
    return kCommands;
}

int RunCli(const QStringList& args, CliContext& ctx)
{
    // With no arguments the usage goes to stderr with exit code 2; asked for, it goes to stdout
    // with 0.
    if (args.isEmpty()) {
        PrintToolUsage(ctx.err);
        return ExitUsage;
    }
    const QString& first = args.front();
    if (first == QLatin1String("-h") || first == QLatin1String("--help") || first == QLatin1String("help")) {
        PrintToolUsage(ctx.out);
        return ExitOk;
    }
    if (first == QLatin1String("-v") || first == QLatin1String("--version")) {
        ctx.out << QUARRANT_VERSION_TEXT "\n";
        return ExitOk;
    }
    // Visible commands are searched first, then hidden ones. ctx.command is set before the handler
    // runs so even its earliest errors carry the command's name; the handler gets the arguments
    // after the command word.
    for (const std::span<const CliCommand> table : {std::span<const CliCommand>(kCommands), std::span<const CliCommand>(kHiddenCommands)}) {
        for (const CliCommand& c : table) {
            if (first == QLatin1String(c.name)) {
                ctx.command = first;
                return c.run(args.mid(1), ctx);
            }
        }
    }
    // Suggestions come only from the visible names, so a hidden command is never proposed.
    QStringList names;
    for (const CliCommand& c : kCommands)
        names << QLatin1String(c.name);
    return UsageError(ctx, UnknownWordText(QStringLiteral("command"), first, names)
                               + QStringLiteral("\nRun 'quarrant --help' for the list of commands."));
}

bool ParseCommandLine(QCommandLineParser& parser, const QString& command, const QStringList& args,
                      CliContext& ctx, int* exitCode, int minPositional, int maxPositional)
{
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    // Every command parser gets -h/--help here, so handlers need not add it. ParseAsLongOptions
    // makes "-device" read as "--device" rather than as the letters d, e, v and so on.
    parser.addOption(help);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    QStringList full = args;
    // parse() takes the first element as the program's name, not as an argument, so a name is
    // prepended to keep the real first argument from being lost.
    full.prepend(QStringLiteral("quarrant ") + command);
    // Set before parsing, so a parse error is already prefixed "quarrant COMMAND: ".
    ctx.command = command;
    const bool parsed = parser.parse(full);
    auto helpText = [&]() {
        // Qt's own help starts with a usage line naming argv[0]; replace it with the command's.
        // What follows it is the command's own description (its exit codes, say), if it set
        // one, then a blank line and the options: both are kept.
        QString options = parser.helpText();
        const int body = options.indexOf(QLatin1Char('\n'));
        // "Usage: PROGRAM [options] ARGS...": what follows the program is a subcommand's synopsis.
        const QString qtUsage = body >= 0 ? options.left(body) : options;
        // The search starts after "Usage: " and finds the space ending the program's name: "Usage:
        // PROGRAM [options] FILE.EQF" leaves " [options] FILE.EQF". It is -1 when the usage line
        // has no other word.
        const int afterProgram = qtUsage.indexOf(QLatin1Char(' '), int(qstrlen("Usage: ")));
        options = body >= 0 ? options.mid(body + 1) : QString();
        // The blank line after Qt's usage line is dropped because text adds its own before the
        // options.
        if (options.startsWith(QLatin1Char('\n')))
            options.remove(0, 1);
        QString text = QStringLiteral("Usage: quarrant ") + command;
        bool listed = false;
        // Only a table command has a synopsis and summary here; "eq check" and the like match no
        // name and take Qt's usage tail instead.
        for (const CliCommand& c : kCommands) {
            if (command == QLatin1String(c.name)) {
                text += QLatin1Char(' ') + QLatin1String(c.synopsis) + QStringLiteral("\n\n")
                    + QLatin1String(c.summary) + QLatin1Char('\n');
                listed = true;
            }
        }
        if (!listed) {
            // A subcommand (eq check, lang set): its options and arguments as the parser knows them.
            if (afterProgram > 0)
                text += qtUsage.mid(afterProgram).replace(QStringLiteral("[options]"), QStringLiteral("[OPTIONS]"));
            text += QLatin1Char('\n');
        }
        return text + QLatin1Char('\n') + options;
    };
    // Help counts only when parsing succeeded; it goes to stdout and ends the command with exit
    // code 0.
    if (parsed && parser.isSet(help)) {
        ctx.out << helpText();
        *exitCode = ExitOk;
        return false;
    }
    // On a parse error the message comes first, then the help, both on stderr, with exit code 2.
    if (!parsed) {
        *exitCode = UsageError(ctx, parser.errorText());
        ctx.err << "\n" << helpText();
        return false;
    }
    const int n = static_cast<int>(parser.positionalArguments().size());
    // maxPositional below zero means no upper bound: with minimum 1 and maximum 1, "a b" is a
    // usage error.
    if (n < minPositional || (maxPositional >= 0 && n > maxPositional)) {
        *exitCode = UsageError(ctx, QStringLiteral("wrong number of arguments"));
        ctx.err << "\n" << helpText();
        return false;
    }
    return true;
}

QString ErrorPrefix(const CliContext& ctx)
{
    return ctx.command.isEmpty() ? QStringLiteral("quarrant: ") : QStringLiteral("quarrant %1: ").arg(ctx.command);
}

void PrintError(CliContext& ctx, const QString& text)
{
    ctx.err << ErrorPrefix(ctx) << text << "\n";
    // Flushed at once so the error lands in order with what the process writes straight to stderr,
    // such as the prompt or progress.
    ctx.err.flush();
}

int Fail(CliContext& ctx, const QString& text)
{
    PrintError(ctx, text);
    return ExitFailure;
}

int UsageError(CliContext& ctx, const QString& text)
{
    PrintError(ctx, text);
    return ExitUsage;
}
