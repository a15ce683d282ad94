// Read All and Dump All against a simulator that spoils every Nth reply, from the contact's
// very first exchange on, with each fault it injects, over TCP/IP (Terminal framing) and the
// pseudo-terminal (Minicomputer framing), driven by the command line under --on-error retry and
// by the core with Retry answered: every run ends, and the document read (or the simulator's
// state after the dump) equals the truth.
// A serial line waits more than two seconds for a lost reply, so its faults come more rarely.
#include "SoakBench.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

using soak::Operation;

enum class Driver { Cli, Core };

void PrintTo(Driver d, std::ostream* os)
{
    *os << (d == Driver::Cli ? "Cli" : "Core");
}

struct Period {
    SimLine line;
    int every;
};

void PrintTo(const Period& p, std::ostream* os)
{
    *os << SimLineName(p.line) << " every " << p.every;
}

// Two periods per line, each hitting the first exchange (the contact's) and then every Nth.
const Period kPeriods[] = {{SimLine::Tcp, 13}, {SimLine::Tcp, 61}, {SimLine::PtyMini, 200}, {SimLine::PtyMini, 500}};

const std::string kFaults[] = {"drop", "noise", "bad-check", "truncate", "disconnect"};

using SoakParam = std::tuple<std::string, Period, Operation, Driver>;

class FaultSoakTest : public testing::TestWithParam<SoakParam> {};

TEST_P(FaultSoakTest, EveryRunEndsWithTheTruth)
{
    const auto [fault, period, op, driver] = GetParam();
    SimProcess sim;
    const QString rule = QStringLiteral("%1=%2@1").arg(QString::fromStdString(fault)).arg(period.every);
    ASSERT_TRUE(sim.Start(soak::SimOptionsFor(sim, period.line, op, {QStringLiteral("--fault"), rule}))) << qPrintable(sim.Error());
    const QString target = sim.TempPath(QStringLiteral("read.qcf"));

    if (driver == Driver::Cli) {
        const testsupport::CliRun r = soak::RunCliTransfer(sim, period.line, op, QStringLiteral("retry"), target);
        if (r.exitCode != 0)
            sim.Stop();
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err) << soak::RefusedOrFaulted(sim.Stderr()) << "\nlast exchanges of the simulator:\n" << qPrintable(sim.Stderr().right(3000));
    } else {
        soak::RetryingUserInterface ui;
        ASSERT_EQ(soak::RunCoreTransfer(sim, period.line, op, target, ui), ProgramCodeTransfer::Outcome::Completed)
            << qPrintable(ui.MessageTexts().join(QLatin1Char('\n')));
    }
    ASSERT_EQ(sim.Stop(), 0) << qPrintable(sim.Stderr());
    // The faults did hit: at least one per N exchanges of the run, the contact's first among them.
    EXPECT_GE(soak::FaultsLogged(sim.Stderr()), 275 / period.every + 1);
    const QString result = op == Operation::Read ? target : sim.TempPath(QStringLiteral("state-out.qcf"));
    EXPECT_EQ(soak::DifferencesFromTruth(result, op == Operation::Read), "");
}

std::string SoakName(const testing::TestParamInfo<SoakParam>& info)
{
    const auto [fault, period, op, driver] = info.param;
    return soak::CaseName({fault, SimLineName(period.line), "Every" + std::to_string(period.every), soak::OperationName(op),
                           driver == Driver::Cli ? "Cli" : "Core"});
}

INSTANTIATE_TEST_SUITE_P(Soak, FaultSoakTest,
                         testing::Combine(testing::ValuesIn(kFaults), testing::ValuesIn(kPeriods),
                                          testing::Values(Operation::Read, Operation::Dump),
                                          testing::Values(Driver::Cli, Driver::Core)),
                         SoakName);

} // namespace
