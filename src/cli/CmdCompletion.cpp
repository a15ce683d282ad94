// quarrant completion bash|zsh|fish: prints the shell's completion script for the tool, made
// from the command table (the commands, their summaries and the words some take first) and
// from each command's --help (its options), so the script knows exactly what the tool takes.
// The build installs each script where its shell looks for completions.
#include "CliHandlers.h"

#include "CliCommandHelp.h"

namespace {

// An option as the shell types it: "--device", "-o".
QStringList OptionWords(const CliCommand& c)
{
    QStringList words;
    // Each option adds up to two words, its long name with "--" and its short name with "-".
    for (const CliCommandHelp::Option& o : CliCommandHelp::Options(c)) {
        if (!o.longName.isEmpty())
            words << QStringLiteral("--") + o.longName;
        if (!o.shortName.isEmpty())
            words << QStringLiteral("-") + o.shortName;
    }
    return words;
}

// Single-quoted for a shell.
QString Quoted(QString text)
{
    // Each inner single quote becomes '\'' (close, escaped quote, reopen), so "it's" is written as
    // 'it'\''s'.
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("'\\''")) + QLatin1Char('\'');
}

QStringList CommandNames()
{
    QStringList names;
    for (const CliCommand& c : CliCommands())
        names << QLatin1String(c.name);
    return names;
}

void PrintBash(QTextStream& s)
{
    // The first word after quarrant completes from the command names plus --help and --version.
    s << "# bash completion for quarrant, made by `quarrant completion bash`.\n"
         "_quarrant()\n"
         "{\n"
         "    local cur=${COMP_WORDS[COMP_CWORD]}\n"
         "    COMPREPLY=()\n"
         "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
         "        COMPREPLY=($(compgen -W "
      << Quoted(CommandNames().join(QLatin1Char(' ')) + QStringLiteral(" --help --version")) << " -- \"$cur\"))\n"
      << "        return 0\n"
         "    fi\n"
         "    local options='' words=''\n"
         "    case ${COMP_WORDS[1]} in\n";
    for (const CliCommand& c : CliCommands()) {
        // Each command gets a case branch setting its option words, plus its subcommand words when
        // it has any.
        s << "    " << c.name << ") options=" << Quoted(OptionWords(c).join(QLatin1Char(' ')));
        const QStringList subs = CliCommandHelp::Subcommands(c);
        if (!subs.isEmpty())
            s << "; words=" << Quoted(subs.join(QLatin1Char(' ')));
        s << " ;;\n";
    }
    // Options are offered only for a word starting with "-", and subcommands only as the second
    // word; -o default leaves every other word to bash's file-name completion.
    s << "    esac\n"
         "    if [[ $cur == -* ]]; then\n"
         "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
         "    elif [ \"$COMP_CWORD\" -eq 2 ] && [ -n \"$words\" ]; then\n"
         "        COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
         "    fi\n"
         "    return 0\n"
         "}\n"
         "complete -o default -F _quarrant quarrant\n";
}

// zsh's _describe takes "name:description" with the colons of the name escaped.
QString ZshDescribed(const QString& name, const QString& text)
{
    QString n = name;
    // A colon inside the name is escaped so that _describe splits only at the colon before the
    // description.
    n.replace(QLatin1Char(':'), QLatin1String("\\:"));
    return Quoted(n + QLatin1Char(':') + text);
}

