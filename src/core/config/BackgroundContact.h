// One device contact run on a worker thread of its own, so the thread that starts it (the
// desktop's) keeps serving its events. The worker makes a new link, runs the DeviceContact on
// it and, when done, hands the link's port over to the starting thread, so the link is used
// afterwards exactly as one made there.
//
// As each step of the contact ends, the worker may report it to the starting thread (the
// desktop shows the contact's messages as it goes): the reports arrive there in order, through
// its event loop, each at most once, and none after StopProgress or Abandon.
//
// Invariants: the link is only ever touched by the thread its port belongs to: the worker
// until the hand-over, the starting thread after it. An abandoned contact (its owner went
// away) is finished and its link closed by whichever thread holds the link at that moment; it
// never reaches anyone. Every contact's thread is waited for when the application object is
// destroyed (and by WaitForAll), so no contact outlives it. Start, Wait, TakeLink and Abandon
// are called on the starting thread only; WaitForAll on any thread.
#pragma once

#include "DeviceContact.h"

#include <QFuture>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

class BackgroundContact : public std::enable_shared_from_this<BackgroundContact> {
public:
    explicit BackgroundContact(DeviceContact contact);
    ~BackgroundContact();
    BackgroundContact(const BackgroundContact&) = delete;
    BackgroundContact& operator=(const BackgroundContact&) = delete;

    // A step of the contact that has ended, with the port's status text for the link's unit
    // address once a link is made (linked false: none could be made).
    using ProgressHandler = std::function<void(DeviceContact::Step step, bool linked, const QString& portText)>;

    // Starts the contact on its thread; the future finishes once the link has been handed over.
    // progress (may be empty) is told each step on the starting thread.
    QFuture<void> Start(ProgressHandler progress = {});
    // No more progress reports; returns how many steps were reported, in the order of
    // Contact().Steps().
    size_t StopProgress();
    // Blocks until the worker is done (at most the port's time-outs).
    void Wait();
    // The link after the contact ended (nullptr when none could be made).
    std::unique_ptr<VandtProtocol> TakeLink();
    // The owner goes away: the outcome is dropped and the link closed.
    void Abandon();

    const DeviceContact& Contact() const { return m_contact; }

    // Waits for every contact started in this process that has not finished yet, abandoned
    // ones included: a port must not be opened again while a worker may still hold it.
    static void WaitForAll();

private:
    struct Report {
        DeviceContact::Step step;
        bool linked;
        QString portText;
    };

    void Run();
    // Hands the reports the worker queued to the progress handler (starting thread).
    void DeliverProgress();

    DeviceContact m_contact;
    QThread* m_home = nullptr;
    QFuture<void> m_future;
    std::mutex m_mutex;
    std::unique_ptr<VandtProtocol> m_link; // guarded by m_mutex once started
    bool m_abandoned = false;
    bool m_handedOver = false;
    std::vector<Report> m_reports; // guarded by m_mutex: queued by the worker, not yet delivered
    bool m_reporting = false;      // set before the worker starts, read-only afterwards
    ProgressHandler m_progress;    // starting thread only
    size_t m_delivered = 0;        // starting thread only
};
