// Single-instance rendezvous over a local socket; see CSingleInstance.h.
#include "app/CSingleInstance.h"

#include "InstanceRequest.h"

#include <QLocalSocket>
#include <QSharedPointer>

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
    // The socket name carries the user name, so instances of different users on one machine do not
    // reach each other. If both variables are empty, the name ends in "-".
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return QStringLiteral("quarrant.net-%1").arg(user);
}

bool CSingleInstance::HandOver(const QString& name, const QString& filePath)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    // False when nothing listens under the name within one second.
    if (!socket.waitForConnected(1000))
        return false;
    // A single request line ending in '\n'; the receiving instance waits for that newline before
    // it parses.
    socket.write(InstanceRequest::Open(filePath).Line() + '\n');
    // Also counted as written when the bytes had already left before the wait, so nothing is
    // pending.
    const bool written = socket.waitForBytesWritten(2000) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    // Waiting for the disconnect lets the line get out before the socket is destroyed on return.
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
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(1000))
        return PrintHandOver::NoInstance;
    socket.write(InstanceRequest::Print(filePath, target).Line() + '\n');
    socket.waitForBytesWritten(2000);
    QByteArray answer;
    // Reads until a whole answer line has arrived, or until 120 s pass with nothing new. The
    // readAll after the loop picks up bytes that came with the last wait.
    while (!answer.contains('\n') && socket.waitForReadyRead(kPrintAnswerWaitMs))
        answer += socket.readAll();
    answer += socket.readAll();
    socket.disconnectFromServer();
    // Without a newline, indexOf gives -1 and left(-1) keeps the whole answer, so a cut answer is
    // still parsed as it is.
    return InstanceRequest::ParseAnswer(answer.left(answer.indexOf('\n')), error) ? PrintHandOver::Printed
                                                                                  : PrintHandOver::Failed;
}

QByteArray CSingleInstance::AnswerPrintRequest(const InstanceRequest& request)
{
    // A malformed line is also answered here, because a print requester blocks waiting for an
    // answer line.
    if (request.RequestKind() == InstanceRequest::Kind::Malformed)
        return InstanceRequest::ErrorAnswer(QStringLiteral("Malformed print request."));
    QString error;
    if (m_printHandler && m_printHandler(request.Path(), request.Target(), &error))
        return InstanceRequest::OkAnswer();
    // A missing handler gets this fixed text. A handler that returned false leaves its own error
    // text in error.
    if (!m_printHandler)
        error = QStringLiteral("This instance does not print.");
    return InstanceRequest::ErrorAnswer(error);
}

bool CSingleInstance::Listen(const QString& name)
{
    // Only this user's later starts may hand over files or print requests.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // Listening fails when the name is already in use, for example by a socket file that was left
    // behind.
    if (m_server.listen(name))
        return true;
    // A socket left behind by a crashed instance: nobody answered HandOver, so take it over.
    QLocalServer::removeServer(name);
    return m_server.listen(name);
}

void CSingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        // The buffer is shared, so both copies of take (the readyRead one and the disconnected
        // one) append to the same bytes.
        auto buffer = QSharedPointer<QByteArray>::create();
        auto take = [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf('\n');
            if (end < 0) {
                // A line that grows past kMaxLineBytes without a newline is dropped and the
                // connection is aborted instead of buffering without bound.
                if (buffer->size() > InstanceRequest::kMaxLineBytes) {
                    buffer->clear();
                    // Disconnecting from this removes both connections, so neither the abort nor a
                    // later disconnected signal runs take again.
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
                // This blocks the event loop for up to 2 s while the answer is written.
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
            emit OpenRequested(request.Path());
        };
        connect(socket, &QLocalSocket::readyRead, this, take);
        // Bytes that arrive together with the disconnect are still parsed. A line with no newline
        // by then is dropped when the buffer is under the limit.
        connect(socket, &QLocalSocket::disconnected, this, [socket, take] {
            take();
            socket->deleteLater();
        });
        // Runs take once at once for data that arrived before the connections were made.
        take();
    }
}
