// Waiting for a transfer thread while the user interface keeps working.
#include "TransferRun.h"

#include "CTransferThread.h"
#include "UserInterface.h"

#include <QMutex>
#include <QStringList>

namespace {

constexpr int kStatusPane = 2;
constexpr int kPumpIntervalMs = 20;

// Status words handed from the worker thread to the waiting one.
class StatusQueue {
public:
    void Push(const QString& word)
    {
        QMutexLocker lock(&m_mutex);
        m_words.append(word);
    }
    QStringList Take()
    {
        QMutexLocker lock(&m_mutex);
        QStringList words;
        words.swap(m_words);
        return words;
    }

private:
    QMutex m_mutex;
    QStringList m_words;
};

} // namespace

TransferRun::TransferRun(UserInterface& ui, QString what)
    : m_ui(ui)
    , m_what(std::move(what))
{
}

TransferRun::Result TransferRun::Run(CTransferThread* thread)
{
    StatusQueue queue;
    QObject::connect(thread, &CTransferThread::StatusWord, thread,
                     [&queue](CTransferThread*, const QString& word) { queue.Push(word); }, Qt::DirectConnection);
    if (m_hook)
        m_hook(thread);
    auto showWords = [&] {
        for (const QString& word : queue.Take())
            m_ui.SetStatusText(kStatusPane, QStringLiteral("%1 transfer status: %2").arg(m_what, word));
    };
    thread->start();
    while (!thread->wait(kPumpIntervalMs)) {
        showWords();
        m_ui.Pump();
    }
    showWords();
    m_ui.Pump(); // delivers what the thread posted last (its progress dialog's closing)
    Result result{thread->ErrorFlag() != 0, thread->IsCancelled(), thread->TransferMessage()};
    thread->FinishTransfer(); // deletes the thread object
    return result;
}
