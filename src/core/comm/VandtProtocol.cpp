// Rejection texts and the error box of a failed exchange.
#include "VandtProtocol.h"

#include "CommStatusText.h"
#include "RejectionTexts.h"

QString VandtProtocol::RejectionText() const
{
    return RejectionTextFor(m_rejectionNumber);
}

int VandtProtocol::ShowErrorBox(UserInterface& ui, const QString& context, UserInterface::Buttons buttons,
                                UserInterface::Icon icon) const
{
    // A refusal by the observer is checked first, then any failure other than a rejection, which
    // the port shows with its default heading.
    if (m_port->Status() == CommTransmissionError && !RefusalText().isEmpty())
        return ui.MessageBox(RefusalText(), QString(), buttons, icon);
    if (m_port->Status() != CommRejected)
        return m_port->ShowErrorBox(ui, QString(), buttons, icon);
    const QString heading = context.isEmpty() ? QStringLiteral("Command Rejected - ") : context;
    // With context "Upload", a rejection shows "Upload - " followed by the rejection text.
    return ui.MessageBox(QStringLiteral("%1 - %2").arg(heading, RejectionText()), QString(), buttons, icon);
}

QString VandtProtocol::OutcomeText(int status) const
{
    // Only a rejection gets its own text. Every other status reads as the base class gives it.
    return status == CommRejected ? RejectionText() : ComProtocol::OutcomeText(status);
}
