// quarrant eq new|add|check|show|send|fetch: equation sets (.EQF) from the command line.
//   new FILE.EQF [--name N] [--disable-all]        a new, empty set
//   add FILE.EQF [--after N] --target NAME [--number N] [--disabled] EXPRESSION...
//   check [--target NAME] [--number N] [--in FILE.EQF] EXPRESSION...
//   check FILE.EQF                                 every line of a set, each checked as the
//                                                  editor checks it; a refused line is named
//                                                  by its number with the check's message
//   show FILE.EQF [--json]                         one display text per line ("?" when the
//                                                  line fails the check)
//   send|fetch FILE.EQF --device tcp:A.B.C.D --access-code CODE [--ftp-port N]
// A line is checked exactly as the editor checks it; a refused line prints the check's
// message on stderr and exits 1. The expression may be quoted or given as separate words,
// and may start with a negative number (quarrant eq check -1 + 2).
#include "CliEquation.h"
#include "CliEquationTarget.h"
#include "CliExpressionArguments.h"
#include "CliFileArgument.h"
#include "CliHandlers.h"

#include "CEquationDoc.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Equation;

namespace {

// ctx.command names the subcommand already ("eq add"): sub says which one the call is for.
int Usage(CliContext& ctx, const QString& sub, const QString& text)
{
    Q_UNUSED(sub);
    return UsageError(ctx, text);
}

// The target options shared by add and check.
struct TargetOptions {
    QCommandLineOption target{QStringLiteral("target"), QStringLiteral("What the result is stored in: TEMPBOOL, USERBOOL, "
                              "TEMPFLOAT, USERFLOAT, DIGOUT1-6, TIMER1-8, ALARM, COMMENT, NOTUSED."),
                              QStringLiteral("NAME")};
    QCommandLineOption number{QStringLiteral("number"), QStringLiteral("The target's number (temporaries and user "
                              "registers 1..50, timers 1..8)."),
                              QStringLiteral("N")};

    std::optional<CliEquationTarget> Read(const QCommandLineParser& parser, const QString& fallback, CliContext& ctx,
                                          const QString& sub, int* exitCode) const
    {
        std::optional<int> n;
        if (parser.isSet(number)) {
            bool ok = false;
            const int value = parser.value(number).toInt(&ok);
            if (!ok || value < -32768 || value > 32767) {
                *exitCode = Usage(ctx, sub, QStringLiteral("--number must be a whole number"));
                return std::nullopt;
            }
            n = value;
        }
        QString error;
        const std::optional<CliEquationTarget> t =
            CliEquationTarget::Parse(parser.isSet(target) ? parser.value(target) : fallback, n, &error);
        if (!t)
            *exitCode = Usage(ctx, sub, error);
        return t;
    }
};

// ExitOk, or the exit code of a file that is missing (2) or cannot be read as a set (1).
int Open(CliContext& ctx, const QString& path, CEquationDoc& doc)
{
    QString error;
    if (doc.OpenFile(path, &error))
        return ExitOk;
    return FailFileArgument(ctx, path, error);
}

int Save(CliContext& ctx, CEquationDoc& doc, const QString& path)
{
    QString error;
    if (!doc.SaveFile(path, &error))
        return Fail(ctx, error);
    return ExitOk;
}

// Checks a typed expression as a line of doc; prints the text or the message.
std::optional<CEquation> CheckLine(CliContext& ctx, const CEquationDoc& doc, const CliEquationTarget& target,
                                   const QString& typed)
{
    CEquation line;
    line.targetKind = target.kind;
    line.targetNumber = int16_t(target.number);
    QString expression = typed;
    if (expression.size() > CEquation::kMaxExpressionLength) {
        PrintError(ctx, QStringLiteral("the expression holds at most %1 characters").arg(CEquation::kMaxExpressionLength));
        return std::nullopt;
    }
    QString message;
    if (!line.Check(expression, doc, &message)) {
        PrintError(ctx, message);
        return std::nullopt;
    }
    ctx.out << message << "\n";
    return line;
}

int EqNew(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("The equation set's name (at most 42 characters)."),
                                  QStringLiteral("N"));
    const QCommandLineOption disableAll(QStringLiteral("disable-all"),
                                        QStringLiteral("Disable all lines initially at download."));
    parser.addOptions({name, disableAll});
    parser.addPositionalArgument(QStringLiteral("FILE.EQF"), QStringLiteral("The file to create."));
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("eq new"), args, ctx, &exitCode, 1, 1))
        return exitCode;
    CEquationDoc doc;
    if (parser.isSet(name)) {
        const QString n = parser.value(name);
        if (n.size() > CEquationDoc::kMaxNameLength)
            return Usage(ctx, QStringLiteral("new"), QStringLiteral("--name holds at most %1 characters").arg(CEquationDoc::kMaxNameLength));
        if (QString message; !CEquationDoc::CheckName(n, &message))
            return Usage(ctx, QStringLiteral("new"), QStringLiteral("--name: ") + message);
        doc.name = n;
    }
    doc.disableAllInitially = parser.isSet(disableAll) ? 1 : 0;
    return Save(ctx, doc, parser.positionalArguments().front());
}

