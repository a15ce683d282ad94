// quarrant restore BACKUP.qcf --device DEV [--verify] [--no-backup]: brings a device back to a
// backup by writing the program codes whose value or level differs from the backup's (a
// selective write, with a backup of the present state first; see CliSafeWrite).
#include "CliHandlers.h"

#include "CliSafeWrite.h"

int CmdRestore(const QStringList& args, CliContext& ctx)
{
    return CliSafeWrite::Run(QStringLiteral("restore"), args, ctx, true);
}
