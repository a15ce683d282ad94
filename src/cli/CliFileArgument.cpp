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

bool CheckOutputArgument(CliContext& ctx, const QString& /*command: named by ctx*/, const QString& output, const QStringList& inputs,
                         int* exitCode)
{
    // Links and relative names lead to one file: compared as the files they resolve to.
    const QString target = QFileInfo(output).canonicalFilePath();
    if (target.isEmpty())
        return true; // not there yet, so no input
    for (const QString& input : inputs) {
        if (QFileInfo(input).canonicalFilePath() == target) {
            *exitCode = UsageError(ctx, QStringLiteral("the output %1 is the input %2: give another file").arg(output, input));
            return false;
        }
    }
    return true;
}

bool OpenDocumentArgument(CquillTrakDoc& doc, const QString& path, UserInterface& ui, CliContext& ctx, int* exitCode)
{
    QString error;
    if (doc.OpenFile(path, ui, &error))
        return true;
    *exitCode = FailFileArgument(ctx, path, QStringLiteral("%1: %2").arg(path, error));
    return false;
}
