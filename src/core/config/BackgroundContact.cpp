// A device contact on a worker thread (see BackgroundContact.h).
#include "BackgroundContact.h"

#include <QCoreApplication>
#include <QPromise>
#include <QThread>
#include <atomic>
#include <vector>

namespace {

// A contact started and not yet reaped: its future, the thread that runs it and the flag the
// thread sets as its very last step.
struct RunningContact {
    QFuture<void> future;
    std::unique_ptr<QThread> thread;
    std::shared_ptr<std::atomic<bool>> done;
};

// The contacts started and not yet seen finished. Connections on several threads (a fleet
// run) all pass WaitForAll, so the list has its own lock.
std::mutex& RunningMutex()
{
    static std::mutex m;
    return m;
}

std::vector<RunningContact>& Running()
{
    static std::vector<RunningContact> running;
    return running;
}

// Deletes the threads whose contact has ended; called with RunningMutex held. A finished
// future means the contact is done, and wait() lets the thread leave its last frames before
// its object (which holds the worker's function) goes. The done flag is always set by then;
// reading it orders the worker's last writes before the deletion in a way the thread checker
// sees too, as it cannot see inside Qt's wait.
void ReapFinished()
{
    std::erase_if(Running(), [](RunningContact& r) {
        if (!r.future.isFinished())
            return false;
        r.thread->wait();
        const bool done = r.done->load(std::memory_order_acquire);
        Q_ASSERT(done);
        return true;
    });
}

} // namespace

BackgroundContact::BackgroundContact(DeviceContact contact)
    : m_contact(std::move(contact))
{
}

BackgroundContact::~BackgroundContact() = default;

QFuture<void> BackgroundContact::Start(ProgressHandler progress)
{
    m_home = QThread::currentThread();
    m_progress = std::move(progress);
    m_reporting = m_progress != nullptr && QCoreApplication::instance() != nullptr;
    auto promise = std::make_shared<QPromise<void>>();
    m_future = promise->future();
    promise->start();
    // A thread of its own rather than a pooled one: a contact is rare and long, and starting a
    // thread orders everything set up here before the worker's first step, which a pool's
    // internal queue does not show to the thread checker.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<QThread> thread(QThread::create([self = shared_from_this(), promise, done]() mutable {
        self->Run();
        self.reset();
        promise->finish();
        done->store(true, std::memory_order_release);
    }));
    thread->setObjectName(QStringLiteral("device contact"));
    {
        std::lock_guard<std::mutex> lock(RunningMutex());
        ReapFinished();
        thread->start();
        Running().push_back({m_future, std::move(thread), std::move(done)});
    }
    // No contact outlives the application object: its destruction waits for every one. An
    // application object runs its routines once and drops them, so the routine is put back
    // (once) for whichever application object comes next.
    qRemovePostRoutine(&BackgroundContact::WaitForAll);
    qAddPostRoutine(&BackgroundContact::WaitForAll);
    return m_future;
}

void BackgroundContact::Run()
{
    std::unique_ptr<VandtProtocol> link;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_abandoned)
            return;
    }
    std::function<void(DeviceContact::Step)> onStep;
    if (m_reporting) {
        onStep = [this, &link](DeviceContact::Step step) {
            const QString portText = link ? link->Port().StatusText(link->UnitAddress()) : QString();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_abandoned)
                    return;
                m_reports.push_back({step, link != nullptr, portText});
            }
            // The application object outlives every contact (it waits for them all), and the
            // starting thread is the one that runs its event loop.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [weak = weak_from_this()] {
                    if (const std::shared_ptr<BackgroundContact> self = weak.lock())
                        self->DeliverProgress();
                },
                Qt::QueuedConnection);
        };
    }
    m_contact.Run(link, onStep);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_abandoned) {
        // Closed here, on the thread its port belongs to.
        link.reset();
        return;
    }
    if (link)
        link->Port().MoveToThread(m_home);
    m_link = std::move(link);
    m_handedOver = true;
}

void BackgroundContact::DeliverProgress()
{
    std::vector<Report> reports;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        reports.swap(m_reports);
    }
    for (const Report& r : reports) {
        if (!m_progress)
            return;
        ++m_delivered;
        m_progress(r.step, r.linked, r.portText);
    }
}

size_t BackgroundContact::StopProgress()
{
    m_progress = nullptr;
    return m_delivered;
}

void BackgroundContact::Wait()
{
    m_future.waitForFinished();
}

std::unique_ptr<VandtProtocol> BackgroundContact::TakeLink()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handedOver ? std::move(m_link) : nullptr;
}

void BackgroundContact::Abandon()
{
    std::unique_ptr<VandtProtocol> link;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_abandoned = true;
        m_progress = nullptr;
        if (m_handedOver)
            link = std::move(m_link);
    }
    // A link already handed over belongs to this thread and is closed here.
}

void BackgroundContact::WaitForAll()
{
    std::vector<QFuture<void>> running;
    {
        std::lock_guard<std::mutex> lock(RunningMutex());
        for (const RunningContact& r : Running())
            running.push_back(r.future);
    }
    for (QFuture<void>& f : running)
        f.waitForFinished();
    std::lock_guard<std::mutex> lock(RunningMutex());
    ReapFinished();
}