void PrintZsh(QTextStream& s)
{
    s << "#compdef quarrant\n"
         "# zsh completion for quarrant, made by `quarrant completion zsh`.\n"
         "_quarrant()\n"
         "{\n"
         "    local -a commands options subcommands\n"
         "    commands=(\n";
    for (const CliCommand& c : CliCommands())
        s << "        " << ZshDescribed(QLatin1String(c.name), QLatin1String(c.summary)) << "\n";
    s << "    )\n"
         "    if (( CURRENT == 2 )); then\n"
         "        _describe -t commands 'quarrant command' commands\n"
         "        return\n"
         "    fi\n"
         "    case $words[2] in\n";
    // $words is zsh's own array of the words on the command line.
    for (const CliCommand& c : CliCommands()) {
        QStringList described;
        for (const CliCommandHelp::Option& o : CliCommandHelp::Options(c)) {
            if (!o.longName.isEmpty())
                described << ZshDescribed(QStringLiteral("--") + o.longName, o.description);
            if (!o.shortName.isEmpty())
                described << ZshDescribed(QStringLiteral("-") + o.shortName, o.description);
        }
        // Each option is offered with its description; the subcommand words go unquoted into a zsh
        // array.
        s << "    " << c.name << ") options=(" << described.join(QLatin1Char(' ')) << ")";
        const QStringList subs = CliCommandHelp::Subcommands(c);
        if (!subs.isEmpty())
            s << "; subcommands=(" << subs.join(QLatin1Char(' ')) << ")";
        s << " ;;\n";
    }
    // Past the options and the subcommand position, zsh falls back to completing file names.
    s << "    esac\n"
         "    if [[ $PREFIX == -* ]]; then\n"
         "        _describe -t options 'option' options\n"
         "    elif (( CURRENT == 3 )) && (( ${#subcommands} )); then\n"
         "        compadd -a subcommands\n"
         "    else\n"
         "        _files\n"
         "    fi\n"
         "}\n"
         "if [ \"$funcstack[1]\" = \"_quarrant\" ]; then\n"
         "    _quarrant \"$@\"\n"
         "else\n"
         "    compdef _quarrant quarrant\n"
         "fi\n";
}

void PrintFish(QTextStream& s)
{
    // __quarrant_command is true once the second token is the given command; __quarrant_first_word
    // only while exactly two tokens are complete, so subcommands are offered just right after the
    // command.
    s << "# fish completion for quarrant, made by `quarrant completion fish`.\n"
         "function __quarrant_command\n"
         "    set -l tokens (commandline -opc)\n"
         "    test (count $tokens) -ge 2; and test \"$tokens[2]\" = \"$argv[1]\"\n"
         "end\n"
         "function __quarrant_first_word\n"
         "    test (count (commandline -opc)) -eq 2; and __quarrant_command $argv[1]\n"
         "end\n"
         "complete -c quarrant -f -n __fish_use_subcommand -l help -s h -d 'Show the help'\n"
         "complete -c quarrant -f -n __fish_use_subcommand -l version -s v -d 'Show the version'\n";
    for (const CliCommand& c : CliCommands()) {
        // The -f flag turns off file completion while a command name is being chosen.
        s << "complete -c quarrant -f -n __fish_use_subcommand -a " << c.name << " -d "
          << Quoted(QLatin1String(c.summary)) << "\n";
        const QStringList subs = CliCommandHelp::Subcommands(c);
        if (!subs.isEmpty()) {
            s << "complete -c quarrant -f -n '__quarrant_first_word " << c.name << "' -a "
              << Quoted(subs.join(QLatin1Char(' '))) << "\n";
        }
        for (const CliCommandHelp::Option& o : CliCommandHelp::Options(c)) {
            // Option lines carry no -f, so file names stay offered for arguments; -r marks an
            // option that requires a value.
            s << "complete -c quarrant -n '__quarrant_command " << c.name << "'";
            if (!o.shortName.isEmpty())
                s << " -s " << o.shortName;
            if (!o.longName.isEmpty())
                s << " -l " << o.longName;
            if (o.takesValue)
                s << " -r";
            s << " -d " << Quoted(o.description) << "\n";
        }
    }
}

struct Shell {
    const char* name;
    void (*print)(QTextStream&);
};

// Each shell name maps to the function that writes its script; the name is matched exactly and
// case-sensitively.
const Shell kShells[] = {{"bash", PrintBash}, {"zsh", PrintZsh}, {"fish", PrintFish}};

} // namespace

int CmdCompletion(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Load it for this shell with e.g. source <(quarrant completion bash); the package installs the\n"
                       "scripts where bash, zsh and fish find them."));
    parser.addPositionalArgument(QStringLiteral("SHELL"), QStringLiteral("bash, zsh or fish."));
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("completion"), args, ctx, &exitCode, 1, 1))
        return exitCode;
    const QString shell = parser.positionalArguments().front();
    for (const Shell& s : kShells) {
        if (shell == QLatin1String(s.name)) {
            // The script goes to stdout and is flushed before the success exit.
            s.print(ctx.out);
            ctx.out.flush();
            return ExitOk;
        }
    }
    // Any other shell name is a usage error that repeats the word given.
    return UsageError(ctx, QStringLiteral("SHELL must be bash, zsh or fish, not '%1'").arg(shell));
}
