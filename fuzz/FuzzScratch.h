// Fuzz helper: the folder where targets write the files they read back. It lies in memory
// (/dev/shm) when the system has it, as a disk folder would make file-reading targets run
// many times slower; otherwise in the usual temporary folder. Removed at exit.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

inline QString FuzzScratchPath(const QString& name)
{
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/quarrant-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/quarrant-fuzz-XXXXXX"));
    return QDir(dir.path()).filePath(name);
}
