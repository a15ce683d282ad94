// Minicomputer framing: the check byte after ETX, sent and verified.
#include "MiniProtocol.h"

#include "CommStatusText.h"
#include "SerialPort.h"

// This constructor builds its own serial port and always talks to unit 1.
MiniProtocol::MiniProtocol(int portNumber, const LineSettings& settings)
    : TerminalProtocol(std::make_unique<SerialPort>(portNumber, settings), 1, ProtocolKind::Minicomputer)
{
}

MiniProtocol::MiniProtocol(std::unique_ptr<ComStream> port, int unitAddress)
    : TerminalProtocol(std::move(port), unitAddress, ProtocolKind::Minicomputer)
{
}

std::optional<QByteArray> MiniProtocol::SendFrame(QByteArrayView command)
{
    // The trailer goes out in a second write after SendFramed, and a short write of it fails the
    // send with nothing returned.
    std::optional<QByteArray> frame = SendFramed(command);
    if (!frame)
        return std::nullopt;
    // The check byte covers everything after STX: address digits, command and ETX.
    const char trailer[3] = {char(FrameFormat::CheckByte(frame->constData() + 1, frame->size() - 1)),
                             FrameFormat::kMiniPad, FrameFormat::kMiniNul};
    if (m_port->Write(trailer, 3) != 3)
        return std::nullopt;
    // The returned bytes are m_frame with the three trailer bytes appended.
    m_frame.append(trailer, 3);
    return m_frame;
}

int MiniProtocol::ReceiveFrame(QByteArray& reply)
{
    if (!m_port->IsOpen())
        return NotOpenStatus();
    int rc = Synchronise();
    if (rc != CommOk)
        return rc;
    int n = 0;
    rc = ReadBody(n);
    if (rc != CommOk)
        return rc;
    char* body = m_reply.data() + 1;
    char* trailer = body + n;
    // A read that returns 0 without setting a status (status still 0) is turned into an I/O
    // failure, so a failed read never passes as accepted.
    if (m_port->Read(trailer, FrameFormat::kMiniReplyTrailer, ComStream::kReadCount) <= 0) {
        const int status = m_port->Status();
        return status != CommOk ? status : Fail(CommIoError);
    }
    if (FrameFormat::CheckByte(body, n) != uint8_t(trailer[0]))
        return Fail(CommProtocolError);
    if (n >= FrameFormat::kMaxReplyBody)
        return Fail(CommProtocolError);
    // Classify gets n - 1 bytes: the body's last byte, which the check byte covered, is not part
    // of the reply text.
    return Classify(body, n - 1, reply);
}
