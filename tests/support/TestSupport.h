// Shared helpers for the test suites: paths of the built programs, a closed TCP port and whole
// files read and written.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>

namespace testsupport {

inline QString CliPath() { return QStringLiteral(QUARRANT_CLI_PATH); }
inline QString SimulatorPath() { return QStringLiteral(QUARRANT_SIM_PATH); }
inline QString SourceDir() { return QStringLiteral(QUARRANT_SOURCE_DIR); }

// A port on loopback where nothing listens (one the system just handed out and took back).
inline quint16 ClosedPort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : quint16(1);
}

// A file's bytes, or "<missing>" when it cannot be read.
inline QByteArray ReadFileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A file's bytes, or none when it cannot be read.
inline QByteArray ReadFileOrEmpty(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

// The same, making the file's folder first when it is not there.
inline bool WriteFileMakingFolder(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return WriteFileBytes(path, bytes);
}

} // namespace testsupport
