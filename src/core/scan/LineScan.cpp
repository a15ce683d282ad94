// Line and address-range scans (see LineScan.h).
#include "LineScan.h"

#include "CommStatusText.h"
#include "LineTable.h"
#include "RejectionTexts.h"
#include "SerialPort.h"

#include <QHostAddress>
#include <QRegularExpression>

#include <atomic>
#include <thread>

namespace {

// Sent unchanged to every unit and every host that is scanned.
const char kIdentifyCommand[] = "PV SY 111";

// One identify exchange; the reply text, or nothing when the device stayed silent or the
// exchange failed.
std::optional<QString> Identify(VandtProtocol& protocol)
{
    // Bytes left on the line, such as a late reply from the unit asked before, are purged so they
    // are not taken as this unit's reply.
    protocol.Port().Purge();
    if (!protocol.Send(kIdentifyCommand))
        return std::nullopt;
    QByteArray reply;
    const int rc = protocol.Receive(reply);
    if (rc == CommOk)
        return QString::fromLatin1(reply).trimmed();
    // A rejection still shows a device is present, so it counts as a reply in its formatted text;
    // any other receive code, a timeout included, counts as silence.
    if (rc == CommRejected)
        return FormatRejection(protocol.RejectionNumber());
    return std::nullopt;
}

} // namespace

std::optional<QList<DeviceAddress>> LineScan::ParseRange(const QString& text, QString* error)
{
    static const QRegularExpression form(
        QStringLiteral("^tcp:(\\d+\\.\\d+\\.\\d+\\.\\d+)-(\\d+(?:\\.\\d+\\.\\d+\\.\\d+)?)(?::(\\d+))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(text.trimmed());
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!m.hasMatch())
        return fail(QStringLiteral("'%1' is not an address range tcp:A.B.C.D-A.B.C.E[:PORT]").arg(text));
    QHostAddress first(m.captured(1));
    QString lastText = m.captured(2);
    if (!lastText.contains(QLatin1Char('.')))
        lastText = m.captured(1).section(QLatin1Char('.'), 0, 2) + QLatin1Char('.') + lastText;
    QHostAddress last(lastText);
    // The pattern accepts octets above 255; QHostAddress rejects such text, leaving a protocol
    // that is not IPv4, which is caught here.
    if (first.protocol() != QAbstractSocket::IPv4Protocol || last.protocol() != QAbstractSocket::IPv4Protocol)
        return fail(QStringLiteral("'%1' does not hold two IPv4 addresses").arg(text));
    const quint32 from = first.toIPv4Address();
    const quint32 to = last.toIPv4Address();
    if (to < from)
        return fail(QStringLiteral("the range %1 ends before it starts").arg(text));
    if (to - from >= static_cast<quint32>(kMaxRange))
        return fail(QStringLiteral("the range %1 holds more than %2 addresses").arg(text, QString::number(kMaxRange)));
    // No device is reached at the "any" address (it means this host) or at the broadcast address.
    if (from == 0)
        return fail(QStringLiteral("the range %1 holds the address 0.0.0.0, which names no device").arg(text));
    if (to == 0xFFFFFFFFu)
        return fail(QStringLiteral("the range %1 holds the broadcast address 255.255.255.255, which names no device").arg(text));
    const QString port = m.captured(3).isEmpty() ? QString() : QLatin1Char(':') + m.captured(3);
    QList<DeviceAddress> hosts;
    // Counted rather than compared with the last address, which could be the top of the space.
    for (quint32 n = 0; n <= to - from; ++n) {
        QString why;
        // Each host is parsed again as a full device address; the first one that fails rejects the
        // whole range with its message.
        std::optional<DeviceAddress> address =
            DeviceAddress::Parse(QStringLiteral("tcp:") + QHostAddress(from + n).toString() + port, &why);
        if (!address)
            return fail(why);
        hosts << *address;
    }
    return hosts;
}

std::optional<std::vector<ScanHit>> LineScan::ScanUnits(const DeviceAddress& line, int first, int last,
                                                        std::chrono::milliseconds wait,
                                                        const DeviceAddress::LinkOptions& options, QString* error)
{
    std::unique_ptr<VandtProtocol> protocol = line.MakeProtocol(options, error);
    if (!protocol)
        return std::nullopt;
    // Only a serial port that is open can be scanned; any other link, or a line that did not open,
    // fails with its status text and the port's error detail in parentheses.
    auto* serial = dynamic_cast<SerialPort*>(&protocol->Port());
    if (!serial || !serial->IsOpen()) {
        if (error) {
            const QString detail = protocol->Port().LastErrorText();
            *error = CommStatusText(protocol->Status()) + (detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail));
        }
        return std::nullopt;
    }
    // A second use of the same line, held for the scan: its wait for a byte is the scan's,
    // and goes back when the scan ends.
    LineTable::Line* shared = LineTable::Acquire(serial->DeviceName(), serial->Settings(), error);
    if (!shared)
        return std::nullopt;
    // The line's own wait is saved and restored after the loop, and Release runs on every path
    // after a successful Acquire.
    const int savedWait = shared->readTimeoutMs;
    shared->readTimeoutMs = static_cast<int>(wait.count());

    // Hits are named in the form a device address takes, for example "com3:7" for unit 7 on COM
    // port 3.
    const QString base = line.AddressKind() == DeviceAddress::Kind::ComPort ? QStringLiteral("com%1").arg(line.PortNumber())
                                                                            : line.Path();
    std::vector<ScanHit> hits;
    // Units are asked one at a time over the one line; when first is greater than last none are
    // asked and the list is empty.
    for (int unit = first; unit <= last; ++unit) {
        protocol->SetUnitAddress(unit);
        if (std::optional<QString> reply = Identify(*protocol))
            hits.push_back({QStringLiteral("%1:%2").arg(base).arg(unit), unit, *reply});
    }
    shared->readTimeoutMs = savedWait;
    LineTable::Release(shared);
    return hits;
}

