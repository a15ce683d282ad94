// A device contact on a worker thread (see BackgroundContact.h).
#include "BackgroundContact.h"

#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <vector>

namespace {

// The futures of the contacts started and not yet seen finished. Connections on several
// threads (a fleet run) all pass WaitForAll, so the list has its own lock.
std::mutex& RunningMutex()
{
    static std::mutex m;
    return m;
}

std::vector<QFuture<void>>& Running()
{
    static std::vector<QFuture<void>> running;
    return running;
}

} // namespace

BackgroundContact::BackgroundContact(DeviceContact contact)
    : m_contact(std::move(contact))
{
}

BackgroundContact::~BackgroundContact() = default;

QFuture<void> BackgroundContact::Start()
{
    m_home = QThread::currentThread();
    auto promise = std::make_shared<QPromise<void>>();
    m_future = promise->future();
    {
        std::lock_guard<std::mutex> lock(RunningMutex());
        std::vector<QFuture<void>>& running = Running();
        std::erase_if(running, [](const QFuture<void>& f) { return f.isFinished(); });
        running.push_back(m_future);
    }
    promise->start();
    QThreadPool::globalInstance()->start([self = shared_from_this(), promise] {
        self->Run();
        promise->finish();
    });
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
    m_contact.Run(link, nullptr);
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
        running = Running();
    }
    for (QFuture<void>& f : running)
        f.waitForFinished();
    std::lock_guard<std::mutex> lock(RunningMutex());
    std::erase_if(Running(), [](const QFuture<void>& f) { return f.isFinished(); });
}
