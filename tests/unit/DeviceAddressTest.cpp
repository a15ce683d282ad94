// Device address texts: the forms that parse, what they name, and the ones refused.
#include "CommTemporarySettings.h"
#include "DeviceAddress.h"
#include "VandtProtocol.h"

#include <gtest/gtest.h>

namespace {

// Each valid text must parse, give its kind's host, port or path and its unit address, and
// normalise to a text that parses back to the same text.
TEST(DeviceAddressTest, ValidFormsNameTheirPortAndUnit)
{
    using K = DeviceAddress::Kind;
    const struct {
        const char* text;
        K kind;
        const char* hostOrPath;
        int port; // TCP port or COM port number
        int unit;
        const char* normalised;
    } cases[] = {
        {"tcp:192.168.1.20", K::Tcp, "192.168.1.20", 7734, 1, "tcp:192.168.1.20"},
        {"TCP:127.0.0.2:40000", K::Tcp, "127.0.0.2", 40000, 1, "tcp:127.0.0.2:40000"},
        {"com1", K::ComPort, "", 1, 1, "com1:1"},
        {"COM12:7", K::ComPort, "", 12, 7, "com12:7"},
        {"com99:0", K::ComPort, "", 99, 0, "com99:0"},
        {"/dev/ttyUSB0", K::DevicePath, "/dev/ttyUSB0", 0, 1, "/dev/ttyUSB0:1"},
        {"/dev/ttyUSB0:99", K::DevicePath, "/dev/ttyUSB0", 0, 99, "/dev/ttyUSB0:99"},
        {"/tmp/a:b/line:5", K::DevicePath, "/tmp/a:b/line", 0, 5, "/tmp/a:b/line:5"},
        // A path holding what looks like a placeholder is written as it stands.
        {"/tmp/%1-90", K::DevicePath, "/tmp/%1-90", 0, 1, "/tmp/%1-90:1"},
        {"/tmp/x%2%1:4", K::DevicePath, "/tmp/x%2%1", 0, 4, "/tmp/x%2%1:4"},
    };
    for (const auto& c : cases) {
        QString error;
        const std::optional<DeviceAddress> a = DeviceAddress::Parse(QString::fromLatin1(c.text), &error);
        ASSERT_TRUE(a) << c.text << ": " << qPrintable(error);
        EXPECT_EQ(a->AddressKind(), c.kind) << c.text;
        if (c.kind == K::Tcp) {
            EXPECT_EQ(a->Host(), QLatin1String(c.hostOrPath));
            EXPECT_EQ(a->TcpPort(), c.port);
        } else if (c.kind == K::ComPort) {
            EXPECT_EQ(a->PortNumber(), c.port);
        } else {
            EXPECT_EQ(a->Path(), QLatin1String(c.hostOrPath));
        }
        EXPECT_EQ(a->UnitAddress(), c.unit) << c.text;
        EXPECT_EQ(a->Text(), QLatin1String(c.normalised));
        // Parsing the normalised text again must give the same text, so Text is a fixed point of
        // Parse.
        const std::optional<DeviceAddress> again = DeviceAddress::Parse(a->Text(), &error);
        ASSERT_TRUE(again) << c.text;
        EXPECT_EQ(again->Text(), a->Text());
    }
}

// Each text is refused with a non-empty reason: bad IPv4 octets, ports past 65535, host names, COM
// numbers outside 1 to 99, units past 99 or negative, empty parts, extra colons and paths that do
// not start with a slash.
TEST(DeviceAddressTest, MalformedFormsAreRefusedWithAReason)
{
    for (const char* text : {"", "tcp:", "tcp:1.2.3", "tcp:1.2.3.256", "tcp:1.2.3.4:", "tcp:1.2.3.4:65536", "tcp:1.2.3.4:1:2",
                             "tcp:host.example", "com0", "com100", "com", "com1:", "com1:100", "com1:x", "com1:2:3",
                             "/dev/ttyS0:", "/dev/ttyS0:100", "/dev/ttyS0:-1", "/", "ttyS0", "dev/ttyS0"}) {
        QString error;
        EXPECT_FALSE(DeviceAddress::Parse(QString::fromLatin1(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

// Parsing com2 succeeds even with the COM2_Device setting emptied; only MakeProtocol fails,
// returning null with a reason that names the empty setting.
TEST(DeviceAddressTest, AComPortWithAnEmptyDeviceSettingSaysSo)
{
    CommTemporarySettings settings;
    CommTemporarySettings::Set(QStringLiteral("COM2_Device"), QString());
    QString error;
    const std::optional<DeviceAddress> a = DeviceAddress::Parse(QStringLiteral("com2"), &error);
    ASSERT_TRUE(a) << qPrintable(error);
    EXPECT_EQ(a->MakeProtocol({}, &error), nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("COM2 has no device in the settings (COM2_Device is empty)")))
        << qPrintable(error);
}

} // namespace
