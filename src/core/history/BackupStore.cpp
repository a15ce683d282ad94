// Backups of devices' configurations (see BackupStore.h).
#include "BackupStore.h"

#include "ConsoleUserInterface.h"
#include "CquillTrakDoc.h"
#include "DeviceConnection.h"
#include "PrivateStorage.h"
#include "ProgramCodeTransfer.h"
#include "RegularFile.h"
#include "SaveDocumentFile.h"
#include "ValueFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace {

const QString kSuffix = QStringLiteral(".qcf");

} // namespace

BackupStore::BackupStore(QString root)
    : m_root(std::move(root))
{
}

QString BackupStore::DefaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/backups");
}

QString BackupStore::SafeName(const QString& device)
{
    QString name;
    for (const QChar c : device) {
        const bool keep = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-')
            || c == QLatin1Char('_');
        name += keep ? c : QLatin1Char('_');
    }
    // "." and ".." (or nothing at all) would not be a folder of their own.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("_") + name;
    return name;
}

QString BackupStore::DeviceText(const CquillTrakDoc& doc)
{
    if (doc.port == 0)
        return QStringLiteral("tcp:") + IpDottedText(doc.deviceAddress);
    return QStringLiteral("com%1:%2").arg(doc.port).arg(doc.deviceAddress);
}

QString BackupStore::Folder(const QString& device) const
{
    return QDir(m_root).filePath(SafeName(device));
}

QString BackupStore::Save(const QString& device, const QByteArray& contents, QString* error, const QDateTime& when) const
{
    const QString folder = Folder(device);
    // Backups hold whole configurations: the folders and files are the user's alone.
    if (!PrivateStorage::MakeFolder(m_root) || !PrivateStorage::MakeFolder(folder)) {
        *error = QStringLiteral("cannot make the backup folder %1").arg(folder);
        return QString();
    }
    // UTC with milliseconds, without ':' (not allowed in Windows file names); a name taken
    // already (two backups in one millisecond) gets a counter, so no backup replaces another.
    const QString stamp = when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHHmmss.zzzZ"));
    QString path = QDir(folder).filePath(stamp + kSuffix);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1_%2%3").arg(stamp).arg(n).arg(kSuffix)); // '_' sorts after '.'
    if (!SaveDocumentFile(path, contents, error))
        return QString();
    PrivateStorage::RestrictFile(path);
    // Read back: a backup is only taken when the disk gives back every byte written.
    QByteArray readBack;
    QString why;
    if (ReadRegularFile(path, contents.size(), &readBack, &why) != FileRead::Ok || readBack != contents) {
        *error = QStringLiteral("%1 does not read back as written%2").arg(path, why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why));
        return QString();
    }
    return path;
}

QStringList BackupStore::List(const QString& device) const
{
    const QDir folder(Folder(device));
    QStringList names = folder.entryList({QStringLiteral("*") + kSuffix}, QDir::Files);
    // Plain character order is time order for these names, whatever the locale.
    std::sort(names.begin(), names.end());
    QStringList paths;
    for (const QString& name : names)
        paths << folder.filePath(name);
    return paths;
}

QString BackupStore::Latest(const QString& device) const
{
    const QStringList paths = List(device);
    return paths.isEmpty() ? QString() : paths.back();
}

QString BackupStore::Take(DeviceConnection& connection, const QString& device, CquillTrakDoc& into, QString* error) const
{
    const CquillTrakDoc& doc = connection.Document();
    into.port = doc.port;
    into.deviceAddress = doc.deviceAddress;
    into.deviceRevision = doc.deviceRevision;
    into.title = QStringLiteral("backup of %1").arg(device);
    ProgramCodeTransfer transfer(connection, into);
    const ProgramCodeTransfer::Outcome outcome = transfer.ReadAll();
    if (outcome != ProgramCodeTransfer::Outcome::Completed || !transfer.Counts().ignored.isEmpty()) {
        *error = QStringLiteral("the backup of %1 could not be taken: the device could not be read completely").arg(device);
        return QString();
    }
    return SaveDocument(device, into, error);
}

QString BackupStore::SaveDocument(const QString& device, CquillTrakDoc& doc, QString* error) const
{
    doc.SetModifiedFlag(false);
    QString saveError;
    const QByteArray contents = doc.Store();
    const QString path = Save(device, contents, &saveError);
    if (path.isEmpty()) {
        *error = QStringLiteral("the backup of %1 could not be written: %2").arg(device, saveError);
        return QString();
    }
    // What was read back equals these bytes: it must load as a document, or it is no backup.
    ConsoleUserInterface ui;
    CquillTrakDoc check;
    if (!check.Load(contents, ui)) {
        *error = QStringLiteral("the backup of %1 in %2 does not load as a document").arg(device, path);
        return QString();
    }
    return path;
}
