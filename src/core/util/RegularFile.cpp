// Bounded reading of regular files (see RegularFile.h).
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

FileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* data, QString* error)
{
    // Checked before opening: opening a FIFO for reading waits for a writer.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        *error = info.isDir() ? QStringLiteral("is a directory") : QStringLiteral("not a regular file");
        return FileRead::NotRegular;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return FileRead::CannotOpen;
    }
    // Read in blocks, so a small file costs a small buffer whatever the bound; a file that
    // holds more than the bound is refused as soon as that is read, whatever its size claims.
    QByteArray bytes;
    char block[64 * 1024];
    for (;;) {
        const qint64 got = file.read(block, qint64(sizeof block));
        if (got < 0) {
            data->clear();
            *error = file.errorString();
            return FileRead::CannotOpen;
        }
        if (got == 0)
            break;
        if (bytes.size() + got > maxBytes) {
            data->clear();
            *error = QStringLiteral("larger than %1 bytes").arg(maxBytes);
            return FileRead::TooLarge;
        }
        bytes.append(block, qsizetype(got));
    }
    *data = std::move(bytes);
    return FileRead::Ok;
}

QString CannotOpenText(const QString& path, const QString& why)
{
    return QStringLiteral("Cannot open \"%1\": %2").arg(QDir::toNativeSeparators(path), why);
}
