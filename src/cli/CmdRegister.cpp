// quarrant register ID: resolves a register id to its directory, name, type and instances.
// quarrant register --search TEXT: lists the id (instance byte 0) and name of every register
// whose name holds TEXT, blanks and case aside, so a name need not be typed with its exact
// spaces; exit 1 when none does.
#include "CliHandlers.h"

#include "Directory.h"
#include "ParamTable.h"
#include "RegisterTable.h"

namespace {

// A name as the search compares it: lower case, without blanks.
QString SearchKey(const QString& text)
{
    QString key = text.toLower();
    key.remove(QLatin1Char(' '));
    return key;
}

QString HexId(RegisterId id)
{
    return QStringLiteral("0x%1").arg(id, 8, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("0X"), QLatin1String("0x"));
}

} // namespace

int CmdRegister(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("ID"), QStringLiteral("Register id: hexadecimal with 0x, or decimal."));
    const QCommandLineOption search(QStringLiteral("search"),
                                    QStringLiteral("List the ids and names of the registers whose name holds TEXT "
                                                   "(blanks and case do not matter)."),
                                    QStringLiteral("TEXT"));
    parser.addOption(search);
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("register"), args, ctx, &exitCode, 0, 1))
        return exitCode;
    if (parser.isSet(search) == !parser.positionalArguments().isEmpty())
        return UsageError(ctx, QStringLiteral("give either ID or --search TEXT"));
    if (parser.isSet(search)) {
        const QString wanted = SearchKey(parser.value(search));
        if (wanted.isEmpty())
            return UsageError(ctx, QStringLiteral("--search needs a text"));
        int found = 0;
        for (const ParamDef& def : ParamTable::Entries()) {
            if (!SearchKey(def.DisplayName()).contains(wanted))
                continue;
            ctx.out << HexId(MakeRegisterId(def, 0)) << "  " << def.DisplayName().trimmed() << "\n";
            ++found;
        }
        if (found == 0)
            return Fail(ctx, QStringLiteral("no register name holds '%1'").arg(parser.value(search)));
        return ExitOk;
    }
    const QString text = parser.positionalArguments().front().trimmed();
    bool ok = false;
    const qulonglong value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
        ? text.mid(2).toULongLong(&ok, 16)
        : text.toULongLong(&ok, 10);
    if (!ok || value > 0xFFFFFFFFull)
        return UsageError(ctx, QStringLiteral("'%1' is not a register id").arg(text));
    const RegisterId id = static_cast<RegisterId>(value);
    const ParamDef* def = FindRegister(id);
    if (!def)
        return Fail(ctx, QStringLiteral("no register has the id %1").arg(HexId(id)));
    ctx.out << "Directory: " << int(def->directory) << " " << DirectoryTitle(def->directory) << "\n"
            << "Name: " << def->DisplayName() << "\n"
            << "Type: " << ValueTypeName(def->Type()) << "\n"
            << "Instances: " << def->instanceCount << "\n";
    return ExitOk;
}
