// The command-line tool's commands. Each command is one function with its own option
// parser; the table of commands is data in CliCommandTable.cpp. Exit codes: 0 success,
// 1 failure (message on stderr), 2 usage error. Every error goes to stderr through PrintError,
// as "quarrant COMMAND: message".
#pragma once

#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>
#include <span>

struct CliContext {
    QTextStream& out;
    QTextStream& err;
    bool stdinIsTerminal = false;
    bool stderrIsTerminal = false;
    // The running command as its errors name it ("read", "eq check"); empty before dispatch.
    QString command = {};
};

enum CliExit { ExitOk = 0, ExitFailure = 1, ExitUsage = 2 };

using CliHandler = int (*)(const QStringList& args, CliContext& ctx);

struct CliCommand {
    const char* name;
    const char* synopsis; // arguments after the command name
    const char* summary;
    CliHandler run;
};

std::span<const CliCommand> CliCommands();

// The tool's help: usage, the commands with their summaries, options and exit codes.
void PrintToolUsage(QTextStream& s);

// Runs the tool with its arguments (without the program name).
int RunCli(const QStringList& args, CliContext& ctx);

// Parses a command's arguments and makes command the running one (ctx.command). Handles
// --help (prints and returns ExitOk through *exitCode) and errors (prints and returns
// ExitUsage). Returns true when the command should go on.
bool ParseCommandLine(QCommandLineParser& parser, const QString& command, const QStringList& args,
                      CliContext& ctx, int* exitCode, int minPositional = 0, int maxPositional = -1);

// The one place that writes an error: "quarrant COMMAND: text" on stderr, COMMAND being
// ctx.command ("quarrant: text" before a command is known). The summaries and notes of a
// finished command take the same form.
void PrintError(CliContext& ctx, const QString& text);
// "quarrant COMMAND: " for the messages the core's console user interface prints.
QString ErrorPrefix(const CliContext& ctx);
// PrintError, then ExitFailure.
int Fail(CliContext& ctx, const QString& text);
// PrintError, then ExitUsage.
int UsageError(CliContext& ctx, const QString& text);
