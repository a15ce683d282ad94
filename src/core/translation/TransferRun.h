// Runs one FTP transfer thread to its end for a command that waits for it: the thread's
// status words appear in the status pane as "<what> transfer status: <word>", the user
// interface is pumped while the thread works (so its progress dialog and Cancel stay alive),
// and the end report is collected before the thread object is deleted.
//
// Thread rules: the status words are emitted on the worker thread; they are queued under a
// lock and shown from the calling thread only, so the user interface is never touched from
// the worker.
#pragma once

#include <QString>
#include <functional>

class CTransferThread;
class UserInterface;

class TransferRun {
public:
    struct Result {
        bool failed = false;
        bool cancelled = false; // by the user; not a failure
        QString message;
    };
    // Called with the thread before it starts, e.g. to attach a progress dialog to it.
    using ThreadHook = std::function<void(CTransferThread*)>;

    TransferRun(UserInterface& ui, QString what);

    void SetThreadHook(ThreadHook hook) { m_hook = std::move(hook); }

    // Starts the thread, waits for its end and deletes it.
    Result Run(CTransferThread* thread);

private:
    UserInterface& m_ui;
    QString m_what;
    ThreadHook m_hook;
};
