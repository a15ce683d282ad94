// Shared helpers for the test suites: paths of the built programs and a closed TCP port.
#pragma once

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

} // namespace testsupport
