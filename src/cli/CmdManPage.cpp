// quarrant manpage: the manual page of the tool (groff man), made from the command table and
// each command's --help, so the page says what the tool answers. quarrant manpage PROGRAM
// HELP.txt SUMMARY makes the page of another program of the project from its --help text
// (the build saves quarrant-liquid --help and quarrant-devsim --help and runs this). Hidden:
// the build runs it, a user reads the result with man.
//
// The help texts are laid out by the option parser: "Usage:" first, headings ending in ":",
// items as two blanks, a term, two blanks or more and its text, continued on lines indented
// deeper. They become .TP items under bold headings; everything else is filled text.
#include "CliHandlers.h"

#include "CliCommandHelp.h"
#include "QuarrantVersion.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// Text safe in a groff line: backslashes printed as such, no line taken for a request.
QString Escaped(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\e"));
    if (text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('\'')))
        text.prepend(QLatin1String("\\&"));
    return text;
}

// An option or command word: its hyphens are minus signs, as typed.
QString Typed(const QString& text)
{
    QString t = Escaped(text);
    t.replace(QLatin1Char('-'), QLatin1String("\\-"));
    return t;
}

// The body of a help text (without its "Usage:" line) as man requests.
QString HelpBody(const QString& help)
{
    static const QRegularExpression item(QStringLiteral("^  (\\S.*?)(?:\\s{2,}(\\S.*))?$"));
    static const QRegularExpression continued(QStringLiteral("^\\s{4,}(\\S.*)$"));
    static const QRegularExpression heading(QStringLiteral("^(\\S.*):$"));
    QStringList lines = help.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.front().startsWith(QLatin1String("Usage:")))
        lines.removeFirst();
    QStringList out;
    bool paragraph = true; // a paragraph request was the last thing put out
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) {
            if (!paragraph)
                out << QStringLiteral(".PP");
            paragraph = true;
            continue;
        }
        paragraph = false;
        if (const QRegularExpressionMatch m = continued.match(line); m.hasMatch()) {
            out << Escaped(m.captured(1));
        } else if (const QRegularExpressionMatch m = item.match(line); m.hasMatch()) {
            out << QStringLiteral(".TP") << QStringLiteral(".B ") + Typed(m.captured(1));
            if (!m.captured(2).isEmpty())
                out << Escaped(m.captured(2));
        } else if (const QRegularExpressionMatch m = heading.match(line); m.hasMatch()) {
            if (out.isEmpty() || out.back() != QLatin1String(".PP"))
                out << QStringLiteral(".PP");
            out << QStringLiteral(".B ") + Escaped(line);
            paragraph = false;
        } else {
            out << Escaped(line);
        }
    }
    while (!out.isEmpty() && out.back() == QLatin1String(".PP"))
        out.removeLast();
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString Header(const QString& program, const QString& summary)
{
    return QStringLiteral(".TH %1 1 \"\" \"Quarrant Liquid %2\" \"User Commands\"\n"
                          ".SH NAME\n%3 \\- %4\n")
        .arg(program.toUpper(), QStringLiteral(QUARRANT_VERSION), Typed(program), Escaped(summary));
}

QString SeeAlso(const QString& program)
{
    QStringList pages;
    for (const char* p : {"quarrant", "quarrant-liquid", "quarrant-devsim"}) {
        if (program != QLatin1String(p))
            pages << QStringLiteral(".BR %1 (1)").arg(Typed(QLatin1String(p)));
    }
    return QStringLiteral(".SH SEE ALSO\n") + pages.join(QStringLiteral(",\n"))
        + QStringLiteral("\n.PP\nThe user manual: /usr/share/doc/quarrant\\-liquid/manual.html\n");
}

// The page of the tool itself.
QString ToolPage()
{
    QString usage;
    QTextStream s(&usage);
    PrintToolUsage(s);
    s.flush();
    QString page = Header(QStringLiteral("quarrant"), QStringLiteral("Quarrant Liquid command-line tool"));
    page += QStringLiteral(".SH SYNOPSIS\n.B quarrant\n.I COMMAND\n.RI [ ARGUMENTS ]\n.br\n.B quarrant\n.I COMMAND\n"
                           ".B \\-\\-help\n.SH DESCRIPTION\n"
                           "The command-line tool of Quarrant Liquid works on the same configuration documents, "
                           "definition files and devices as the desktop application. Each command below is shown "
                           "with its synopsis, its summary and the options its\n.B \\-\\-help\nlists.\n"
                           ".SH COMMANDS\n");
    for (const CliCommand& c : CliCommands()) {
        page += QStringLiteral(".SS \"quarrant %1 %2\"\n").arg(Typed(QLatin1String(c.name)), Typed(QLatin1String(c.synopsis)));
        page += HelpBody(CliCommandHelp::HelpText(c));
    }
    const qsizetype exit = usage.indexOf(QLatin1String("Exit codes: "));
    if (exit >= 0)
        page += QStringLiteral(".SH EXIT STATUS\n") + Escaped(usage.mid(exit + 12).simplified()) + QLatin1Char('\n');
    return page + SeeAlso(QStringLiteral("quarrant"));
}

// The page of another program from its help text: the usage line is the synopsis.
QString ProgramPage(const QString& program, const QString& help, const QString& summary)
{
    QString page = Header(program, summary);
    const QString first = help.section(QLatin1Char('\n'), 0, 0);
    if (first.startsWith(QLatin1String("Usage: "))) {
        const QString usage = first.mid(7).trimmed();
        page += QStringLiteral(".SH SYNOPSIS\n.B %1\n%2\n")
                    .arg(Typed(usage.section(QLatin1Char(' '), 0, 0)), Typed(usage.section(QLatin1Char(' '), 1)));
    }
    page += QStringLiteral(".SH DESCRIPTION\n") + HelpBody(help);
    return page + SeeAlso(program);
}

} // namespace

int CmdManPage(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("PROGRAM"), QStringLiteral("quarrant (the default), or another program."));
    parser.addPositionalArgument(QStringLiteral("HELP.txt"), QStringLiteral("The other program's --help."));
    parser.addPositionalArgument(QStringLiteral("SUMMARY"), QStringLiteral("Its one-line summary."));
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("manpage"), args, ctx, &exitCode, 0, 3))
        return exitCode;
    const QStringList pos = parser.positionalArguments();
    if (pos.isEmpty() || (pos.size() == 1 && pos.front() == QLatin1String("quarrant"))) {
        ctx.out << ToolPage();
        return ExitOk;
    }
    if (pos.size() != 3)
        return UsageError(ctx, QStringLiteral("give PROGRAM HELP.txt SUMMARY for a program other than quarrant"));
    QFile file(pos[1]);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(ctx, QStringLiteral("%1: %2").arg(pos[1], file.errorString()));
    ctx.out << ProgramPage(pos[0], QString::fromUtf8(file.readAll()), pos[2]);
    return ExitOk;
}
