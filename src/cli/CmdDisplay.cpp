// quarrant display new|add|show|send|fetch: display definitions (.DPF) from the command line.
#include "CliHandlers.h"
#include "CliReportCommands.h"

int CmdDisplay(const QStringList& args, CliContext& ctx)
{
    return RunDefinitionCommand(args, ctx, true);
}
