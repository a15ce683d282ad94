// A configuration document's connection to its device. Owns the document's link (the protocol
// object, which owns its port), contacts and identifies the device, probes program-mode
// access, and keeps the document's connection state and device revision. Attaching to a
// document installs Connect (with the probe) as its File New / file-loading step and LogOff as
// its after-save step; the destructor removes both, so a document never calls into a
// connection that is gone.
//
// Invariants: the document's connection state changes here only (Connect, Go Offline, Retry
// Communications); every change of state is shown in the status panes at once. Every exchange
// runs on the calling thread with the wait cursor and blocks for at most the port's time-outs,
// except a contact started with ConnectInBackground: its exchanges run on a worker thread and
// its messages are shown as it goes (from the worker's progress), the rest of its outcome
// afterwards with the same states and notices in the same order. While it runs the connection has no link; anything that needs the link (Connect,
// LogOff, the commands) first waits for it to end, so a port is never used by two threads.
#pragma once

#include "DeviceContact.h"
#include "VandtProtocol.h"

#include <QString>
#include <functional>
#include <memory>

class BackgroundContact;
class ChangeRecorder;
class CquillTrakDoc;
class QObject;
class UserInterface;

class DeviceConnection {
public:
    // Status-bar panes (UserInterface::SetStatusText).
    static constexpr int kStatePane = 0;
    static constexpr int kPortPane = 1;
    static constexpr int kMessagePane = 2;

    // Makes a link; nullptr means no protocol could be made. A contact in the background
    // calls it on its worker thread, so it must not reach into the document or the views.
    using LinkFactory = DeviceContact::LinkFactory;

    // The state pane's text while a contact runs in the background.
    static QString ConnectingText() { return QStringLiteral(" Connecting... "); }

    DeviceConnection(CquillTrakDoc& doc, UserInterface& ui);
    ~DeviceConnection();
    DeviceConnection(const DeviceConnection&) = delete;
    DeviceConnection& operator=(const DeviceConnection&) = delete;

    // Contacts the device and returns the new connection state. With probe, also tests for
    // program-mode access by writing program code 111 of "SY" back with its own value.
    int Connect(bool probe);
    // Connect on a worker thread: drops the link, shows the first message and the connecting
    // state, and returns at once. When the contact has ended (or FinishContact is called) its
    // outcome is shown exactly as Connect shows it, then done runs. Must be called on a thread
    // with an event loop, which delivers the end of the contact.
    void ConnectInBackground(bool probe, std::function<void()> done);
    // True while a contact started by ConnectInBackground has not been shown yet.
    bool Contacting() const { return m_background != nullptr; }
    // Waits for a contact in the background to end and shows its outcome now.
    void FinishContact();
    // The device's firmware revision from its "GP" checksum, or -1 when the exchange fails or
    // the checksum is not a known release (the stored revision then stays as it was).
    float QueryRevision();
    // Logs the device out of program mode ("LO") after contacting it; true when the device
    // accepted it. Nothing is sent when the device does not answer the contact.
    bool LogOff();

    // Retry Communications: Offline first (so the device is identified again), then Connect
    // with the probe.
    int RetryCommunications();
    // Go Offline: the state becomes Offline; the link stays and nothing is sent.
    void GoOffline();
    // Options for this device, confirmed: stores the new port and device address, drops the
    // link, connects with the probe and marks the document modified.
    int ApplyOptions(int port, uint32_t deviceAddress);

    // The link, or nullptr (always while contacting). Reading, dumping, logs and the terminal
    // use it directly.
    VandtProtocol* Link() const { return m_link.get(); }
    // Drops the link; the next Connect makes a new one.
    void DropLink() { m_link.reset(); }
    // Whether there is no usable link: none, a port that is not open, or a connection that
    // dropped (the last exchange ended with an I/O error: the peer closed it, the line went).
    bool LinkLost() const;
    // Replaces how links are made (default: MakeProtocol from the document's port and device
    // address). The command-line tool reaches devices by path or by a TCP port of its own;
    // tests shorten time-outs. ApplyOptions returns to the default.
    void SetLinkFactory(LinkFactory factory) { m_factory = std::move(factory); }
    // How often the contact's exchanges (identify, revision, program-mode probe) are tried
    // when a reply is lost or the link dropped; a refusal is an answer and is never retried.
    // 1 (the default) tries once, as the desktop does; a link that dropped is made anew.
    void SetContactAttempts(int attempts) { m_contactAttempts = attempts < 1 ? 1 : attempts; }
    // The status of the last program-mode probe: 0 accepted, 8 refused (the device is read
    // only), another failure status when its reply was lost; -1 when none was sent.
    int ProbeStatus() const { return m_probeStatus; }

    // The texts of the status-bar panes: the state text, and the port's StatusText for the
    // link's unit address (empty without a link).
    QString StateText() const;
    QString PortStatusText() const;
    // Why the device does not answer, as the port tells it ("Connection refused", a time-out),
    // while the state is below ReadOnly after a contact that failed; empty otherwise (also
    // after Go Offline, where nothing failed).
    QString FailureText() const;

    // Where the commands that change the device are recorded (not owned); nullptr: nowhere.
    // The recorder watches the link (and every link made anew after it) until it is taken off
    // again; the contact's own exchanges (its program-mode probe writes a value back unchanged)
    // go out unwatched.
    void SetChangeRecorder(ChangeRecorder* recorder);
    ChangeRecorder* Recorder() const { return m_recorder; }

    CquillTrakDoc& Document() const { return m_doc; }
    UserInterface& Ui() const { return m_ui; }

    // The program-mode probe built from the identify reply (DeviceContact::ProbeCommand).
    static QByteArray ProbeCommand(const QByteArray& identifyReply)
    {
        return DeviceContact::ProbeCommand(identifyReply);
    }

private:
    void SetState(int state);
    void ShowMessage(const QString& text);
    // How links are made, bound to the document's settings as they are now.
    LinkFactory BoundFactory() const;
    DeviceContact MakeContact(bool probe) const;
    // What the user sees of one step of a contact; the same for both ways of contacting.
    // withMessage false: the step's message was shown already, as the contact went.
    void ShowStep(const DeviceContact& contact, DeviceContact::Step step, bool withMessage);
    // The message pane's text for a step (empty: the step shows none).
    static QString StepMessage(DeviceContact::Step step, bool linked);
    // The revision from a "GP" exchange's outcome (see QueryRevision), stored in the document.
    float TakeRevision(int status, const QByteArray& reply);
    void DropWatcher();
    // Puts the recorder (or none) on the link as its observer.
    void WatchLink();

    CquillTrakDoc& m_doc;
    UserInterface& m_ui;
    std::unique_ptr<VandtProtocol> m_link;
    LinkFactory m_factory;
    int m_contactAttempts = 1;
    int m_probeStatus = -1;
    std::shared_ptr<BackgroundContact> m_background;
    QObject* m_watcher = nullptr; // delivers the end of the background contact
    std::function<void()> m_backgroundDone;
    QString m_contactPortText; // the port pane while a contact runs in the background
    ChangeRecorder* m_recorder = nullptr;
};
