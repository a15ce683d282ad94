// FTP operations as libcurl transfers on one reused easy handle.
#include "FtpSession.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QSettings>
#include <QStringList>
#include <QUrl>
#include <curl/curl.h>

#include <algorithm>

namespace {

// libcurl's global state is set up once per process and never torn down while the process
// may still transfer.
void EnsureCurlInitialised()
{
    // The result of the one-time setup is not checked here.
    FtpSession::InitialiseLibrary();
}

long CeilSeconds(int milliseconds)
{
    // Rounds up to whole seconds for the libcurl options counted in seconds: 2500 ms gives (2500 +
    // 999) / 1000 = 3, 3000 gives 3, 1 gives 1.
    return (milliseconds + 999) / 1000;
}

} // namespace

bool FtpSession::InitialiseLibrary()
{
    // A function-local static: curl_global_init runs on the first call only, its initialisation is
    // thread-safe in C++, and every later call returns that first outcome.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

FtpSession::FtpSession()
{
    EnsureCurlInitialised();
    // libcurl writes its error detail here; the buffer must hold CURL_ERROR_SIZE bytes and outlive
    // the handle that points at it.
    m_errorBuffer = new char[CURL_ERROR_SIZE];
    m_errorBuffer[0] = '\0';
}

FtpSession::~FtpSession()
{
    // Disconnect frees the easy handle before the error buffer it points at is deleted.
    Disconnect();
    delete[] m_errorBuffer;
}

quint16 FtpSession::DefaultPort()
{
    QSettings settings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid"));
    bool ok = false;
    // A missing setting gives the standard port; a non-numeric value, 0 or anything above 65535
    // falls back to it too, so 2121 is kept and 70000 is not.
    const uint port = settings.value(QStringLiteral("Network/FtpPort"), kStandardPort).toUInt(&ok);
    return ok && port > 0 && port <= 65535 ? quint16(port) : kStandardPort;
}

FtpSession::Result FtpSession::Connect(const QString& host, const QString& user,
                                       const QString& password, quint16 port, bool passive)
{
    // Any earlier handle is dropped, so each Connect makes a fresh control connection and forgets
    // the previous entry path and current folder.
    Disconnect();
    m_host = host;
    m_user = user;
    m_password = password;
    m_port = port != 0 ? port : DefaultPort();
    m_passive = passive;
    m_entryPath.clear();
    m_currentFolder.clear();
    // A "/" in the host would become part of the URL's path, and CR, LF or NUL in the host, user
    // or password is refused by IsSafeName.
    if (host.isEmpty() || host.contains(QLatin1Char('/')) || !IsSafeName(host + user + password))
        return Failure(FtpError::InvalidUrl, FtpError::Text(FtpError::InvalidUrl));

    m_curl = curl_easy_init();
    if (!m_curl)
        return Failure(FtpError::Internal, FtpError::Text(FtpError::Internal));

    // A body-less transfer of the login folder: connect, log in, learn the login folder.
    Prepare(FolderUrl(QString()));
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    Result result = Perform();
    // A failed login frees the handle again, so m_connected stays false and the other operations
    // refuse to run.
    if (!result.Ok()) {
        Disconnect();
        return result;
    }
    char* entry = nullptr;
    // The folder the login put the client in; CurrentFolder joins relative folders to it and uses
    // "/" when libcurl reported none.
    if (curl_easy_getinfo(m_curl, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry)
        m_entryPath = QString::fromUtf8(entry);
    m_connected = true;
    return result;
}

void FtpSession::Disconnect()
{
    if (m_curl) {
        curl_easy_cleanup(m_curl);
        m_curl = nullptr;
    }
    m_connected = false;
}

FtpSession::Result FtpSession::SetCurrentFolder(const QString& folder)
{
    if (!m_connected)
        return Failure(FtpError::Internal, QStringLiteral("Not connected to an FTP server"));
    if (!IsSafeName(folder))
        return Failure(FtpError::InvalidUrl, FtpError::Text(FtpError::InvalidUrl));
    const QString resolved = Resolve(folder);
    Prepare(FolderUrl(resolved));
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    // The folder is checked by a body-less transfer of it, and only on success does it become
    // current; a failed change keeps the previous folder.
    Result result = Perform();
    if (result.Ok())
        m_currentFolder = resolved;
    return result;
}

QString FtpSession::CurrentFolder() const
{
    // Absolute folders come back as kept; with entry path "/home/dev" and current folder "CONFIG",
    // the result is "/home/dev/CONFIG", and with no entry path it is "/CONFIG".
    if (m_currentFolder.startsWith(QLatin1Char('/')))
        return m_currentFolder;
    const QString entry = m_entryPath.isEmpty() ? QStringLiteral("/") : m_entryPath;
    if (m_currentFolder.isEmpty())
        return entry;
    return QDir::cleanPath(entry + QLatin1Char('/') + m_currentFolder);
}

FtpSession::Result FtpSession::CreateFolder(const QString& folder)
{
    // An empty name is refused before a bare command could be sent.
    if (folder.isEmpty())
        return Failure(FtpError::InvalidUrl, FtpError::Text(FtpError::InvalidUrl));
    return CommandAtCurrentFolder(QStringLiteral("MKD ") + folder);
}

FtpSession::Result FtpSession::DeleteFile(const QString& name)
{
    if (name.isEmpty())
        return Failure(FtpError::InvalidUrl, FtpError::Text(FtpError::InvalidUrl));
    return CommandAtCurrentFolder(QStringLiteral("DELE ") + name);
}

FtpSession::Result FtpSession::CommandAtCurrentFolder(const QString& command)
{
    if (!m_connected)
        return Failure(FtpError::Internal, QStringLiteral("Not connected to an FTP server"));
    if (!IsSafeName(command))
        return Failure(FtpError::InvalidUrl, FtpError::Text(FtpError::InvalidUrl));
    // Commands after the transfer are sent once libcurl stands in the current folder, so a
    // relative name means the same to the server as it does here.
    const QByteArray text = command.toUtf8();
    curl_slist* commands = curl_slist_append(nullptr, text.constData());
    Prepare(FolderUrl(m_currentFolder));
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, commands);
    Result result = Perform();
    // The list is removed from the handle before it is freed, so the handle never keeps a pointer
    // to freed memory.
    curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(commands);
    return result;
}

FtpSession::Result FtpSession::Download(const QString& name, QFile& local, TransferType type,
                                        const BlockCallback& onBlock, const OpenedCallback& onOpened)
{
    if (!m_connected)
        return Failure(FtpError::Internal, QStringLiteral("Not connected to an FTP server"));
    const QString resolved = Resolve(name);
    // "." or "CONFIG/.." resolves to an empty path and is refused, and a trailing "/" would name a
    // folder, not a file.
    if (name.isEmpty() || name.endsWith(QLatin1Char('/')) || !IsSafeName(name) || resolved.isEmpty())
        return Failure(FtpError::InvalidUrl, FtpError::Text(FtpError::InvalidUrl));

    Prepare(FileUrl(resolved));
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &FtpSession::WriteCallback);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_TRANSFERTEXT, type == TransferType::Ascii ? 1L : 0L);

    // The file and both callbacks are set only for the length of Perform and cleared afterwards,
    // so a later body-less transfer never writes into the file.
    m_file = &local;
    m_onBlock = onBlock;
    m_onOpened = onOpened;
    m_transferring = true;
    Result result = Perform();
    if (result.Ok()) {
        // A transfer that succeeds without data or a 125/150 reply, such as an empty file, still
        // counts as opened.
        MarkOpened();
        // The last, short block: the transfer is complete, so a cancel here changes nothing.
        FlushBlock();
    }
    // A failed local write replaces libcurl's own write error, so the message is the file's error
    // text.
    if (m_localError) {
        result.kind = Result::Kind::LocalFile;
        result.error = local.error();
        result.text = local.errorString();
    }
    result.opened = m_opened;
    m_transferring = false;
    m_file = nullptr;
    m_onBlock = nullptr;
    m_onOpened = nullptr;
    return result;
}

