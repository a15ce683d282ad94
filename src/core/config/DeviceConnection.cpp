// Contacting, identifying and probing the device (see DeviceConnection.h).
#include "DeviceConnection.h"

#include "BackgroundContact.h"
#include "CommStatusText.h"
#include "ConnectionStateText.h"
#include "CquillTrakDoc.h"
#include "FirmwareTable.h"
#include "MakeProtocol.h"
#include "UserInterface.h"
#include "WaitCursor.h"
#include "history/ChangeRecorder.h"

#include <QFutureWatcher>
#include <cmath>

namespace {

constexpr int kRevisionOffset = 3;
constexpr float kApplicationRevision = 0.1f;

const QString kContacting = QStringLiteral("Attempting to contact Corvantix.net Liquid ...");
const QString kWaiting = QStringLiteral("Attempting to contact Corvantix.net Liquid - waiting for reply...");
const QString kProbing = QStringLiteral("Testing for Program mode access...");
const QString kReady = QStringLiteral("Ready");

} // namespace

DeviceConnection::DeviceConnection(CquillTrakDoc& doc, UserInterface& ui)
    : m_doc(doc)
    , m_ui(ui)
{
    m_doc.SetConnectHook([this](CquillTrakDoc&) {
        // A new or freshly loaded document reaches its device through its own settings.
        FinishContact();
        m_link.reset();
        Connect(true);
    });
    m_doc.SetLogOffHook([this](CquillTrakDoc&) { LogOff(); });
}

DeviceConnection::~DeviceConnection()
{
    m_doc.SetConnectHook(nullptr);
    m_doc.SetLogOffHook(nullptr);
    // A contact still running is left to end on its worker, which closes its port there.
    DropWatcher();
    if (m_background)
        m_background->Abandon();
}

DeviceConnection::LinkFactory DeviceConnection::BoundFactory() const
{
    if (m_factory)
        return m_factory;
    return [port = m_doc.port, address = m_doc.deviceAddress] { return MakeProtocol(port, address); };
}

DeviceContact DeviceConnection::MakeContact(bool probe) const
{
    DeviceContact::Plan plan;
    plan.queryRevision = m_doc.connectionState < CquillTrakDoc::ReadOnly;
    plan.probe = probe;
    plan.attempts = m_contactAttempts;
    return DeviceContact(BoundFactory(), plan);
}

void DeviceConnection::SetState(int state)
{
    // A device that no longer answers may be changed by others meanwhile: what the document
    // knew of it is forgotten.
    if (state < CquillTrakDoc::ReadOnly)
        m_doc.ForgetDevice();
    m_doc.connectionState = state;
    m_ui.SetStatusText(kStatePane, StateText());
    m_ui.SetStatusText(kPortPane, PortStatusText());
}

void DeviceConnection::ShowMessage(const QString& text)
{
    m_ui.SetStatusText(kMessagePane, text);
}

QString DeviceConnection::StateText() const
{
    if (Contacting())
        return ConnectingText();
    return ConnectionStateText(m_doc.connectionState);
}

QString DeviceConnection::FailureText() const
{
    if (Contacting() || m_doc.connectionState >= CquillTrakDoc::ReadOnly || m_doc.connectionState == CquillTrakDoc::StateNone)
        return QString();
    if (!m_link)
        return QStringLiteral("no link to the device could be made");
    const int status = m_link->Status();
    if (status == CommOk && m_link->Port().IsOpen())
        return QString(); // set offline by the user, or never contacted
    QString text = CommStatusText(status != CommOk ? status : CommIoError).trimmed();
    const QString port = m_link->Port().LastErrorText();
    if (!port.isEmpty())
        text += QStringLiteral(" (%1)").arg(port);
    return text;
}

QString DeviceConnection::PortStatusText() const
{
    if (!m_link)
        return Contacting() ? m_contactPortText : QString();
    return m_link->Port().StatusText(m_link->UnitAddress());
}

int DeviceConnection::Connect(bool probe)
{
    // The port may be the one a contact in the background holds: that one ends first.
    FinishContact();
    BackgroundContact::WaitForAll();
    WaitCursor wait(m_ui);
    ShowMessage(kContacting);
    DeviceContact contact = MakeContact(probe);
    // The contact's probe writes back the value the device reported: no change to record.
    if (m_link)
        m_link->SetObserver(nullptr);
    contact.Run(m_link, [this, &contact](DeviceContact::Step step) { ShowStep(contact, step, true); });
    WatchLink();
    return m_doc.connectionState;
}

void DeviceConnection::SetChangeRecorder(ChangeRecorder* recorder)
{
    m_recorder = recorder;
    WatchLink();
}

void DeviceConnection::WatchLink()
{
    if (m_link)
        m_link->SetObserver(m_recorder);
}

void DeviceConnection::ConnectInBackground(bool probe, std::function<void()> done)
{
    FinishContact();
    m_link.reset();
    m_contactPortText.clear();
    m_background = std::make_shared<BackgroundContact>(MakeContact(probe));
    m_backgroundDone = std::move(done);
    auto* watcher = new QFutureWatcher<void>();
    m_watcher = watcher;
    QObject::connect(watcher, &QFutureWatcher<void>::finished, watcher, [this] { FinishContact(); });
    ShowMessage(kContacting);
    m_ui.SetStatusText(kStatePane, StateText());
    m_ui.SetStatusText(kPortPane, PortStatusText());
    // The messages of each step are shown as the worker reaches it; the rest of the outcome
    // (states, notices, the link) once the contact has ended.
    watcher->setFuture(m_background->Start([this](DeviceContact::Step step, bool linked, const QString& portText) {
        if (step == DeviceContact::Step::LinkMade) {
            m_contactPortText = portText;
            m_ui.SetStatusText(kPortPane, PortStatusText());
        }
        const QString message = StepMessage(step, linked);
        if (!message.isEmpty())
            ShowMessage(message);
    }));
}

