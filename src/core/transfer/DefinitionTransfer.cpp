// Definition image transfers over the transfer threads (see DefinitionTransfer.h).
#include "DefinitionTransfer.h"

#include "CDownloadThread.h"
#include "CUploadThread.h"
#include "UserInterface.h"

#include <QMutexLocker>
#include <QThread>

namespace {

// Status-pane index of the message pane.
constexpr int kMessagePane = 2;
// How often a synchronous run looks at the thread while it waits.
constexpr int kPollMs = 20;

} // namespace

// Holds a reference to the user interface, so the UserInterface must outlive this object:
// ShowStatus and Run's pumping both use it.
DefinitionTransfer::DefinitionTransfer(UserInterface& ui, QObject* parent) : QObject(parent), m_ui(ui) {}

DefinitionTransfer::~DefinitionTransfer()
{
    if (m_thread) {
        // Disconnecting first keeps a queued finish or status signal from reaching End or
        // ShowStatus on an object being destroyed; FinishTransfer then cancels, waits for the
        // thread and deletes it.
        m_thread->disconnect(this);
        m_thread->FinishTransfer();
        m_thread = nullptr;
    }
}

QString DefinitionTransfer::StatusText(const QString& statusName, const QString& word)
{
    return QStringLiteral("%1 transfer status: %2").arg(statusName, word);
}

CTransferThread* DefinitionTransfer::CreateThread(Direction direction, const Request& request)
{
    CTransferThread* thread = nullptr;
    if (direction == Direction::Download) {
        auto* down = new CDownloadThread;
        down->SetExpectedSize(request.expectedSize);
        thread = down;
    } else {
        thread = new CUploadThread;
    }
    thread->SetDeviceDefaults(request.host, request.accessCode);
    thread->SetPort(request.ftpPort);
    thread->SetRemotePath(request.remotePath);
    thread->SetLocalPath(request.localPath);
    // The previous result is cleared here, so Failed, Cancelled and Message describe only the
    // transfer being created.
    m_statusName = request.statusName;
    m_failed = false;
    m_cancelled = false;
    m_message.clear();
    return thread;
}

void DefinitionTransfer::ShowStatus(const QString& word)
{
    const QString text = StatusText(m_statusName, word);
    m_ui.SetStatusText(kMessagePane, text);
    emit Status(text);
}

void DefinitionTransfer::End()
{
    CTransferThread* thread = m_thread;
    // m_thread is cleared before Finished is emitted, so IsRunning is false and a slot on Finished
    // may start the next transfer.
    m_thread = nullptr;
    m_message = thread->TransferMessage();
    m_failed = thread->ErrorFlag() != 0;
    // Failure wins over cancel: the thread's error flag stays 0 for a cancelled transfer, so
    // cancelled is true only when the flag is 0 and the cancel event was set.
    m_cancelled = thread->IsCancelled() && !m_failed;
    thread->disconnect(this);
    thread->FinishTransfer(); // deletes the thread object
    emit Finished(m_failed, m_message);
}

bool DefinitionTransfer::Start(Direction direction, const Request& request)
{
    // One transfer per object: a second Start or Run while a thread exists is refused.
    if (m_thread)
        return false;
    m_thread = CreateThread(direction, request);
    // Queued to this object's thread: the worker's signals arrive as posted messages.
    connect(m_thread, &CTransferThread::StatusWord, this,
            [this](CTransferThread*, const QString& word) { ShowStatus(word); });
    // Exactly one of the two casts succeeds, so End is connected to the finish signal of the
    // direction CreateThread made.
    if (auto* down = qobject_cast<CDownloadThread*>(m_thread))
        connect(down, &CDownloadThread::DownloadFinished, this, [this](CDownloadThread*) { End(); });
    if (auto* up = qobject_cast<CUploadThread*>(m_thread))
        connect(up, &CUploadThread::UploadFinished, this, [this](CUploadThread*, int) { End(); });
    // Emitted before start(), so anything the receiver connects to the progress signals is in
    // place before the worker can emit.
    emit ThreadCreated(m_thread);
    m_thread->start();
    return true;
}

bool DefinitionTransfer::Run(Direction direction, const Request& request)
{
    if (m_thread)
        return false;
    m_thread = CreateThread(direction, request);
    // Taken on the worker thread, shown from this one.
    connect(m_thread, &CTransferThread::StatusWord, m_thread,
            [this](CTransferThread*, const QString& word) {
                // The lambda runs on the worker thread, and the calling thread may have no event
                // loop to deliver queued signals, so words are handed over through this
                // mutex-guarded list.
                QMutexLocker lock(&m_wordsMutex);
                m_words << word;
            },
            Qt::DirectConnection);
    emit ThreadCreated(m_thread);
    m_thread->start();
    auto showWords = [this]() {
        QStringList words;
        {
            QMutexLocker lock(&m_wordsMutex);
            words.swap(m_words);
        }
        for (const QString& word : words)
            ShowStatus(word);
    };
    // Polls every 20 ms until the finished event is set: shows the words collected so far, pumps
    // the user interface and asks the cancel check.
    while (!m_thread->WaitTransferFinished(kPollMs)) {
        showWords();
        m_ui.Pump();
        if (m_cancelCheck && m_cancelCheck())
            m_thread->Cancel();
    }
    // wait() lets run() return after it set the finished event, and the showWords that follows
    // picks up any word emitted after the last poll.
    m_thread->wait();
    showWords();
    // The direction's finish signal is not connected in Run, so End, which reads the result,
    // deletes the thread and emits Finished, runs only here.
    End();
    return !m_failed && !m_cancelled;
}

void DefinitionTransfer::Cancel()
{
    // Only sets the thread's cancel event; the result then comes through Finished or Run's return
    // value.
    if (m_thread)
        m_thread->Cancel();
}