FtpSession::Result FtpSession::Upload(const QString& name, QFile& local, const BlockCallback& onBlock,
                                      const OpenedCallback& onOpened)
{
    if (!m_connected)
        return Failure(FtpError::Internal, QStringLiteral("Not connected to an FTP server"));
    const QString resolved = Resolve(name);
    if (name.isEmpty() || name.endsWith(QLatin1Char('/')) || !IsSafeName(name) || resolved.isEmpty())
        return Failure(FtpError::InvalidUrl, FtpError::Text(FtpError::InvalidUrl));

    Prepare(FileUrl(resolved));
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &FtpSession::ReadCallback);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, this);
    // The size announced is what remains from the file's current position: a 1000-byte file at
    // position 100 announces 900, and the value is never negative.
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(std::max<qint64>(0, local.size() - local.pos())));

    m_file = &local;
    m_onBlock = onBlock;
    m_onOpened = onOpened;
    m_transferring = true;
    Result result = Perform();
    // A local read failure is checked first, since libcurl reports it only as an aborted read.
    if (m_localError) {
        result.kind = Result::Kind::LocalFile;
        result.error = local.error();
        result.text = local.errorString();
    } else if (result.Ok()) {
        MarkOpened();
        // libcurl stops asking once the announced size went out; the final, empty block of a
        // file that ends on a block boundary is reported here instead.
        if (!m_endOfFile && m_onBlock)
            m_onBlock(m_total);
    }
    result.opened = m_opened;
    m_transferring = false;
    m_file = nullptr;
    m_onBlock = nullptr;
    m_onOpened = nullptr;
    return result;
}

