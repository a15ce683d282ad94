// quarrant set FILE.qcf SECTION CODE VALUE [--level L]: an offline edit made the way the edit
// dialogs make it, with the same checks and messages. VALUE is the option number, the option
// text or the list's form of both ("1 Yes") for option codes, the sum of the flags for alarm
// codes, a dotted address or the decimal number for the IP codes, and the value text
// otherwise. A number must be wholly a number of the code's type ("12abc" is refused, not
// read as 12), and whatever follows CODE is the value even when it starts with "-" (-5.00).
// A refused value leaves the file as it was (exit 1).
#include "CliHandlers.h"

#include "CliFileArgument.h"
#include "ConsoleUserInterface.h"
#include "CquillTrakDoc.h"
#include "EditChecks.h"
#include "ParamEdit.h"
#include "Section.h"
#include "ValueFormat.h"

namespace {

// The command line with the value (the fourth positional argument) moved behind "--", so a
// negative number is not taken for an option. Known options keep their meaning wherever
// they stand.
QStringList WithValueLast(const QStringList& args)
{
    auto takesValue = [](const QString& a) { return a == QLatin1String("--level") || a == QLatin1String("-level"); };
    auto known = [&](const QString& a) {
        return takesValue(a) || a.startsWith(QLatin1String("--level=")) || a == QLatin1String("-h")
            || a == QLatin1String("--help");
    };
    QStringList rest;
    int positional = 0;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--"))
            return args; // the caller ended the options himself
        // Before the value every word starting with "-" is an option; in the value's place
        // only the command's own options are.
        const bool option = a.size() > 1 && a.startsWith(QLatin1Char('-'));
        if (option && (positional < 3 || known(a))) {
            rest << a;
            if (takesValue(a) && i + 1 < args.size())
                rest << args[++i];
            continue;
        }
        if (positional++ == 3)
            return rest << args.mid(i + 1) << QStringLiteral("--") << a;
        rest << a;
    }
    return rest;
}

} // namespace

int CmdSet(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE.qcf"), QStringLiteral("The configuration document."));
    parser.addPositionalArgument(QStringLiteral("SECTION"), QStringLiteral("Section number 0-17 or its title."));
    parser.addPositionalArgument(QStringLiteral("CODE"), QStringLiteral("Program code number."));
    parser.addPositionalArgument(QStringLiteral("VALUE"), QStringLiteral("The new value."));
    const QCommandLineOption level(QStringLiteral("level"), QStringLiteral("Security level 1-3."), QStringLiteral("L"));
    parser.addOption(level);
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("set"), WithValueLast(args), ctx, &exitCode, 4, 4))
        return exitCode;
    const QStringList pos = parser.positionalArguments();

    const int section = ParseSection(pos[1]);
    if (section < 0) {
        return UsageError(ctx, QStringLiteral("no section '%1' (0-17 or a title)").arg(pos[1]));
    }
    bool ok = false;
    const int number = pos[2].toInt(&ok);
    if (!ok) {
        return UsageError(ctx, QStringLiteral("'%1' is not a program code number").arg(pos[2]));
    }
    std::optional<int> newLevel;
    if (parser.isSet(level)) {
        const int l = parser.value(level).toInt(&ok);
        if (!ok || l < 1 || l > 3)
            return UsageError(ctx, QStringLiteral("the level must be 1, 2 or 3"));
        newLevel = l;
    }

    ConsoleUserInterface ui;
    CquillTrakDoc doc;
    if (!OpenDocumentArgument(doc, pos[0], ui, ctx, &exitCode))
        return exitCode;
    DBParam* p = doc.Sections().Find(section, number);
    if (!p)
        return Fail(ctx, QStringLiteral("section %1 \"%2\" has no program code %3")
                             .arg(section).arg(QLatin1String(Section(section)->title)).arg(number));

    QString value = pos[3];
    switch (ParamEdit::ChooseDialog(*p->def)) {
    case ParamEdit::DialogKind::List: {
        const std::optional<int> n = ParseOptionChoice(*p->def, value);
        if (!n) {
            return Fail(ctx, QStringLiteral("'%1' is not an option of %2. Options: %3")
                                 .arg(value, p->def->DisplayName(), OptionChoices(*p->def).join(QStringLiteral(", "))));
        }
        value = OptionValueFromChoice(*n);
        break;
    }
    case ParamEdit::DialogKind::Alarm: {
        const int n = value.trimmed().toInt(&ok);
        if (!ok)
            return Fail(ctx, NotANumberMessage(*p->def, value));
        value = OptionValueFromChoice(n);
        break;
    }
    case ParamEdit::DialogKind::IPAddress:
        if (value.contains(QLatin1Char('.'))) {
            const std::optional<uint32_t> address = ParseDottedIp(value);
            if (!address)
                return Fail(ctx, QStringLiteral("'%1' is not an IP address").arg(value));
            value = IpValueText(*address);
        } else if (!IsWholeNumberText(*p->def, value)) {
            return Fail(ctx, QStringLiteral("'%1' is not an IP address").arg(value));
        }
        break;
    case ParamEdit::DialogKind::General:
        if (!IsWholeNumberText(*p->def, value))
            return Fail(ctx, NotANumberMessage(*p->def, value));
        break;
    }

    if (const std::optional<QString> message = ParamEdit::StoreOffline(doc.Image(), *p, value, newLevel))
        return Fail(ctx, *message);
    QString error;
    if (!doc.SaveFile(pos[0], &error))
        return Fail(ctx, error);
    return ExitOk;
}
