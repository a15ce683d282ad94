// A command's help read back for the generated texts (see CliCommandHelp.h).
#include "CliCommandHelp.h"

#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

QStringList CliCommandHelp::Subcommands(const CliCommand& command)
{
    // The synopsis's first space-separated word must be two or more lowercase words joined by '|':
    // "get|put --device ..." gives get and put, "bash|zsh|fish" gives three, while "FILE.qcf ..."
    // or "FILE.csv|FILE.json" give none.
    const QString first = QString::fromLatin1(command.synopsis).section(QLatin1Char(' '), 0, 0);
    static const QRegularExpression words(QStringLiteral("^[a-z][a-z-]*(\\|[a-z][a-z-]*)+$"));
    if (!words.match(first).hasMatch())
        return {};
    return first.split(QLatin1Char('|'));
}

// Runs the handler itself with only --help, so it relies on the handler's parsing returning before
// it acts. The error stream is captured and dropped, and both terminal flags stay false.
QString CliCommandHelp::HelpText(const CliCommand& command, const QString& subcommand)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    CliContext ctx{outStream, errStream};
    QStringList args;
    if (!subcommand.isEmpty())
        args << subcommand;
    args << QStringLiteral("--help");
    command.run(args, ctx);
    outStream.flush();
    return out;
}

std::vector<CliCommandHelp::Option> CliCommandHelp::OptionsOf(const QString& helpText)
{
    // "  -o, --output <FILE.qcf>  Text" or "  --device <DEV>  Text" as the option parser lays
    // them out.
    static const QRegularExpression line(
        QStringLiteral("^  (?:-([A-Za-z0-9?]))?(?:, )?(?:--([A-Za-z0-9][A-Za-z0-9-]*))?( <[^>]+>)?(?:\\s{2,}(.*))?$"));
    std::vector<Option> options;
    for (const QString& text : helpText.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(text);
        // Lines with neither a short nor a long name are skipped, such as the indented
        // continuation lines of a wrapped description.
        if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
            continue;
        // takesValue is true when a " <VALUE>" placeholder follows the names; the description is
        // the text on that first line only.
        options.push_back({m.captured(1), m.captured(2), !m.captured(3).isEmpty(), m.captured(4).trimmed()});
    }
    return options;
}

std::vector<CliCommandHelp::Option> CliCommandHelp::Options(const CliCommand& command)
{
    std::vector<Option> all;
    auto add = [&all](const std::vector<Option>& options) {
        for (const Option& o : options) {
            // Two options are the same when both short and long names match, so --device repeated
            // in each subcommand's help is kept once, with the first description seen; -h/--help,
            // which every parser gets, appears once too.
            const bool known = std::any_of(all.begin(), all.end(), [&](const Option& a) {
                return a.shortName == o.shortName && a.longName == o.longName;
            });
            if (!known)
                all.push_back(o);
        }
    };
    add(OptionsOf(HelpText(command)));
    for (const QString& sub : Subcommands(command))
        add(OptionsOf(HelpText(command, sub)));
    return all;
}