qint64 FtpSession::AnnouncedSize() const
{
    // Gives -1 both when the query fails and when libcurl learned no size from the server.
    curl_off_t length = -1;
    if (curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        return -1;
    return qint64(length);
}

void FtpSession::Prepare(const QByteArray& url)
{
    CURL* curl = m_curl;
    // Every operation starts from cleared per-transfer state, so a flag left by a cancelled or
    // failed transfer cannot reach the next one.
    m_errorBuffer[0] = '\0';
    m_pending.clear();
    m_total = 0;
    m_opened = false;
    m_abortRequested = false;
    m_localError = false;
    m_endOfFile = false;

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    // libcurl copies string options, so the temporary UTF-8 buffers may end with the statement.
    curl_easy_setopt(curl, CURLOPT_USERNAME, m_user.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.toUtf8().constData());
    // Needed on a worker thread: libcurl then uses no signals for its time-outs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &FtpSession::HeaderCallback);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &FtpSession::ProgressCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    // Turns the progress callback on; that callback is where the cancel check can stop a transfer
    // that waits on the network.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    // Active mode answers on the address of the control connection, which is what a device
    // on the local network (or the loopback simulator) can reach.
    curl_easy_setopt(curl, CURLOPT_FTPPORT, m_passive ? nullptr : "-");

    // A time-out of 0 or less gives libcurl's default connect time-out, a 60 s accept wait and
    // libcurl's default response time; 2500 ms gives 2500 ms for connect and accept and 3 s for
    // replies.
    const long connectMs = m_timeoutMs > 0 ? m_timeoutMs : 0L;
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, m_timeoutMs > 0 ? long(m_timeoutMs) : 60000L);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, m_timeoutMs > 0 ? CeilSeconds(m_timeoutMs) : 0L);
    // Receive and send: give up when no byte moved for the whole time-out.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, m_timeoutMs > 0 ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, m_timeoutMs > 0 ? CeilSeconds(m_timeoutMs) : 0L);

    // Reset what the previous operation set.
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(-1));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &FtpSession::DiscardCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &FtpSession::ReadCallback);
    curl_easy_setopt(curl, CURLOPT_READDATA, this);
}