int EqAdd(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    const TargetOptions targetOptions;
    const QCommandLineOption after(QStringLiteral("after"), QStringLiteral("Insert after line N (0: at the top; "
                                   "default: at the end)."),
                                   QStringLiteral("N"));
    const QCommandLineOption disabled(QStringLiteral("disabled"), QStringLiteral("The device skips the line."));
    parser.addOptions({targetOptions.target, targetOptions.number, after, disabled});
    parser.addPositionalArgument(QStringLiteral("FILE.EQF"), QStringLiteral("The equation set."));
    parser.addPositionalArgument(QStringLiteral("EXPRESSION..."), QStringLiteral("The expression (or the comment)."));
    int exitCode = ExitOk;
    const QStringList separated =
        CliExpressionArguments::Separate(args, {targetOptions.target, targetOptions.number, after});
    if (!ParseCommandLine(parser, QStringLiteral("eq add"), separated, ctx, &exitCode, 2))
        return exitCode;
    if (!parser.isSet(targetOptions.target))
        return Usage(ctx, QStringLiteral("add"), QStringLiteral("--target is required"));
    const std::optional<CliEquationTarget> target =
        targetOptions.Read(parser, QString(), ctx, QStringLiteral("add"), &exitCode);
    if (!target)
        return exitCode;
    const QString path = parser.positionalArguments().at(0);
    CEquationDoc doc;
    if (const int rc = Open(ctx, path, doc))
        return rc;
    int position = doc.LineCount();
    if (parser.isSet(after)) {
        bool ok = false;
        position = parser.value(after).toInt(&ok);
        if (!ok || position < 0 || position > doc.LineCount())
            return Usage(ctx, QStringLiteral("add"),
                         QStringLiteral("--after must be a line number 0..%1").arg(doc.LineCount()));
    }
    if (doc.LineCount() >= CEquationDoc::kMaxLines)
        return Fail(ctx, QString::fromLatin1(CEquationDoc::kTooManyLines));
    std::optional<CEquation> line =
        CheckLine(ctx, doc, *target, CliExpressionArguments::Join(parser.positionalArguments(), 1));
    if (!line)
        return ExitFailure;
    line->disabled = parser.isSet(disabled) ? 1 : 0;
    doc.InsertLine(position - 1, *line);
    return Save(ctx, doc, path);
}

// A single word naming an equation set (an .EQF name, or a file that is there) is a set to
// check, not an expression: no expression ends in ".EQF" or names a file.
bool NamesSet(const QStringList& words)
{
    if (words.size() != 1)
        return false;
    const QString& word = words.front();
    return word.endsWith(QLatin1String(".eqf"), Qt::CaseInsensitive) || QFileInfo(word).isFile();
}

// Checks every line of a set as a line of that set: each line's text on stdout, each refused
// line's number and message on stderr. ExitFailure when any line is refused.
int CheckSet(CliContext& ctx, const QString& path)
{
    CEquationDoc doc;
    if (const int rc = Open(ctx, path, doc))
        return rc;
    int refused = 0;
    for (int i = 0; i < doc.LineCount(); ++i) {
        CEquation line = doc.Line(i);
        QString expression = line.ExpressionText();
        QString message;
        if (line.Check(expression, doc, &message)) {
            ctx.out << message << "\n";
        } else {
            PrintError(ctx, QStringLiteral("%1 line %2: %3").arg(path).arg(i + 1).arg(message));
            ++refused;
        }
    }
    ctx.out.flush();
    return refused == 0 ? ExitOk : ExitFailure;
}

