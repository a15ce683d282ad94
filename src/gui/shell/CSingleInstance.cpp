// Single-instance rendezvous over a local socket; see CSingleInstance.h.
#include "shell/CSingleInstance.h"

#include "InstanceRequest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSharedPointer>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Printing opens the document, which contacts its device first: allow for the port's time-outs.
constexpr int kPrintAnswerWaitMs = 120000;

} // namespace

CSingleInstance::CSingleInstance(QObject* parent) : QObject(parent)
{
    connect(&m_server, &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
}

QString CSingleInstance::DefaultName()
{
#ifdef Q_OS_UNIX
    // The user's runtime folder, which no one else may enter, and the user id, which no
    // environment can change.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QStringLiteral("quarrant-liquid-%1").arg(::getuid()));
#else
    QString user = qEnvironmentVariable("USERNAME");
    return QStringLiteral("quarrant.net-%1").arg(user);
#endif
}

bool CSingleInstance::Trusted(const QString& name)
{
    if (name.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    // A bare name lives in the shared temporary folder, which only the socket's owner says
    // anything about; a path's folder must be the user's alone.
    const bool bare = !name.startsWith(QLatin1Char('/'));
    const QString path = bare ? QDir(QDir::tempPath()).filePath(name) : name;
    struct stat info {};
    if (!bare) {
        const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
        if (::lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()
            || (info.st_mode & 077) != 0)
            return false;
    }
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return true; // nobody there yet
    return S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
#else
    return true;
#endif
}

bool CSingleInstance::HandOver(const QString& name, const QString& filePath)
{
    return Send(name, InstanceRequest::Open(filePath).Line());
}

bool CSingleInstance::HandOverDevice(const QString& name, const QString& address)
{
    return Send(name, InstanceRequest::Device(address).Line());
}

bool CSingleInstance::Send(const QString& name, const QByteArray& line)
{
    if (!Trusted(name))
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(line + '\n');
    const bool written = socket.waitForBytesWritten(2000) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return written;
}

bool CSingleInstance::HandOverUpdateCheck(const QString& name)
{
    // An open request's line is its path as it stands, so this sends the update-check line.
    return HandOver(name, QString::fromUtf8(InstanceRequest::UpdateCheck().Line()));
}

CSingleInstance::PrintHandOver CSingleInstance::HandOverPrint(const QString& name, const QString& filePath,
                                                             const QString& target, QString* error)
{
    if (!Trusted(name))
        return PrintHandOver::NoInstance;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(1000))
        return PrintHandOver::NoInstance;
    socket.write(InstanceRequest::Print(filePath, target).Line() + '\n');
    socket.waitForBytesWritten(2000);
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(kPrintAnswerWaitMs))
        answer += socket.readAll();
    answer += socket.readAll();
    socket.disconnectFromServer();
    return InstanceRequest::ParseAnswer(answer.left(answer.indexOf('\n')), error) ? PrintHandOver::Printed
                                                                                  : PrintHandOver::Failed;
}

QByteArray CSingleInstance::AnswerPrintRequest(const InstanceRequest& request)
{
    if (request.RequestKind() == InstanceRequest::Kind::Malformed)
        return InstanceRequest::ErrorAnswer(QStringLiteral("Malformed print request."));
    QString error;
    if (m_printHandler && m_printHandler(request.Path(), request.Target(), &error))
        return InstanceRequest::OkAnswer();
    if (!m_printHandler)
        error = QStringLiteral("This instance does not print.");
    return InstanceRequest::ErrorAnswer(error);
}

bool CSingleInstance::Listen(const QString& name)
{
    // Another user's socket (or folder) is never used, nor removed.
    if (!Trusted(name))
        return false;
    // Only this user's later starts may hand over files or print requests.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server.listen(name))
        return true;
    // A socket left behind by a crashed instance: nobody answered HandOver, so take it over.
    QLocalServer::removeServer(name);
    return m_server.listen(name);
}

void CSingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        auto buffer = QSharedPointer<QByteArray>::create();
        auto take = [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf('\n');
            if (end < 0) {
                if (buffer->size() > InstanceRequest::kMaxLineBytes) {
                    buffer->clear();
                    socket->disconnect(this);
                    socket->abort();
                    socket->deleteLater();
                }
                return;
            }
            const InstanceRequest request = InstanceRequest::Parse(buffer->left(end));
            buffer->clear();
            socket->disconnect(this);
            if (request.RequestKind() == InstanceRequest::Kind::Print
                || request.RequestKind() == InstanceRequest::Kind::Malformed) {
                // Answered before the socket goes, so the requesting start learns the outcome.
                socket->write(AnswerPrintRequest(request));
                socket->waitForBytesWritten(2000);
                socket->disconnectFromServer();
                socket->deleteLater();
                return;
            }
            socket->deleteLater();
            if (request.RequestKind() == InstanceRequest::Kind::UpdateCheck) {
                emit UpdateCheckRequested();
                return;
            }
            if (request.RequestKind() == InstanceRequest::Kind::Device) {
                emit DeviceRequested(request.Path());
                return;
            }
            emit OpenRequested(request.Path());
        };
        connect(socket, &QLocalSocket::readyRead, this, take);
        connect(socket, &QLocalSocket::disconnected, this, [socket, take] {
            take();
            socket->deleteLater();
        });
        take();
    }
}
