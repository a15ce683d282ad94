// See SaveDocumentFile.h.
#include "SaveDocumentFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

QString SaveError(const QString& path, const QString& why)
{
    return QStringLiteral("Cannot save \"%1\": %2").arg(QDir::toNativeSeparators(path), why);
}

// Flushes the written bytes to the disk; the outcome counts (a delayed allocation can still
// fail here), unlike QSaveFile::commit's own sync.
bool SyncToDisk(int handle)
{
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    return ::fsync(handle) == 0;
#endif
}

// Writes all of data, going on after a short write: the system tells why the write after a
// short one fails (a full disk), where the short one itself says nothing.
bool WriteWhole(QFileDevice& file, const char* data, qint64 size, QString* why)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 wrote = file.write(data + done, size - done);
        if (wrote <= 0) {
            *why = file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("the write was cut short");
            return false;
        }
        done += wrote;
    }
    return true;
}

bool ReplaceRegular(const QString& path, const QByteArray& bytes, QString* why)
{
    QSaveFile file(path);
    // Unbuffered: each write reaches the system at once and its failure is seen by write()
    // (a buffered QSaveFile drops a failure of the last flush and commits a cut file).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *why = file.errorString();
        return false;
    }
    if (!WriteWhole(file, bytes.constData(), bytes.size(), why)) {
        file.cancelWriting();
        return false;
    }
    if (!SyncToDisk(file.handle())) {
        *why = qt_error_string(errno);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *why = file.errorString();
        return false;
    }
    return true;
}

} // namespace

SaveTarget ClassifySaveTarget(const QString& path, QString* why)
{
    // stat() follows links, so /dev/stdout is classified by what it leads to.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return SaveTarget::Replace; // not there (yet): made as a regular file
    const auto type = info.st_mode & S_IFMT;
    if (type == S_IFREG)
        return SaveTarget::Replace;
    if (type == S_IFCHR
#ifdef S_IFIFO
        || type == S_IFIFO
#endif
    )
        return SaveTarget::InPlace;
    *why = type == S_IFDIR ? QStringLiteral("is a directory") : QStringLiteral("is neither a regular file, a character device nor a FIFO");
    return SaveTarget::Refused;
}

bool SaveDocumentFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QString why;
    bool saved = false;
    switch (ClassifySaveTarget(path, &why)) {
    case SaveTarget::Replace:
        saved = ReplaceRegular(path, bytes, &why);
        break;
    case SaveTarget::InPlace: {
        QBuffer source;
        source.setData(bytes);
        source.open(QIODevice::ReadOnly);
        saved = WriteInPlace(path, source, &why);
        break;
    }
    case SaveTarget::Refused:
        break;
    }
    if (!saved && error)
        *error = SaveError(path, why);
    return saved;
}

bool WriteInPlace(const QString& path, QIODevice& source, QString* error)
{
    QFile target(path);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = target.errorString();
        return false;
    }
    char block[64 * 1024];
    for (;;) {
        const qint64 got = source.read(block, qint64(sizeof block));
        if (got < 0) {
            *error = source.errorString();
            return false;
        }
        if (got == 0)
            break;
        if (!WriteWhole(target, block, got, error))
            return false;
    }
    return true;
}