std::vector<ScanHit> LineScan::ScanHosts(const QList<DeviceAddress>& hosts, int jobs, std::chrono::milliseconds wait)
{
    // Each host has its own slot, written only by the worker that took its index, so hits come out
    // in host order whatever order the workers finish in.
    std::vector<std::optional<ScanHit>> found(static_cast<size_t>(hosts.size()));
    std::atomic<qsizetype> next{0};
    const auto work = [&]() {
        DeviceAddress::LinkOptions options;
        options.receiveWait = wait;
        options.connectWait = wait;
        // The atomic post-increment hands each index to exactly one worker; a worker stops at its
        // first index past the end.
        for (qsizetype i = next++; i < hosts.size(); i = next++) {
            QString error;
            std::unique_ptr<VandtProtocol> protocol = hosts[i].MakeProtocol(options, &error);
            // A host that cannot be connected to is skipped without an error, like one that stays
            // silent.
            if (!protocol || !protocol->Port().IsOpen())
                continue;
            if (std::optional<QString> reply = Identify(*protocol))
                found[static_cast<size_t>(i)] = ScanHit{hosts[i].Text(), hosts[i].UnitAddress(), *reply};
        }
    };
    // The worker count is jobs, held between 1 and the number of hosts: jobs 32 with 5 hosts gives
    // 5 threads, jobs 0 gives 1. The upper bound is at least 1 so an empty list still gives clamp
    // valid bounds.
    const int count = std::clamp<int>(jobs, 1, static_cast<int>(std::max<qsizetype>(hosts.size(), 1)));
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(count));
    for (int t = 0; t < count; ++t)
        workers.emplace_back(work);
    // Every worker is joined before the slots are read.
    for (std::thread& w : workers)
        w.join();
    std::vector<ScanHit> hits;
    for (std::optional<ScanHit>& h : found) {
        if (h)
            hits.push_back(std::move(*h));
    }
    return hits;
}