void DeviceConnection::DropWatcher()
{
    if (!m_watcher)
        return;
    // It may be delivering its signal right now: it goes once that has returned.
    m_watcher->disconnect();
    m_watcher->deleteLater();
    m_watcher = nullptr;
}

void DeviceConnection::FinishContact()
{
    if (!m_background)
        return;
    const std::shared_ptr<BackgroundContact> contact = std::move(m_background);
    m_background.reset();
    const std::function<void()> done = std::move(m_backgroundDone);
    m_backgroundDone = nullptr;
    DropWatcher();
    contact->Wait();
    m_link = contact->TakeLink();
    WatchLink();
    // The steps whose messages the worker's progress showed already are not told again.
    const size_t shown = contact->StopProgress();
    const std::vector<DeviceContact::Step>& steps = contact->Contact().Steps();
    for (size_t i = 0; i < steps.size(); ++i)
        ShowStep(contact->Contact(), steps[i], i >= shown);
    // The connecting text goes even when no step changed the state.
    m_ui.SetStatusText(kStatePane, StateText());
    m_ui.SetStatusText(kPortPane, PortStatusText());
    if (done)
        done();
}

QString DeviceConnection::StepMessage(DeviceContact::Step step, bool linked)
{
    switch (step) {
    case DeviceContact::Step::LinkMade: return linked ? kWaiting : kReady;
    case DeviceContact::Step::Identified: return kReady;
    case DeviceContact::Step::RevisionRead: break;
    case DeviceContact::Step::ProbeStarting: return kProbing;
    case DeviceContact::Step::Probed: return kReady;
    }
    return QString();
}

void DeviceConnection::ShowStep(const DeviceContact& contact, DeviceContact::Step step, bool withMessage)
{
    const QString message = withMessage ? StepMessage(step, m_link != nullptr) : QString();
    if (step != DeviceContact::Step::Probed && !message.isEmpty())
        ShowMessage(message);
    switch (step) {
    case DeviceContact::Step::LinkMade:
        if (!m_link)
            SetState(CquillTrakDoc::NoLink);
        break;
    case DeviceContact::Step::Identified:
        if (contact.IdentifyStatus() != CommOk)
            SetState(CquillTrakDoc::Offline);
        else if (m_doc.connectionState < CquillTrakDoc::ReadOnly)
            SetState(CquillTrakDoc::ReadOnly);
        break;
    case DeviceContact::Step::RevisionRead: {
        const float r = TakeRevision(contact.RevisionStatus(), contact.RevisionReply());
        if (r < 0) {
            m_ui.MessageBox(QStringLiteral("Quarrant Liquid does not recognize this revision of Corvantix.net Liquid. "
                                           "\nVerify Quarrant Liquid is the correct version (Check Help|About)"));
        } else if (std::fabs(r - kApplicationRevision) > 0.001f) {
            m_ui.MessageBox(QString::asprintf("The Corvantix.net Liquid online is an older revision (Rev %.2f). \nNot "
                                              "all Rev %.2f program codes may be supported.",
                                              double(r), double(kApplicationRevision)));
        }
        break;
    }
    case DeviceContact::Step::ProbeStarting:
        break;
    case DeviceContact::Step::Probed:
        m_probeStatus = contact.ProbeStatus();
        if (m_probeStatus == CommOk)
            SetState(CquillTrakDoc::Online);
        if (!message.isEmpty())
            ShowMessage(message);
        break;
    }
}

float DeviceConnection::QueryRevision()
{
    if (!m_link)
        return -1.0f;
    QByteArray reply;
    const int status = DeviceContact::Exchange(m_link, BoundFactory(), m_contactAttempts,
                                               DeviceContact::RevisionCommand(), reply);
    // A link made anew for a retry is watched as the old one was.
    WatchLink();
    return TakeRevision(status, reply);
}

float DeviceConnection::TakeRevision(int status, const QByteArray& reply)
{
    if (status != CommOk)
        return -1.0f;
    const float revision = FirmwareTable::Revision(FirmwareTable::ParseChecksum(reply.mid(kRevisionOffset)));
    if (revision < 0)
        return -1.0f;
    m_doc.deviceRevision = revision;
    m_doc.UpdateAllViews();
    return revision;
}

bool DeviceConnection::LinkLost() const
{
    return DeviceContact::LinkLost(m_link.get());
}

bool DeviceConnection::LogOff()
{
    // The log-off goes out even when the contact failed: a device whose reply was lost may
    // still be in program mode, and leaving it there is worse than one more time-out. Only a
    // command that did not go out at all has no reply to wait for. A connection that dropped
    // is made anew first: the device may well hear the new one.
    if (LinkLost())
        m_link.reset();
    Connect(false);
    if (!m_link || !m_link->Send("LO"))
        return false;
    QByteArray reply;
    return m_link->Receive(reply) == 0;
}

int DeviceConnection::RetryCommunications()
{
    FinishContact();
    SetState(CquillTrakDoc::Offline);
    return Connect(true);
}

void DeviceConnection::GoOffline()
{
    FinishContact();
    SetState(CquillTrakDoc::Offline);
}

int DeviceConnection::ApplyOptions(int port, uint32_t deviceAddress)
{
    FinishContact();
    m_doc.port = port;
    m_doc.deviceAddress = deviceAddress;
    m_doc.ForgetDevice(); // another device, perhaps
    m_link.reset();
    m_factory = nullptr;
    const int state = Connect(true);
    m_doc.SetModifiedFlag(true);
    return state;
}
