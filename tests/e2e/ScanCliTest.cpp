// quarrant scan and ports against real simulators: an address range on loopback in which
// three simulators listen finds exactly those three, and a pseudo-terminal line with one unit
// finds exactly that unit; ports lists as text and JSON.
#include "CliRun.h"
#include "SimProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using testsupport::CliOptions;
using testsupport::CliRun;
using testsupport::RunCli;

// Parses stdout as a JSON array and collects each element's "device" string in output order;
// output that is not a JSON array gives an empty list, so a malformed reply fails the comparison
// instead of crashing.
QStringList FoundDevices(const CliRun& r)
{
    QStringList devices;
    for (const QJsonValue& v : QJsonDocument::fromJson(r.out).array())
        devices << v.toObject().value(QStringLiteral("device")).toString();
    return devices;
}

TEST(ScanCliTest, AddressRangeFindsExactlyTheListeningDevices)
{
    // A loopback block of its own per test process, so parallel runs do not meet.
    const QString block = QStringLiteral("127.77.%1.").arg(20 + getpid() % 200);
    // Each run gets its own loopback block from the process id, e.g. pid 1234 gives 1234 % 200 =
    // 34, so block "127.77.54.".
    SimProcess sims[3];
    // Hosts 1, 2 and 4 leave 3, 5 and 6 silent inside the scanned range 1-6, so the scan must skip
    // gaps as well as the tail.
    const int hosts[3] = {1, 2, 4};
    QStringList expected;
    for (int i = 0; i < 3; ++i) {
        const QString host = block + QString::number(hosts[i]);
        ASSERT_TRUE(sims[i].Start({QStringLiteral("--tcp"), host})) << qPrintable(sims[i].Error());
        // The list is built in ascending address order, and QStringList equality is
        // order-sensitive, so the scan must also report in address order.
        expected << QStringLiteral("tcp:") + host;
    }
    // The range is written with full addresses at both ends, "tcp:127.77.N.1-127.77.N.6".
    const CliRun r = RunCli({QStringLiteral("scan"), QStringLiteral("--device"),
                             QStringLiteral("tcp:") + block + QStringLiteral("1-") + block + QStringLiteral("6"), QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(FoundDevices(r), expected);
    // Every found entry must also carry a non-empty reply from the simulator.
    for (const QJsonValue& v : QJsonDocument::fromJson(r.out).array())
        EXPECT_FALSE(v.toObject().value(QStringLiteral("reply")).toString().isEmpty());

    // Nothing listens in the upper part of the block.
    const CliRun none = RunCli({QStringLiteral("scan"), QStringLiteral("--device"), QStringLiteral("tcp:") + block + QStringLiteral("200-210")});
    // An empty scan is a run-time failure (exit 1), not a usage error (exit 2), and prints nothing
    // on stdout.
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.out.isEmpty());
}

TEST(ScanCliTest, SerialLineFindsExactlyItsUnit)
{
    SimProcess sim;
    // The simulator answers only as unit 5 on a pseudo-terminal in the Minicomputer framing.
    ASSERT_TRUE(sim.Start(sim.WithPty(QStringLiteral("mini"), {QStringLiteral("--unit"), QStringLiteral("5")})))
        << qPrintable(sim.Error());
    // Units 1 to 7 are probed on the one line; only unit 5 may appear.
    const CliRun r = RunCli({QStringLiteral("scan"), QStringLiteral("--device"), sim.PtyPath(), QStringLiteral("--units"),
                             QStringLiteral("1-7"), QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // A serial hit is reported as "path:unit".
    EXPECT_EQ(FoundDevices(r), QStringList{sim.PtyPath() + QStringLiteral(":5")});

    // A single unit number is accepted where a range is, and without --json the result is printed
    // as text.
    const CliRun text = RunCli({QStringLiteral("scan"), QStringLiteral("--device"), sim.PtyPath(), QStringLiteral("--units"), QStringLiteral("5")});
    EXPECT_EQ(text.exitCode, 0) << qPrintable(text.err);
    EXPECT_TRUE(text.OutText().startsWith(sim.PtyPath() + QStringLiteral(":5"))) << qPrintable(text.OutText());
}

TEST(ScanCliTest, BadArgumentsAndPorts)
{
    // Each must exit 2: no device, a reversed address range, a range of 65536 addresses, a
    // reversed unit range, and --units given with a TCP range.
    const QStringList usage[] = {
        {QStringLiteral("scan")},
        {QStringLiteral("scan"), QStringLiteral("--device"), QStringLiteral("tcp:127.0.0.9-127.0.0.1")},
        {QStringLiteral("scan"), QStringLiteral("--device"), QStringLiteral("tcp:10.0.0.0-10.0.255.255")},
        {QStringLiteral("scan"), QStringLiteral("--device"), QStringLiteral("/dev/null"), QStringLiteral("--units"), QStringLiteral("9-3")},
        {QStringLiteral("scan"), QStringLiteral("--device"), QStringLiteral("tcp:127.0.0.1-2"), QStringLiteral("--units"), QStringLiteral("1-3")},
    };
    for (const QStringList& args : usage) {
        const CliRun r = RunCli(args);
        // The joined arguments label the failing case in the test output.
        EXPECT_EQ(r.exitCode, 2) << qPrintable(args.join(QLatin1Char(' '))) << qPrintable(r.err);
    }
    // Ranges that name no device, and one that ends at the top of the address space, are
    // refused at once.
    const struct {
        const char* range;
        const char* message;
    } refused[] = {
        {"tcp:255.255.255.0-255.255.255.255", "broadcast address 255.255.255.255"},
        {"tcp:255.255.255.250-255", "broadcast address 255.255.255.255"},
        {"tcp:0.0.0.0-0.0.0.3", "the address 0.0.0.0"},
        {"tcp:10.0.0.0-10.0.4.0", "more than 1024 addresses"},
    };
    for (const auto& c : refused) {
        CliOptions options;
        // These runs get a 20000 ms allowance in the run options.
        options.timeoutMs = 20000;
        // The range text goes straight in as the --device value, with no --json.
        const CliRun r = RunCli({QStringLiteral("scan"), QStringLiteral("--device"), QLatin1String(c.range)}, options);
        EXPECT_EQ(r.exitCode, 2) << c.range << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << c.range << qPrintable(r.err);
    }
    const CliRun missing = RunCli({QStringLiteral("scan"), QStringLiteral("--device"), QStringLiteral("/nonexistent/tty")});
    // A well-formed path that cannot be opened is a run-time failure (exit 1), unlike the
    // malformed arguments above.
    EXPECT_EQ(missing.exitCode, 1);

    const CliRun ports = RunCli({QStringLiteral("ports"), QStringLiteral("--json")});
    EXPECT_EQ(ports.exitCode, 0) << qPrintable(ports.err);
    // Only the output's shape is checked, since the ports listed depend on the machine.
    EXPECT_TRUE(QJsonDocument::fromJson(ports.out).isArray());
}

} // namespace
