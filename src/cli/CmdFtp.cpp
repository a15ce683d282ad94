// quarrant ftp get|put --device tcp:A.B.C.D [--ftp-port N] --access-code CODE REMOTE LOCAL
// (or the code from --access-code-file, QUARRANT_ACCESS_CODE or the terminal, see CliAccessCode.h):
// copies one file from or to a device's FTP server as user "Quarrant", with the transfer
// threads the definition editors use (3 connection attempts 3 seconds apart, 3000 ms
// time-outs). Progress goes to stderr, the result text to stdout.
//
// The FTP port comes only from --ftp-port: a ":PORT" in the device names the command port of
// the other commands and is refused here rather than silently ignored. A put checks its local
// file before it connects (a missing file is exit 2). A get writes into a temporary file
// beside LOCAL and puts it in LOCAL's place only when the whole file arrived, so a failed get
// leaves no file behind and never cuts short a file that was there.
#include "CliHandlers.h"

#include "CDownloadThread.h"
#include "CUploadThread.h"
#include "CliAccessCode.h"
#include "CliFileArgument.h"
#include "CliPartialFile.h"
#include "DeviceAddress.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <cstdio>
#include <memory>

namespace {

// Status lines of the transfer, written from its worker thread. The per-block lines come
// often; at most a few a second are written, and the last one always is.
class ProgressPrinter {
public:
    void Status(const QString& text)
    {
        QMutexLocker lock(&m_mutex);
        const bool blockLine = text.endsWith(QLatin1String("bytes transferred)"));
        if (blockLine && m_clock.isValid() && m_clock.elapsed() < 250) {
            m_pending = text;
            return;
        }
        FlushLocked();
        Print(text);
        if (blockLine)
            m_clock.start();
    }
    void Flush()
    {
        QMutexLocker lock(&m_mutex);
        FlushLocked();
    }

private:
    void FlushLocked()
    {
        if (!m_pending.isEmpty())
            Print(m_pending);
        m_pending.clear();
    }
    static void Print(const QString& text)
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        std::fflush(stderr);
    }

    QMutex m_mutex;
    QElapsedTimer m_clock;
    QString m_pending;
};

} // namespace

int CmdFtp(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    const QCommandLineOption device(QStringLiteral("device"),
                                    QStringLiteral("The device: tcp:A.B.C.D (its FTP port is given with --ftp-port)."),
                                    QStringLiteral("DEV"));
    const QCommandLineOption ftpPort(QStringLiteral("ftp-port"),
                                     QStringLiteral("The device's FTP port (default: setting Network/FtpPort, else 21)."),
                                     QStringLiteral("N"));
    const CliAccessCode accessCode;
    parser.addOptions({device, ftpPort});
    accessCode.AddOptions(parser);
    parser.addPositionalArgument(QStringLiteral("get|put"), QStringLiteral("Copy from (get) or to (put) the device."));
    parser.addPositionalArgument(QStringLiteral("REMOTE"), QStringLiteral("The file on the device, e.g. CONFIG/TRANSRPT.CFG."));
    parser.addPositionalArgument(QStringLiteral("LOCAL"), QStringLiteral("The file on this computer."));
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("ftp"), args, ctx, &exitCode, 3, 3))
        return exitCode;
    auto usage = [&ctx](const QString& text) {
        PrintError(ctx, text);
        return int(ExitUsage);
    };
    const QStringList positional = parser.positionalArguments();
    const QString direction = positional[0];
    if (direction != QLatin1String("get") && direction != QLatin1String("put"))
        return usage(QStringLiteral("the first argument must be get or put"));
    if (!parser.isSet(device))
        return usage(QStringLiteral("--device is required"));
    QString error;
    const std::optional<QString> code = accessCode.Read(parser, &error);
    if (!code)
        return usage(error);
    const std::optional<DeviceAddress> address = DeviceAddress::Parse(parser.value(device), &error);
    if (!address)
        return usage(error);
    if (address->AddressKind() != DeviceAddress::Kind::Tcp)
        return usage(QStringLiteral("FTP needs a TCP/IP device (tcp:A.B.C.D)"));
    if (parser.value(device).count(QLatin1Char(':')) > 1)
        return usage(QStringLiteral("give the FTP port with --ftp-port N (a :PORT in --device is the command port)"));
    quint16 port = 0;
    if (parser.isSet(ftpPort)) {
        bool ok = false;
        const uint n = parser.value(ftpPort).toUInt(&ok);
        if (!ok || n < 1 || n > 65535)
            return usage(QStringLiteral("--ftp-port must be a port number 1..65535"));
        port = quint16(n);
    }

    const bool get = direction == QLatin1String("get");
    const QString local = positional[2];
    if (!get && !QFileInfo(local).isFile())
        return FailFileArgument(ctx, local, QStringLiteral("%1 is not a file").arg(local));
    // The download's file until it is complete, in LOCAL's folder so it can take LOCAL's place.
    // A LOCAL ending in a folder separator only creates that folder: nothing to replace.
    const bool viaPartial = get && !local.endsWith(QLatin1Char('/')) && !local.endsWith(QLatin1Char('\\'));
    CliPartialFile partial(local);
    QString createError;
    if (viaPartial && !partial.Create(&createError))
        return Fail(ctx, QStringLiteral("Unable to create file %1 (%2)").arg(local, createError));

    CTransferThread* thread = nullptr;
    if (get)
        thread = new CDownloadThread;
    else
        thread = new CUploadThread;
    thread->SetDeviceDefaults(address->Host(), *code);
    thread->SetPort(port);
    thread->SetRemotePath(positional[1]);
    thread->SetLocalPath(viaPartial ? partial.Path() : local);

    ProgressPrinter printer;
    QObject::connect(thread, &CTransferThread::ProgressStatus, thread,
                     [&printer](const QString& text) { printer.Status(text); }, Qt::DirectConnection);
    QObject::connect(thread, &CTransferThread::ProgressDetail, thread,
                     [&printer](const QString& text) {
                         if (!text.isEmpty())
                             printer.Status(text);
                     },
                     Qt::DirectConnection);
    thread->start();
    thread->wait();
    printer.Flush();
    const QString message = thread->TransferMessage();
    const int failed = thread->ErrorFlag();
    thread->FinishTransfer(); // deletes the thread object
    if (failed)
        return Fail(ctx, message);
    QString replaceError;
    if (viaPartial && !partial.Replace(&replaceError))
        return Fail(ctx, QStringLiteral("Unable to create file %1 (%2)").arg(local, replaceError));
    ctx.out << message << "\n";
    return ExitOk;
}