int EqCheck(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    const TargetOptions targetOptions;
    const QCommandLineOption in(QStringLiteral("in"), QStringLiteral("Check as a line of this set (its temporaries)."),
                                QStringLiteral("FILE.EQF"));
    parser.addOptions({targetOptions.target, targetOptions.number, in});
    parser.addPositionalArgument(QStringLiteral("EXPRESSION..."),
                                 QStringLiteral("The expression, or FILE.EQF: an equation set whose every line is checked."));
    int exitCode = ExitOk;
    const QStringList separated = CliExpressionArguments::Separate(args, {targetOptions.target, targetOptions.number, in});
    if (!ParseCommandLine(parser, QStringLiteral("eq check"), separated, ctx, &exitCode, 1))
        return exitCode;
    if (NamesSet(parser.positionalArguments())) {
        if (parser.isSet(targetOptions.target) || parser.isSet(targetOptions.number) || parser.isSet(in))
            return Usage(ctx, QStringLiteral("check"), QStringLiteral("a set's lines name their own targets: "
                                                                      "--target, --number and --in go with an expression"));
        return CheckSet(ctx, parser.positionalArguments().front());
    }
    const std::optional<CliEquationTarget> target =
        targetOptions.Read(parser, QStringLiteral("TEMPBOOL"), ctx, QStringLiteral("check"), &exitCode);
    if (!target)
        return exitCode;
    CEquationDoc doc;
    if (const int rc = parser.isSet(in) ? Open(ctx, parser.value(in), doc) : ExitOk)
        return rc;
    return CheckLine(ctx, doc, *target, CliExpressionArguments::Join(parser.positionalArguments(), 0)) ? ExitOk
                                                                                                           : ExitFailure;
}

int EqShow(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print the set as JSON."));
    parser.addOption(json);
    parser.addPositionalArgument(QStringLiteral("FILE.EQF"), QStringLiteral("The equation set."));
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("eq show"), args, ctx, &exitCode, 1, 1))
        return exitCode;
    CEquationDoc doc;
    if (const int rc = Open(ctx, parser.positionalArguments().front(), doc))
        return rc;
    if (!parser.isSet(json)) {
        for (int i = 0; i < doc.LineCount(); ++i)
            ctx.out << doc.Line(i).DisplayText(doc) << "\n";
        return ExitOk;
    }
    QJsonArray lines;
    for (int i = 0; i < doc.LineCount(); ++i) {
        const CEquation& line = doc.Line(i);
        const QString text = line.DisplayText(doc);
        QJsonObject o;
        o.insert(QStringLiteral("line"), i + 1);
        o.insert(QStringLiteral("text"), text);
        o.insert(QStringLiteral("valid"), text != QLatin1String("?"));
        o.insert(QStringLiteral("target"), QString::fromLatin1(TargetName(line.targetKind)));
        o.insert(QStringLiteral("targetKind"), line.targetKind);
        o.insert(QStringLiteral("targetNumber"), line.targetNumber);
        o.insert(QStringLiteral("expression"), line.ExpressionText());
        o.insert(QStringLiteral("disabled"), line.disabled != 0);
        lines.append(o);
    }
    QJsonObject set;
    set.insert(QStringLiteral("name"), doc.name);
    set.insert(QStringLiteral("disableAllInitially"), doc.disableAllInitially != 0);
    set.insert(QStringLiteral("lines"), lines);
    ctx.out << QJsonDocument(set).toJson(QJsonDocument::Indented);
    return ExitOk;
}

struct EqSub {
    const char* name;
    CliHandler run;
};
const EqSub kSubcommands[] = {
    {"new", EqNew}, {"add", EqAdd}, {"check", EqCheck}, {"show", EqShow}, {"send", EqSend}, {"fetch", EqFetch},
};

} // namespace

int CmdEq(const QStringList& args, CliContext& ctx)
{
    const QString sub = args.isEmpty() ? QString() : args.front();
    for (const EqSub& s : kSubcommands) {
        if (sub == QLatin1String(s.name))
            return s.run(args.mid(1), ctx);
    }
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("SUBCOMMAND"), QStringLiteral("new, add, check, show, send or fetch (each has --help)."));
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("eq"), args, ctx, &exitCode, 0, 0))
        return exitCode;
    return UsageError(ctx, QStringLiteral("name what to do: new, add, check, show, send or fetch (quarrant eq --help)"));
}
