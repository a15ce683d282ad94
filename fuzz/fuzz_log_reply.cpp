// Fuzz target: the log walks' handling of device replies. The first input byte picks the
// event, audit or transaction log; the remaining lines are the device's replies (see
// FuzzReplyLink.h) after a contact that the device answers. Failed exchanges are answered
// Abort, so no entry is asked for twice. Besides the sanitizers' checks it asserts that the
// file holds exactly the lines the walk counted, each ended by CR LF, no more lines than
// accepted replies; that an event or audit walk asks for entries in strictly falling order
// and a transaction walk for each record at most once; and that a walk that failed before
// the file was chosen leaves no file.
#include "FuzzScratch.h"
#include "CquillTrakDoc.h"
#include "DeviceConnection.h"
#include "FuzzReplyLink.h"
#include "LogTransfer.h"
#include "../tests/support/SilentUserInterface.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QString path = FuzzScratchPath(QStringLiteral("log.txt"));
    QFile::remove(path);

    // The contact: identify, firmware checksum (unknown is fine), probe accepted.
    QByteArray script = QByteArrayLiteral("PV SY 111 1\nGP 0\nPC SY 111 1\n");
    script.append(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    FuzzReplies replies(reinterpret_cast<const uint8_t*>(script.constData()), size_t(script.size()));
    SilentUserInterface ui;
    ui.answer = UserInterface::Abort;
    CquillTrakDoc doc;
    DeviceConnection connection(doc, ui);
    connection.SetLinkFactory([&replies]() { return std::make_unique<FuzzReplyLink>(replies); });
    if (connection.Connect(true) != CquillTrakDoc::Online)
        std::abort();
    const int acceptedBefore = replies.accepted;
    const size_t sentBefore = replies.sent.size();

    const auto log = LogTransfer::Log(data[0] % 3);
    LogTransfer transfer(connection);
    transfer.SetFilePath(path);
    const LogTransfer::Outcome outcome = transfer.Run(log);
    if (outcome == LogTransfer::Outcome::Failed) {
        if (QFile::exists(path) || transfer.LinesWritten() != 0)
            std::abort();
        return 0;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray written = file.readAll();
    if (written.count('\n') != transfer.LinesWritten() || written.count("\r\n") != transfer.LinesWritten()
        || (!written.isEmpty() && !written.endsWith("\r\n")) || transfer.LinesWritten() > replies.accepted - acceptedBefore)
        std::abort();

    // The entry numbers asked for, in order.
    const QByteArray entry = log == LogTransfer::Log::Event ? "ER " : log == LogTransfer::Log::Audit ? "PR " : "TR ";
    std::set<long long> seen;
    long long previous = -1;
    for (size_t i = sentBefore; i < replies.sent.size(); ++i) {
        const QByteArray& command = replies.sent[i];
        if (!command.startsWith(entry))
            continue;
        const long long n = command.mid(3).toLongLong();
        if (log == LogTransfer::Log::Transaction ? !seen.insert(n).second : (previous >= 0 && n >= previous))
            std::abort();
        previous = n;
    }
    return 0;
}
