// Bounded reading of regular files (see RegularFile.h).
#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>

FileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* data, QString* error)
{
    // Checked before opening: opening a FIFO for reading waits for a writer.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        *error = QStringLiteral("not a regular file");
        return FileRead::NotRegular;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return FileRead::CannotOpen;
    }
    // One byte beyond the bound tells a file that is too large, whatever its size claims.
    *data = file.read(maxBytes + 1);
    if (data->size() > maxBytes) {
        data->clear();
        *error = QStringLiteral("larger than %1 bytes").arg(maxBytes);
        return FileRead::TooLarge;
    }
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return FileRead::CannotOpen;
    }
    return FileRead::Ok;
}