FtpSession::Result FtpSession::Perform()
{
    const CURLcode code = curl_easy_perform(m_curl);
    Result result;
    if (code == CURLE_OK)
        return result;
    // A stop the session asked for counts as a cancel even when libcurl reports it as a write or
    // read error, as it does after FlushBlock or OnRead refused to go on.
    if (m_abortRequested || code == CURLE_ABORTED_BY_CALLBACK) {
        result.kind = Result::Kind::Cancelled;
        result.error = FtpError::Cancelled;
        result.text = FtpError::Text(FtpError::Cancelled);
        return result;
    }
    const auto number = FtpError::Number(FtpError::FromCurl(code));
    QString text = FtpError::Text(number);
    // For these errors the server's last reply is appended after ": "; otherwise libcurl's error
    // detail, when there is any, follows in parentheses.
    if ((number == FtpError::Extended || number == FtpError::IncorrectPassword) && !m_replies.LastReplyBytes().isEmpty())
        text += QStringLiteral(": ") + m_replies.LastReply();
    else if (m_errorBuffer[0] != '\0')
        text += QStringLiteral(" (") + QString::fromUtf8(m_errorBuffer) + QLatin1Char(')');
    return Failure(number, text);
}

FtpSession::Result FtpSession::Failure(FtpError::Number number, const QString& text) const
{
    Result result;
    result.kind = Result::Kind::Internet;
    result.error = number;
    result.text = text;
    // The opened flag lets a caller tell a file that could not be opened from one that failed
    // after it was opened.
    result.opened = m_opened;
    return result;
}

// Paths are kept relative to the login folder ("" is the login folder itself) unless they
// start with "/".
QString FtpSession::Resolve(const QString& path) const
{
    QString joined;
    // With current folder "CONFIG": "A.CFG" gives "CONFIG/A.CFG", "../X" gives "X", and "/ROOT/A"
    // stays as it is; "CONFIG/.." cleans to ".", which becomes the empty login folder.
    if (path.startsWith(QLatin1Char('/')) || m_currentFolder.isEmpty())
        joined = path;
    else if (path.isEmpty())
        joined = m_currentFolder;
    else
        joined = m_currentFolder + QLatin1Char('/') + path;
    if (joined.isEmpty())
        return joined;
    QString clean = QDir::cleanPath(joined);
    if (clean == QLatin1String("."))
        clean.clear();
    return clean;
}

