// Line faults injected by the simulator, as the host's protocol classes see them.
#include "SimLine.h"

#include "CommStatusText.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

// One parameter set: the fault spec given to --fault, the line it runs on, and the expected
// status.
struct FaultCase {
    const char* fault;
    SimLine line;
    int status; // of the first exchange
};

// Google Test calls this to print a parameter readably in failure output.
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.fault << " on " << SimLineName(c.line) << ", status " << c.status;
}

class SimFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(SimFaultTest, FirstExchangeEndsAsTheHostMustSeeIt)
{
    const FaultCase c = GetParam();
    SimProcess sim;
    ASSERT_TRUE(sim.Start(SimLineOptions(sim, c.line, {QStringLiteral("--fault"), QString::fromLatin1(c.fault)})))
        << qPrintable(sim.Error());
    // Opens the host side as unit 1 with a 400 ms setting, which keeps the drop and truncate cases
    // short.
    auto protocol = ConnectSim(sim, c.line, 1, std::chrono::milliseconds(400));
    const SimExchange e = Exchange(*protocol, "GP");
    // The status text from CommStatusText is appended to make a mismatch readable.
    EXPECT_EQ(e.status, c.status) << c.fault << " on " << SimLineName(c.line) << ": " << qPrintable(CommStatusText(e.status));
    if (e.status == 0) {
        // Only a clean exchange has a reply text worth checking.
        EXPECT_EQ(e.text, QByteArray("GP 650CB6B6"));
    }
}

INSTANTIATE_TEST_SUITE_P(Sim, SimFaultTest,
                         testing::Values(FaultCase{"bad-check=1", SimLine::Tcp, 9},       // no carriage return
                                         FaultCase{"bad-check=1", SimLine::PtyMini, 9},   // wrong check byte
                                         FaultCase{"noise", SimLine::Tcp, 0},             // skipped before '*'
                                         FaultCase{"noise", SimLine::PtyMini, 0},         // skipped before STX
                                         FaultCase{"drop", SimLine::Tcp, 7},
                                         FaultCase{"truncate", SimLine::Tcp, 7},
                                         FaultCase{"disconnect", SimLine::Tcp, 6},
                                         FaultCase{"drop=2", SimLine::Tcp, 0},            // the second one is hit
                                         FaultCase{"drop=9@1", SimLine::Tcp, 7},          // from the first one on
                                         FaultCase{"disconnect=9@1", SimLine::PtyMini, 6}),
                         [](const auto& info) {
                             // Builds the test name from fault and line; any non-alphanumeric
                             // character becomes '_', so "bad-check=1" becomes "bad_check_1".
                             std::string name = std::string(info.param.fault) + "_" + SimLineName(info.param.line);
                             for (char& ch : name) {
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             }
                             return name;
                         });

TEST(SimFaultPeriodTest, EveryNthExchangeIsHit)
{
    SimProcess sim;
    // drop=3 hits exchanges 3 and 6; bad-check=2 hits 2, 4 and 6; truncate=3@4 hits 4 and 7.
    ASSERT_TRUE(sim.Start({QStringLiteral("--fault"), QStringLiteral("drop=3"), QStringLiteral("--fault"),
                           QStringLiteral("bad-check=2"), QStringLiteral("--fault"), QStringLiteral("truncate=3@4")}))
        << qPrintable(sim.Error());
    auto protocol = ConnectSim(sim, SimLine::Tcp, 1, std::chrono::milliseconds(400));
    // Exchange 6 is hit by drop and bad-check: a dropped reply wins. Truncation hits exchanges 4
    // (with bad-check: half a frame, no line end) and 7.
    const int expected[] = {0, 9, 7, 7, 0, 7, 7};
    // Exchange i + 1 must end with expected[i]; 1 and 5 are untouched and give 0, while 2 hits
    // bad-check alone and gives 9.
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(Exchange(*protocol, "EQ").status, expected[i]) << "exchange " << i + 1;
}

TEST(SimFaultPeriodTest, PseudoTerminalComesBackAfterADisconnect)
{
    SimProcess sim;
    // disconnect=2 cuts the line on the second exchange.
    ASSERT_TRUE(sim.Start(sim.WithPty(QStringLiteral("mini"), {QStringLiteral("--fault"), QStringLiteral("disconnect=2")})))
        << qPrintable(sim.Error());
    auto protocol = ConnectSim(sim, SimLine::PtyMini);
    EXPECT_EQ(Exchange(*protocol, "EQ").status, 0);
    const SimExchange cut = Exchange(*protocol, "EQ");
    EXPECT_NE(cut.status, 0);
    // The host reopens the line under the same path and carries on.
    protocol.reset();
    // Up to 50 attempts, 20 ms apart, give the simulator about a second to bring the
    // pseudo-terminal back.
    for (int attempt = 0; attempt < 50 && !protocol; ++attempt) {
        auto reopened = ConnectSim(sim, SimLine::PtyMini);
        // An attempt counts only once its port is actually open.
        if (reopened->Port().IsOpen())
            protocol = std::move(reopened);
        else
            QThread::msleep(20);
    }
    ASSERT_TRUE(protocol);
    // The reopened line must exchange cleanly again.
    EXPECT_EQ(Exchange(*protocol, "EQ").status, 0);
}

} // namespace
