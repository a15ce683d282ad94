// quarrant report new|add|show|send|fetch: report definitions (.RPF) from the command line.
#include "CliHandlers.h"
#include "CliReportCommands.h"

int CmdReport(const QStringList& args, CliContext& ctx)
{
    return RunDefinitionCommand(args, ctx, false);
}
