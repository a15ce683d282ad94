// Ownership of the port and the unit address; every command and reply passes the observer.
#include "ComProtocol.h"

#include "CommStatusText.h"

ComProtocol::ComProtocol(std::unique_ptr<ComStream> port, int unitAddress)
    : m_port(std::move(port))
    , m_unitAddress(unitAddress & 0xFF)
{
    Q_ASSERT(m_port);
}

ComProtocol::~ComProtocol() = default;

void ComProtocol::SetObserver(ExchangeObserver* observer)
{
    m_observer = observer;
    m_awaitingReply = false;
}

void ComProtocol::EndExchange(int status, const QByteArray& reply)
{
    if (!m_awaitingReply)
        return;
    m_awaitingReply = false;
    if (m_observer)
        m_observer->AfterExchange(*this, status, reply);
}

std::optional<QByteArray> ComProtocol::Send(QByteArrayView command)
{
    m_refusal.clear();
    // A command whose reply was never read: as far as anyone knows, no answer came.
    EndExchange(CommTimeout, QByteArray());
    if (m_observer) {
        const QString refusal = m_observer->BeforeSend(*this, command);
        if (!refusal.isEmpty()) {
            m_refusal = refusal;
            m_port->SetStatus(CommTransmissionError);
            return std::nullopt;
        }
        m_awaitingReply = true;
    }
    std::optional<QByteArray> sent = SendFrame(command);
    if (!sent) {
        // The exchange ends here, with the port's failure (an I/O failure when it kept none).
        const int status = m_port->Status();
        EndExchange(status == CommOk || status == CommRejected ? CommIoError : status, QByteArray());
    }
    return sent;
}

int ComProtocol::Receive(QByteArray& reply)
{
    const int status = ReceiveFrame(reply);
    EndExchange(status, status == CommOk ? reply : QByteArray());
    return status;
}

QString ComProtocol::OutcomeText(int status) const
{
    if (status == CommOk)
        return QString();
    if (status == CommTransmissionError && !m_refusal.isEmpty())
        return m_refusal;
    QString text = CommStatusText(status).trimmed();
    if (!m_port->LastErrorText().isEmpty())
        text += QStringLiteral(" (%1)").arg(m_port->LastErrorText());
    return text;
}
