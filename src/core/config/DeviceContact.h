// The exchanges of contacting a device, apart from the user interface and the document: makes
// the link when there is none (or it is not open), identifies the device, reads its firmware
// checksum and tests for program-mode access, each exchange tried up to the plan's attempts.
//
// Invariants: Run blocks on the calling thread and touches nothing but the link it is given
// and the factory, so a contact can run on a worker thread while the desktop stays free. Each
// step is recorded as it ends and handed to the step handler, so the same steps can be shown
// to the user at once (a contact on the user's thread) or later in the same order.
#pragma once

#include "VandtProtocol.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <vector>

class DeviceContact {
public:
    // Makes a new link; nullptr means no protocol could be made.
    using LinkFactory = std::function<std::unique_ptr<VandtProtocol>()>;

    enum class Step {
        LinkMade,      // the link is there, or could not be made (the contact ends)
        Identified,    // the identify exchange ended; a failure ends the contact
        RevisionRead,  // the firmware checksum exchange ended
        ProbeStarting, // the program-mode test is about to go out
        Probed,        // the program-mode test ended (or there was nothing to send)
    };

    struct Plan {
        bool queryRevision = false;
        bool probe = false;
        int attempts = 1;
    };

    DeviceContact(LinkFactory factory, Plan plan);

    // Runs the contact on link, made first when it is null or not open. onStep may be empty.
    void Run(std::unique_ptr<VandtProtocol>& link, const std::function<void(Step)>& onStep);

    // One exchange, tried up to attempts times when the reply is lost or the link dropped (a
    // link that dropped is made anew); a refusal is an answer and is never retried. Returns the
    // reply's status; without a link, 6.
    static int Exchange(std::unique_ptr<VandtProtocol>& link, const LinkFactory& factory, int attempts,
                        const QByteArray& command, QByteArray& reply);

    // Whether a link is no longer usable: none, a port that is not open, or a connection that
    // dropped (its last exchange ended with an I/O error: the peer closed it, the line went).
    static bool LinkLost(const VandtProtocol* link);

    // The program-mode probe built from the identify reply: the echo "PV SY 111 " with its
    // second character changed to "C", followed by the first character of the value. Empty
    // (no probe is sent) when the reply does not start with that echo or carries no value
    // character there, so a probe never writes a value that the device did not report.
    static QByteArray ProbeCommand(const QByteArray& identifyReply);
    static QByteArray IdentifyCommand() { return QByteArrayLiteral("PV SY 111"); }
    static QByteArray RevisionCommand() { return QByteArrayLiteral("GP"); }

    const std::vector<Step>& Steps() const { return m_steps; }
    int IdentifyStatus() const { return m_identifyStatus; }
    int RevisionStatus() const { return m_revisionStatus; }
    QByteArray RevisionReply() const { return m_revisionReply; }
    // 0 accepted, 8 refused, another failure status, or -1 when no probe was sent.
    int ProbeStatus() const { return m_probeStatus; }

private:
    void Reached(Step step, const std::function<void(Step)>& onStep);

    LinkFactory m_factory;
    Plan m_plan;
    std::vector<Step> m_steps;
    int m_identifyStatus = -1;
    QByteArray m_identifyReply;
    int m_revisionStatus = -1;
    QByteArray m_revisionReply;
    int m_probeStatus = -1;
};
