// quarrant write FILE.qcf --device DEV (--codes LIST | --changed) [--verify] [--no-backup]:
// writes only some program codes of a document to a device, after a backup of the device,
// each command kept in the change history (see CliSafeWrite).
#include "CliHandlers.h"

#include "CliSafeWrite.h"

int CmdWrite(const QStringList& args, CliContext& ctx)
{
    return CliSafeWrite::Run(QStringLiteral("write"), args, ctx, false);
}
