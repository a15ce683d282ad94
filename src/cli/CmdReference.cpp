// quarrant reference: the manual's command reference (docs/cli-reference.html), made from the
// command table, each command's --help and the JSON each --json command writes. A test makes
// it again and compares it with the file in docs/, so the page cannot drift from the tool;
// after a change to a command, `quarrant reference > docs/cli-reference.html` renews it.
// Hidden: it is for the build and the manual, not for users.
//
// The page names no version, so it changes only when a command does.
#include "CliHandlers.h"

#include "CliCommandHelp.h"

namespace {

// What --json writes, per command: the fields and what they hold.
struct JsonSchema {
    // Matched against the command table's name with qstrcmp, so it must be spelled exactly as the
    // command's name.
    const char* command;
    // An example JSON value. It is printed literally inside a pre block, and the line breaks and
    // leading blanks of the raw string are kept.
    const char* shape;
    // Prose explaining the fields. It is printed as one HTML paragraph after the example.
    const char* notes;
};

// Each entry adds a JSON section under the command it names. A command with no entry gets no JSON
// section, and an entry naming no command in the table is never printed. Two entries for one
// command would print two sections with the same "json-NAME" id.
const JsonSchema kSchemas[] = {
    {"connect", R"({"state": "online", "stateText": "...", "revision": "0.10", "port": "..."})",
     "state is one of no-link, offline, read-only, online-arm, online; revision is null when the device did not "
     "say it."},
    {"read", R"({"file": "FILE.qcf", "section": 5, "read": 275, "notRead": ["5/143 Sampler Pace"],
 "device": "tcp:127.0.0.1:7734", "seconds": 1.2})",
     "Written when the document was saved. section is null when every section was read; notRead lists the "
     "program codes whose failed exchange was ignored (--on-error ignore)."},
    {"dump", R"({"file": "FILE.qcf", "section": null, "outcome": "completed", "message": "",
 "backup": "/home/.../backup.qcf", "written": ["5/143 Sampler Pace"], "refused": [], "skipped": [],
 "ignored": [], "notTaken": [], "backupLacks": [], "verified": false,
 "device": "tcp:127.0.0.1:7734", "seconds": 3.4})",
     "Written when the dump ran. outcome is one of completed, nothingToWrite, backupFailed, historyFailed, "
     "notEnabled, stopped; message says why it stopped; backup is null when none was taken. Each list holds "
     "\"SECTION/CODE name\" texts."},
    {"write", R"({"file": "FILE.qcf", "outcome": "completed", "message": "", "backup": "...",
 "written": [...], "refused": [...], "skipped": [...], "ignored": [...], "notTaken": [...],
 "backupLacks": [...], "verified": true, "device": "tcp:127.0.0.1:7734", "seconds": 0.8})",
     "As dump, without section; it takes the place of the one line per program code."},
    {"restore", R"({"file": "BACKUP.qcf", "outcome": "nothingToWrite", ...})", "As write."},
    {"logs", R"({"log": "event", "file": null, "count": 40, "entries": ["..."],
 "device": "tcp:127.0.0.1:7734", "seconds": 0.6})",
     "log is event, audit or trans. With -o, file names the file written and there is no entries; without it "
     "file is null and entries holds the log's lines, newest first."},
    {"send", R"({"device": "tcp:127.0.0.1:7734", "command": "PV SY 111", "accepted": true,
 "reply": "...", "rejection": null, "report": null})",
     "A refused command has accepted false, reply null and rejection {\"number\": 5, \"text\": \"...\"} (exit "
     "1); report holds the report a PT command brings, null for other commands. A failed exchange writes no "
     "JSON: its message is on standard error."},
    {"fleet", R"({"ok": true, "devices": [{"name": "arm1", "address": "tcp:127.0.1.1", "state": "online",
 "failed": false, "result": "...", "milliseconds": 812, "differences": [{"section": 11,
 "sectionTitle": "Communications", "code": 701, "instance": 0, "name": "...",
 "expected": {"programmed": true, "value": "4", "level": 2}, "device": {...}}]}]})",
     "differences is there for compare only."},
};

