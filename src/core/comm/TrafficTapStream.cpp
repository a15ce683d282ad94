// A port seen through a tap (see TrafficTapStream.h).
#include "TrafficTapStream.h"

#include "CommStatusText.h"

#include <cstdint>

// Takes the port's state at once, so the tap starts out open or not open exactly as the port is.
TrafficTapStream::TrafficTapStream(ComStream& port, Tap tap)
    : m_port(port)
    , m_tap(std::move(tap))
{
    TakeBack();
}

// Pushes the tap's status down. A protocol's SetStatus on the tap then reaches the port before the
// call.
void TrafficTapStream::Lend()
{
    m_port.SetStatus(m_status);
}

void TrafficTapStream::TakeBack()
{
    m_open = m_port.IsOpen() ? 1 : 0;
    m_status = m_port.Status();
    m_lastErrorText = m_port.LastErrorText();
}

void TrafficTapStream::Tell(bool sent, const char* data, int length) const
{
    // Failed or empty transfers give a count of 0 or less, so the tap is told nothing for them.
    if (m_tap && length > 0)
        m_tap(sent, QByteArrayView(data, length));
}

int TrafficTapStream::Write(const char* data, int length)
{
    Lend();
    const int written = m_port.Write(data, length);
    TakeBack();
    Tell(true, data, written);
    return written;
}

int TrafficTapStream::Read(char* buffer, int length, int terminator)
{
    // Count reads, bad arguments and a closed port go through as one call, so the port's own
    // checks and statuses apply.
    if (terminator < 0 || !buffer || length < 1 || !m_port.IsOpen()) {
        Lend();
        const int n = m_port.Read(buffer, length, terminator);
        TakeBack();
        Tell(false, buffer, n);
        return n;
    }
    const uint8_t end = uint8_t(terminator);
    for (int i = 0;;) {
        Lend();
        // One byte per call, so each byte is told as soon as it arrives, even when the read later
        // fails.
        const int n = m_port.Read(buffer + i, 1, kReadCount);
        TakeBack();
        if (n <= 0)
            return 0;
        Tell(false, buffer + i, 1);
        if (uint8_t(buffer[i]) == end) {
            // Network ports leave the terminator out of the count, as TCPPort does. Serial lines
            // count it, so "OK\r" gives 3 on serial and 2 on network.
            if (IsNetwork())
                return i;
            m_status = CommOk;
            return i + 1;
        }
        if (++i == length) {
            m_status = CommProtocolError;
            return 0;
        }
    }
}

void TrafficTapStream::Flush()
{
    m_port.Flush();
}

void TrafficTapStream::Purge()
{
    m_port.Purge();
}

QString TrafficTapStream::StatusText(int unitAddress) const
{
    return m_port.StatusText(unitAddress);
}
