// Owner-only folders and files (see PrivateStorage.h).
#include "PrivateStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

constexpr QFile::Permissions kFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
    | QFile::WriteUser | QFile::ExeUser;
constexpr QFile::Permissions kFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

} // namespace

bool PrivateStorage::MakeFolder(const QString& path)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The missing folders, innermost first; each is made and restricted before the next.
    QStringList missing;
    for (QString f = folder; !QFileInfo::exists(f); f = QFileInfo(f).absolutePath()) {
        missing.prepend(f);
        if (QFileInfo(f).absolutePath() == f)
            break;
    }
    for (const QString& f : missing) {
        if (!QDir().mkdir(f) && !QFileInfo(f).isDir())
            return false;
        QFile::setPermissions(f, kFolder);
    }
    // A folder of someone else's cannot be tightened; that is no reason to fail.
    QFile::setPermissions(folder, kFolder);
    return QFileInfo(folder).isDir();
}

bool PrivateStorage::RestrictFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    return QFile::permissions(path) == kFile || QFile::setPermissions(path, kFile);
}