// Escapes &, <, > and " so that help texts and JSON examples appear literally instead of being
// read as markup.
QString Html(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

// Takes no arguments and always returns ExitOk once parsing succeeds. The page depends only on the
// command table, each command's help text and kSchemas, so the same tool always writes the same
// page.
int CmdReference(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("reference"), args, ctx, &exitCode, 0, 0))
        return exitCode;
    QTextStream& s = ctx.out;
    // The head and introduction are fixed text with no version or date, so the generated page
    // changes only when a command, its help or a schema does.
    s << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<title>Quarrant Liquid command reference</title>\n"
         "<style>\n"
         "body { font-family: sans-serif; max-width: 50em; margin: 2em auto; line-height: 1.45; }\n"
         "h2 { border-bottom: 1px solid #ccc; margin-top: 2em; }\n"
         "code, pre { font-family: monospace; }\n"
         "pre { background: #f6f6f6; padding: 0.5em; overflow-x: auto; }\n"
         "table { border-collapse: collapse; }\n"
         "td, th { border: 1px solid #ccc; padding: 0.2em 0.5em; vertical-align: top; text-align: left; }\n"
         "</style>\n</head>\n<body>\n"
         "<h1 id=\"cli-reference\">The quarrant command reference</h1>\n"
         "<p>Every command of the <code>quarrant</code> tool with its synopsis and the help it prints, and for the "
         "commands that take <code>--json</code> the data they write. This page is made from the tool itself "
         "(<code>quarrant reference</code>). See <a href=\"manual.html#cli-tool\">the quarrant command-line "
         "tool</a> in the manual for how the commands work together.</p>\n"
         "<p>Errors go to standard error as <code>quarrant COMMAND: message</code>. Exit codes: 0 success, 1 "
         "failure, 2 usage error or a missing input file; diff and compare: 0 equal, 1 different, 2 trouble. "
         "An unknown command is a usage error that names the closest commands.</p>\n"
         "<table>\n<tr><th>Command</th><th>What it does</th></tr>\n";
    // The summary table links each command to the "cmd-NAME" anchor that the h2 below it carries.
    // Both this loop and the next follow CliCommands() order, so the table and the sections list
    // the commands in the same order.
    for (const CliCommand& c : CliCommands()) {
        s << "<tr><td><a href=\"#cmd-" << c.name << "\"><code>" << c.name << "</code></a></td><td>"
          << Html(QLatin1String(c.summary)) << "</td></tr>\n";
    }
    s << "</table>\n";
    // Each command's section holds the synopsis line as typed and the full --help text, trimmed so
    // that the pre block has no leading or trailing blank lines.
    for (const CliCommand& c : CliCommands()) {
        s << "<h2 id=\"cmd-" << c.name << "\">quarrant " << c.name << "</h2>\n"
          << "<p><code>quarrant " << c.name << ' ' << Html(QLatin1String(c.synopsis)) << "</code></p>\n"
          << "<pre>" << Html(CliCommandHelp::HelpText(c).trimmed()) << "</pre>\n";
        // Linear scan of the whole schema array for each command. It is cheap because the array is
        // small and fixed.
        for (const JsonSchema& j : kSchemas) {
            if (qstrcmp(j.command, c.name) != 0)
                continue;
            s << "<h3 id=\"json-" << c.name << "\">quarrant " << c.name << " --json</h3>\n"
              << "<pre>" << Html(QLatin1String(j.shape)) << "</pre>\n"
              << "<p>" << Html(QLatin1String(j.notes)) << "</p>\n";
        }
    }
    // The document is closed after the last command's section, and nothing else follows.
    s << "</body>\n</html>\n";
    return ExitOk;
}
