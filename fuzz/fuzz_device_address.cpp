// Fuzz target: device address texts (the --device argument) and host ranges (the scan's
// argument), from arbitrary UTF-8. Besides the sanitizers' checks it asserts that a parsed
// address writes a text that parses to the same address and text, that a refusal always
// says why, and that a range never holds more hosts than its bound, each of them an address
// whose text parses back.
#include "DeviceAddress.h"
#include "LineScan.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool Same(const DeviceAddress& a, const DeviceAddress& b)
{
    return a.AddressKind() == b.AddressKind() && a.Host() == b.Host() && a.TcpPort() == b.TcpPort()
        && a.PortNumber() == b.PortNumber() && a.Path() == b.Path() && a.UnitAddress() == b.UnitAddress();
}

void CheckRoundTrip(const DeviceAddress& address)
{
    QString error;
    const std::optional<DeviceAddress> again = DeviceAddress::Parse(address.Text(), &error);
    if (!again || !Same(address, *again) || again->Text() != address.Text())
        std::abort();
    if (address.UnitAddress() < 0 || address.UnitAddress() > FrameFormat::kMaxUnitAddress)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::optional<DeviceAddress> address = DeviceAddress::Parse(text, &error);
    if (address)
        CheckRoundTrip(*address);
    else if (error.isEmpty())
        std::abort();

    error.clear();
    const std::optional<QList<DeviceAddress>> hosts = LineScan::ParseRange(text, &error);
    if (!hosts) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    if (hosts->size() > LineScan::kMaxRange)
        std::abort();
    for (const DeviceAddress& host : *hosts)
        CheckRoundTrip(host);
    return 0;
}
