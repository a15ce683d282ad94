// Moves one definition image (report, display, translation, equation set) to or from a
// device's FTP server with the transfer threads: user "Quarrant" with the access code as
// password, 3000 ms time-outs, 3 connection attempts 3 seconds apart. While the thread runs,
// each status word is shown in the status pane as "<kind> transfer status: <word>" (kind such
// as "report file"); at the end the thread's error flag and message are kept and the thread
// object is ended and deleted here, never by the caller.
//
// Two ways to run: Start returns at once and Finished arrives later through the owner's event
// loop (the editors); Run waits on the calling thread for the end, showing the status words
// as they come, and needs no event loop (the command-line tool and tests). One transfer at a
// time per object; destroying the object cancels a running transfer and waits for its end.
#pragma once

// Complete for the meta-object code of the signal that hands the thread on.
#include "CTransferThread.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class UserInterface;

class DefinitionTransfer : public QObject {
    Q_OBJECT

public:
    enum class Direction { Upload, Download };

    struct Request {
        QString host;        // dotted IPv4 text
        quint16 ftpPort = 0; // 0: setting "Network/FtpPort", else 21
        QString accessCode;
        QString remotePath;  // e.g. "CONFIG/TRANSRPT.CFG"
        QString localPath;
        QString statusName;  // e.g. "report file"
        qint64 expectedSize = 0; // downloads: bytes expected, for the progress display
    };

    explicit DefinitionTransfer(UserInterface& ui, QObject* parent = nullptr);
    ~DefinitionTransfer() override;

    // Starts the thread; false when a transfer is already running.
    bool Start(Direction direction, const Request& request);
    // Runs the transfer to its end; true when it succeeded (not failed, not cancelled).
    bool Run(Direction direction, const Request& request);

    bool IsRunning() const { return m_thread != nullptr; }
    void Cancel();
    // Asked each time a synchronous run looks at its thread; true cancels the transfer (the
    // Cancel of a progress window that the caller keeps up while Run waits).
    using CancelCheck = std::function<bool()>;
    void SetCancelCheck(CancelCheck check) { m_cancelCheck = std::move(check); }

    // The result of the last transfer.
    bool Failed() const { return m_failed; }
    bool Cancelled() const { return m_cancelled; }
    QString Message() const { return m_message; }

    // "%s transfer status: %s".
    static QString StatusText(const QString& statusName, const QString& word);

signals:
    // The thread exists and has not started: connect its progress signals now.
    void ThreadCreated(CTransferThread* thread);
    void Status(const QString& text);
    // The transfer has ended and its thread is gone.
    void Finished(bool failed, const QString& message);

private:
    CTransferThread* CreateThread(Direction direction, const Request& request);
    void ShowStatus(const QString& word);
    void End();

    UserInterface& m_ui;
    CTransferThread* m_thread = nullptr;
    QString m_statusName;
    bool m_failed = false;
    bool m_cancelled = false;
    QString m_message;
    CancelCheck m_cancelCheck;
    // Status words a synchronous run receives on the worker thread.
    QMutex m_wordsMutex;
    QStringList m_words;
};
