// Serial reads and writes on a shared line. Each read waits for each byte up to the line's
// read time-out; QSerialPort's own input buffer stands in for the driver's receive queue, so
// Purge clears both.
#include "SerialPort.h"

#include "CommSettings.h"
#include "CommStatusText.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <cstring>

namespace {

// A write may take as long as its bytes need on the line, plus a margin.
int WriteWaitMs(qint64 bytes, uint32_t baudRate)
{
    // Counts ten bit times per byte on top of a fixed 5000 ms margin, so 960 bytes at 9600 baud
    // gives 5000 + 960 × 10 × 1000 / 9600 = 6000 ms. A baud rate of 0 is treated as 1, so there is
    // no division by zero.
    return 5000 + int(bytes * 10 * 1000 / qMax<uint32_t>(baudRate, 1));
}

// One deadline covers the whole drain. Each waitForBytesWritten gets only the time left, so
// several partial writes together never wait longer than waitMs.
bool WaitWritten(QSerialPort& port, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    while (port.bytesToWrite() > 0) {
        if (!port.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    return true;
}

} // namespace

SerialPort::SerialPort(int portNumber, const LineSettings& settings)
    : m_portNumber(portNumber & 0xFF)
{
    if (m_portNumber < 1 || m_portNumber > 99) {
        m_status = CommCannotOpen;
        m_lastErrorText = QStringLiteral("No serial port %1").arg(m_portNumber);
        return;
    }
    m_deviceName = CommSettings::DeviceName(m_portNumber);
    Open(settings);
}

// m_portNumber stays 0 here, which makes StatusText and PortLabel show the path instead of
// "Com<n>".
SerialPort::SerialPort(const QString& devicePath, const LineSettings& settings)
    : m_deviceName(devicePath)
{
    Open(settings);
}

// Gives this port's use of the shared line back to the LineTable.
SerialPort::~SerialPort()
{
    LineTable::Release(m_line);
}

// The settings kept are the line's own, not the argument. When another port already holds the
// device, those earlier settings are the ones this port reports. m_open is set only after a line
// was acquired.
void SerialPort::Open(const LineSettings& settings)
{
    QString error;
    m_line = LineTable::Acquire(m_deviceName, settings, &error);
    if (!m_line) {
        m_status = CommCannotOpen;
        m_lastErrorText = error;
        return;
    }
    m_settings = m_line->settings;
    m_open = 1;
}

// The error is cleared after its text is taken, so ReadByte's later check of port.error() does not
// see a stale failure.
void SerialPort::RecordIoError()
{
    QSerialPort& port = *m_line->port;
    m_lastErrorText = port.errorString();
    port.clearError();
}

// A length of 0 means a NUL-terminated string, so "" writes nothing and returns 0. Success needs
// the whole block to be accepted and drained within WriteWaitMs. Otherwise the result is 0 with
// CommIoError. A success leaves m_status as it was.
int SerialPort::Write(const char* data, int length)
{
    if (!IsOpen() || !data)
        return 0;
    if (length == 0)
        length = int(std::strlen(data));
    if (length <= 0)
        return 0;
    QSerialPort& port = *m_line->port;
    if (port.write(data, length) != length || !WaitWritten(port, WriteWaitMs(length, m_settings.baudRate))) {
        RecordIoError();
        m_status = CommIoError;
        return 0;
    }
    return length;
}

// Waits only when QSerialPort holds no byte, and the read time-out restarts for every byte. This
// method returns a status but never sets m_status; Read does that.
int SerialPort::ReadByte(char& byte)
{
    QSerialPort& port = *m_line->port;
    if (port.bytesAvailable() == 0) {
        const QDeadlineTimer deadline(m_line->readTimeoutMs);
        while (port.bytesAvailable() == 0) {
            if (port.waitForReadyRead(int(deadline.remainingTime())))
                continue;
            // A wait that ends without an error code, or with TimeoutError, counts as a time-out
            // rather than an I/O failure.
            if (port.error() == QSerialPort::TimeoutError || port.error() == QSerialPort::NoError) {
                port.clearError();
                return CommTimeout;
            }
            RecordIoError();
            return CommIoError;
        }
    }
    if (port.read(&byte, 1) != 1) {
        RecordIoError();
        return CommIoError;
    }
    return CommOk;
}

// When terminator < 0, exactly length bytes are read, each with its own time-out. A failure part
// way through returns 0 even though earlier bytes are already in buffer.
int SerialPort::Read(char* buffer, int length, int terminator)
{
    if (!IsOpen())
        return 0;
    if (!buffer || length < 1) {
        m_status = CommProtocolError;
        return 0;
    }
    if (terminator < 0) {
        for (int i = 0; i < length; ++i) {
            const int rc = ReadByte(buffer[i]);
            if (rc != CommOk) {
                m_status = rc;
                return 0;
            }
        }
        m_status = CommOk;
        return length;
    }
    // Bytes are compared as unsigned, so a terminator such as 0x8D matches the char -115 stored in
    // buffer.
    const uint8_t end = uint8_t(terminator);
    for (int i = 0;;) {
        const int rc = ReadByte(buffer[i]);
        if (rc != CommOk) {
            m_status = rc;
            return 0;
        }
        if (uint8_t(buffer[i]) == end) {
            m_status = CommOk;
            // The count includes the terminator. "OK\r" read up to '\r' returns 3.
            return i + 1;
        }
        // Filling length bytes without meeting the terminator is a protocol error, not a short
        // read.
        if (++i == length) {
            m_status = CommProtocolError;
            return 0;
        }
    }
}

// The wait is sized by the bytes still pending. Its outcome is ignored and the status is left
// unchanged.
void SerialPort::Flush()
{
    if (IsOpen())
        WaitWritten(*m_line->port, WriteWaitMs(m_line->port->bytesToWrite(), m_settings.baudRate));
}

// Clears only received bytes; pending output is left alone.
void SerialPort::Purge()
{
    if (IsOpen())
        m_line->port->clear(QSerialPort::Input);
}

QString SerialPort::StatusText(int unitAddress) const
{
    if (!IsOpen())
        return QStringLiteral("Comm Not Enabled");
    // A numbered port shows as "Com3". A path-opened port shows its path.
    const QString name = m_portNumber ? QStringLiteral("Com%1").arg(m_portNumber) : m_deviceName;
    return QStringLiteral("%1:%2,%3,%4,%5   Address:%6")
        .arg(name, LineSettings::BaudText(m_settings.BaudIndex()), QChar::fromLatin1(m_settings.ParityLetter()))
        .arg(m_settings.dataBits)
        .arg(m_settings.StopBitsShown())
        .arg(unitAddress & 0xFF);
}

void SerialPort::MoveToThread(QThread* thread)
{
    // Moves the line's QSerialPort, which other ports on the same device use as well.
    if (m_line)
        m_line->port->moveToThread(thread);
}

QString SerialPort::PortLabel() const
{
    return m_portNumber ? QString::number(m_portNumber) : m_deviceName;
}
