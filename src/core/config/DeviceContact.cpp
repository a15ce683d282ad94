// Contacting a device without the user interface (see DeviceContact.h).
#include "DeviceContact.h"

#include "CommStatusText.h"

namespace {

// The identify reply's echo; the value starts right after it.
const char kIdentifyEcho[] = "PV SY 111 ";
// The value's first character sits right after the 10-character echo, so ProbeCommand needs a
// reply of at least 11 characters.
constexpr int kIdentifyValueOffset = 10;

} // namespace

DeviceContact::DeviceContact(LinkFactory factory, Plan plan)
    : m_factory(std::move(factory))
    , m_plan(plan)
{
    // A plan asking for 0 or fewer attempts still sends each of its exchanges once.
    if (m_plan.attempts < 1)
        m_plan.attempts = 1;
}

void DeviceContact::Reached(Step step, const std::function<void(Step)>& onStep)
{
    // The step is recorded before the handler runs, so Steps() already holds it when the handler
    // looks.
    m_steps.push_back(step);
    if (onStep)
        onStep(step);
}

void DeviceContact::Run(std::unique_ptr<VandtProtocol>& link, const std::function<void(Step)>& onStep)
{
    // An existing link whose port is closed is thrown away too; without a factory the link stays
    // null and the contact ends right after LinkMade.
    if (!link || !link->Port().IsOpen()) {
        link.reset();
        if (m_factory)
            link = m_factory();
    }
    // LinkMade is reached even when no link could be made, so the steps always show where the
    // contact ended.
    Reached(Step::LinkMade, onStep);
    if (!link)
        return;

    m_identifyStatus = Exchange(link, m_factory, m_plan.attempts, IdentifyCommand(), m_identifyReply);
    Reached(Step::Identified, onStep);
    // A failed identify ends the contact: the revision and the probe are not asked, and the probe
    // would need the identify reply anyway.
    if (m_identifyStatus != CommOk)
        return;

    if (m_plan.queryRevision) {
        m_revisionStatus = Exchange(link, m_factory, m_plan.attempts, RevisionCommand(), m_revisionReply);
        Reached(Step::RevisionRead, onStep);
    }

    if (m_plan.probe) {
        Reached(Step::ProbeStarting, onStep);
        const QByteArray command = ProbeCommand(m_identifyReply);
        QByteArray reply;
        // When the reply gives no probe, nothing is sent and the status stays -1, but Probed is
        // still reached.
        m_probeStatus = command.isEmpty() ? -1 : Exchange(link, m_factory, m_plan.attempts, command, reply);
        Reached(Step::Probed, onStep);
    }
}

bool DeviceContact::LinkLost(const VandtProtocol* link)
{
    return !link || !link->Port().IsOpen() || link->Status() == CommIoError;
}

int DeviceContact::Exchange(std::unique_ptr<VandtProtocol>& link, const LinkFactory& factory, int attempts,
                            const QByteArray& command, QByteArray& reply)
{
    // With attempts of 0 or less the loop never runs, nothing is sent and the result is
    // CommIoError.
    int status = CommIoError;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // A link whose connection dropped is made anew before the next attempt; so is one
        // whose last attempt failed on the line (the port may not have noticed the drop yet).
        if (attempt > 0 && (LinkLost(link.get()) || status == CommIoError)) {
            link.reset();
            if (factory)
                link = factory();
        }
        if (!link)
            return CommIoError;
        if (!link->Send(command)) {
            // A failed send that still reports Ok or Rejected counts as an I/O error, so an unsent
            // command is never read as answered and the next attempt makes the link anew.
            status = link->Status() == CommOk || link->Status() == CommRejected ? CommIoError : link->Status();
            continue;
        }
        status = link->Receive(reply);
        // Only an answer (accepted or refused) ends the loop early; any other status goes on to
        // the next attempt.
        if (status == CommOk || status == CommRejected)
            return status;
    }
    return status;
}

QByteArray DeviceContact::ProbeCommand(const QByteArray& identifyReply)
{
    // For example, the reply "PV SY 111 7" gives the probe "PC SY 111 7"; "PV SY 111 " followed by
    // a space or nothing gives none.
    if (identifyReply.size() <= kIdentifyValueOffset || !identifyReply.startsWith(kIdentifyEcho)
        || identifyReply[kIdentifyValueOffset] == ' ')
        return QByteArray();
    QByteArray probe = identifyReply.left(kIdentifyValueOffset + 1);
    probe[1] = 'C';
    return probe;
}