QByteArray FtpSession::FolderUrl(const QString& resolvedFolder) const
{
    QByteArray host = QUrl::toPercentEncoding(m_host, ":");
    // An IPv6 literal gets brackets so its colons are not read as the port; ":" is kept unencoded
    // for that reason.
    if (m_host.contains(QLatin1Char(':')) && !m_host.startsWith(QLatin1Char('[')))
        host = '[' + host + ']';
    QByteArray url = "ftp://" + host + ':' + QByteArray::number(m_port) + '/';

    QList<QByteArray> parts;
    for (const QString& part : resolvedFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts.append(QUrl::toPercentEncoding(part));
    // libcurl takes an encoded slash at the start of the path as the server's root.
    if (resolvedFolder.startsWith(QLatin1Char('/'))) {
        if (parts.isEmpty())
            parts.append(QByteArray());
        parts.first().prepend("%2F");
    }
    if (!parts.isEmpty())
        url += parts.join('/') + '/';
    return url;
}

QByteArray FtpSession::FileUrl(const QString& resolvedFile) const
{
    // "CONFIG/A.CFG" gives folder "CONFIG" and name "A.CFG"; "/A.CFG" has its slash at 0, so the
    // folder is the root; "A.CFG" has none, so the whole name is used in the login folder.
    const int slash = resolvedFile.lastIndexOf(QLatin1Char('/'));
    QString folder = slash < 0 ? QString() : resolvedFile.left(slash);
    if (slash == 0)
        folder = QStringLiteral("/");
    return FolderUrl(folder) + QUrl::toPercentEncoding(resolvedFile.mid(slash + 1));
}

bool FtpSession::IsSafeName(const QString& name)
{
    // CR, LF and NUL would end or split an FTP command line; no other character is refused.
    return !name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n'))
        && !name.contains(QChar(0));
}

size_t FtpSession::HeaderCallback(char* data, size_t size, size_t count, void* self)
{
    // Every control-connection line goes through the reply assembler; returning the full length
    // lets libcurl go on.
    static_cast<FtpSession*>(self)->OnResponseLine(QByteArrayView(data, qsizetype(size * count)));
    return size * count;
}

size_t FtpSession::WriteCallback(char* data, size_t size, size_t count, void* self)
{
    return static_cast<FtpSession*>(self)->OnData(data, size * count);
}

size_t FtpSession::ReadCallback(char* buffer, size_t size, size_t count, void* self)
{
    return static_cast<FtpSession*>(self)->OnRead(buffer, size * count);
}

size_t FtpSession::DiscardCallback(char*, size_t size, size_t count, void*)
{
    return size * count;
}

int FtpSession::ProgressCallback(void* self, long long, long long, long long, long long)
{
    const auto* session = static_cast<FtpSession*>(self);
    // A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which Perform turns
    // into a cancelled result; with no cancel check set, nothing stops here.
    return session->m_cancelCheck && session->m_cancelCheck() ? 1 : 0;
}

void FtpSession::OnResponseLine(QByteArrayView line)
{
    const int code = m_replies.Take(line);
    // 125 and 150 announce the data transfer, so the file counts as opened before any data moves;
    // outside a download or upload these codes change nothing.
    if (m_transferring && (code == 125 || code == 150))
        MarkOpened();
}

void FtpSession::MarkOpened()
{
    // The opened callback runs at most once per transfer, for whichever of reply, data, read or
    // success comes first.
    if (m_opened)
        return;
    m_opened = true;
    if (m_onOpened)
        m_onOpened();
}

size_t FtpSession::OnData(const char* data, size_t length)
{
    MarkOpened();
    // Cuts the incoming bytes into blocks: with 512-byte blocks and 1300 bytes in, two blocks are
    // written and reported and 276 bytes wait in m_pending for the next call or the final
    // FlushBlock.
    size_t used = 0;
    while (used < length) {
        const size_t room = size_t(m_blockSize) - size_t(m_pending.size());
        const size_t take = std::min(room, length - used);
        m_pending.append(data + used, qsizetype(take));
        used += take;
        if (m_pending.size() == m_blockSize && !FlushBlock())
            return 0; // anything but the length handed in makes libcurl stop
    }
    return length;
}

bool FtpSession::FlushBlock()
{
    // A short write marks a local error, and Download then reports the file's error instead of
    // libcurl's.
    if (m_file->write(m_pending) != m_pending.size()) {
        m_localError = true;
        return false;
    }
    m_total += m_pending.size();
    m_pending.clear();
    // A false from the block callback sets m_abortRequested, so Perform reports a cancel, not
    // libcurl's write error.
    if (m_onBlock && !m_onBlock(m_total)) {
        m_abortRequested = true;
        return false;
    }
    return true;
}

size_t FtpSession::OnRead(char* buffer, size_t length)
{
    // A 0 return tells libcurl the upload has ended.
    if (m_endOfFile)
        return 0;
    // A cancel asked for after the previous call's last block stops the upload here.
    if (m_abortRequested)
        return CURL_READFUNC_ABORT;
    MarkOpened();
    // As many whole blocks as libcurl has room for, each read and reported on its own: the
    // same reports as one block per call, with far fewer and larger sends.
    size_t filled = 0;
    // With 512-byte blocks, a 1300-byte file and room for 16384 bytes, three reads of 512, 512 and
    // 276 bytes are each reported; the short third one ends the file and the call returns 1300.
    do {
        const qint64 want = qint64(std::min(length - filled, size_t(m_blockSize)));
        const qint64 got = m_file->read(buffer + filled, want);
        if (got < 0) {
            m_localError = true;
            return CURL_READFUNC_ABORT;
        }
        filled += size_t(got);
        m_total += got;
        if (got < want)
            m_endOfFile = true;
        const bool carryOn = !m_onBlock || m_onBlock(m_total);
        if (!carryOn && !m_endOfFile)
            m_abortRequested = true; // what was read still goes out; the next call stops
        if (!carryOn || m_endOfFile)
            break;
    } while (length - filled >= size_t(m_blockSize));
    return filled;
}
