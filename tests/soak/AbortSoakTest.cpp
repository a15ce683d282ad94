// A fault in the middle of Read All or Dump All under --on-error abort: the run ends with exit
// 1. A read leaves the target alone and keeps what it read in a partial document whose every
// programmed code holds the device's value; a dump leaves the device holding, code by code,
// either the value it had or the document's. Noise is left out: the host
// skips it, so nothing fails. A dump runs without its backup here, so that the fault lands in
// its own walk; a fault in the backup ends the dump before anything is written.
#include "SoakBench.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

namespace {

using soak::Operation;

// The one fault hits this exchange, well inside the walk and past the contact.
constexpr int kFaultAt = 120;

const std::string kAbortFaults[] = {"drop", "bad-check", "truncate", "disconnect"};

using AbortParam = std::tuple<std::string, SimLine, Operation>;

class AbortSoakTest : public testing::TestWithParam<AbortParam> {};

// The simulator's state when nothing was written to it: the factory defaults.
const QString& FactoryStatePath()
{
    static SimProcess sim;
    static const QString path = [] {
        const QString file = sim.TempPath(QStringLiteral("factory.qcf"));
        EXPECT_TRUE(sim.Start({QStringLiteral("--state-out"), file})) << qPrintable(sim.Error());
        EXPECT_EQ(sim.Stop(), 0);
        return file;
    }();
    return path;
}

TEST_P(AbortSoakTest, EndsWithExitOneAndNoWrongValue)
{
    const auto [fault, line, op] = GetParam();
    // Factory state first: its own simulator must not count among this one's exchanges.
    CquillTrakDoc factory;
    ASSERT_TRUE(soak::Load(factory, FactoryStatePath()));
    SimProcess sim;
    const QString rule = QStringLiteral("%1=100000@%2").arg(QString::fromStdString(fault)).arg(kFaultAt);
    ASSERT_TRUE(sim.Start(soak::SimOptionsFor(sim, line, op, {QStringLiteral("--fault"), rule}))) << qPrintable(sim.Error());
    const QString target = sim.TempPath(QStringLiteral("read.qcf"));
    const QStringList more = op == Operation::Dump ? QStringList{QStringLiteral("--no-backup")} : QStringList{};
    const testsupport::CliRun r = soak::RunCliTransfer(sim, line, op, QStringLiteral("abort"), target, more);
    ASSERT_EQ(sim.Stop(), 0) << qPrintable(sim.Stderr());
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    ASSERT_EQ(soak::FaultsLogged(sim.Stderr()), 1);

    CquillTrakDoc truth;
    ASSERT_TRUE(soak::Load(truth, soak::TruthPath()));
    CquillTrakDoc result;
    int fromTruth = 0;
    int fromFactory = 0;
    if (op == Operation::Read) {
        const QString partial = sim.TempPath(QStringLiteral("read.partial.qcf"));
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_TRUE(r.err.contains(partial)) << qPrintable(r.err);
        ASSERT_TRUE(soak::Load(result, partial));
        for (const auto& d : ConfigComparison::Compare(result, truth)) {
            // A code not read is not programmed there; a programmed one is the device's.
            EXPECT_FALSE(d.a.programmed) << d.param->def->name << ": '" << qPrintable(d.a.value) << "'";
            ++fromFactory;
        }
    } else {
        ASSERT_TRUE(soak::Load(result, sim.TempPath(QStringLiteral("state-out.qcf"))));
        const auto fromDocument = ConfigComparison::Compare(result, truth);
        const auto asBefore = ConfigComparison::Compare(result, factory);
        // Every code the dump did not reach is as it was; the rest are the document's.
        for (const auto& d : fromDocument) {
            const bool unchanged = std::none_of(asBefore.begin(), asBefore.end(),
                                                [&](const auto& b) { return b.param == d.param; });
            EXPECT_TRUE(unchanged) << d.param->def->name << ": '" << qPrintable(d.a.value) << "'";
        }
        fromFactory = int(fromDocument.size());
    }
    fromTruth = int(truth.Sections().Count()) - fromFactory;
    // The run stopped inside the walk: some codes were transferred, some not.
    EXPECT_GT(fromTruth, 10);
    EXPECT_GT(fromFactory, 10);
}

// The same fault while the dump reads its backup: the dump ends with exit 1 before writing,
// says so, and the device keeps every value it had.
TEST(AbortSoakBackupTest, AFaultInTheBackupWritesNothing)
{
    CquillTrakDoc factory;
    ASSERT_TRUE(soak::Load(factory, FactoryStatePath()));
    SimProcess sim;
    const QString rule = QStringLiteral("drop=100000@%1").arg(kFaultAt);
    ASSERT_TRUE(sim.Start(soak::SimOptionsFor(sim, SimLine::Tcp, Operation::Dump, {QStringLiteral("--fault"), rule})))
        << qPrintable(sim.Error());
    const testsupport::CliRun r = soak::RunCliTransfer(sim, SimLine::Tcp, Operation::Dump, QStringLiteral("abort"), QString());
    ASSERT_EQ(sim.Stop(), 0) << qPrintable(sim.Stderr());
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("could not be taken"))) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("nothing was written"))) << qPrintable(r.err);
    CquillTrakDoc result;
    ASSERT_TRUE(soak::Load(result, sim.TempPath(QStringLiteral("state-out.qcf"))));
    EXPECT_TRUE(ConfigComparison::Compare(result, factory).empty());
}

INSTANTIATE_TEST_SUITE_P(Soak, AbortSoakTest,
                         testing::Combine(testing::ValuesIn(kAbortFaults), testing::Values(SimLine::Tcp, SimLine::PtyMini),
                                          testing::Values(Operation::Read, Operation::Dump)),
                         [](const testing::TestParamInfo<AbortParam>& info) {
                             return soak::CaseName({std::get<0>(info.param), SimLineName(std::get<1>(info.param)),
                                                    soak::OperationName(std::get<2>(info.param))});
                         });

} // namespace
