// Files named on the command line (see CliFileArgument.h).
#include "CliFileArgument.h"

#include "CquillTrakDoc.h"

#include <QFileInfo>

int FailFileArgument(CliContext& ctx, const QString& path, const QString& text)
{
    const bool missing = !QFileInfo::exists(path);
    Fail(ctx, missing ? QStringLiteral("%1: no such file").arg(path) : text);
    return missing ? ExitUsage : ExitFailure;
}

bool OpenDocumentArgument(CquillTrakDoc& doc, const QString& path, UserInterface& ui, CliContext& ctx, int* exitCode)
{
    QString error;
    if (doc.OpenFile(path, ui, &error))
        return true;
    *exitCode = FailFileArgument(ctx, path, QStringLiteral("%1: %2").arg(path, error));
    return false;
}
