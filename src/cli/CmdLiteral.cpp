// quarrant literal N: prints one of the device's display texts, 0 to 1580, the range lang set
// takes: entry 1581 of the table is its end mark, never shown.
#include "CliHandlers.h"

#include "CTranslation.h"
#include "LiteralTable.h"

int CmdLiteral(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("N"), QStringLiteral("Entry number, 0 to 1580."));
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("literal"), args, ctx, &exitCode, 1, 1))
        return exitCode;
    bool ok = false;
    const int n = parser.positionalArguments().front().toInt(&ok);
    if (!ok || n < 0 || n >= CTranslation::kShownCount)
        return UsageError(ctx, QStringLiteral("N must be a number from 0 to %1").arg(CTranslation::kShownCount - 1));
    ctx.out << LiteralText(n) << "\n";
    return ExitOk;
}
