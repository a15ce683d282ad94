// Peers that fail the command line outright: the simulator killed in the middle of a read
// (the tool says so and keeps what it read in a partial document), a peer that starts a reply
// and never ends it (the tool gives up with a message, its memory bounded) and one that takes
// the connection and never answers (a time-out, a message, exit 1). Under abort and retry
// alike, every run ends promptly.
#include "MisbehavingPeer.h"
#include "SoakBench.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

using soak::Operation;

const std::string kPolicies[] = {"abort", "retry"};

// The peak resident memory of a running process in KiB (0 once it is gone).
qint64 PeakMemoryKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

struct WatchedRun {
    testsupport::CliRun run;
    qint64 peakKiB = 0;
    qint64 elapsedMs = 0;
};

// Runs the command line as RunCli does, sampling its peak memory while it runs.
WatchedRun RunWatched(const QStringList& args)
{
    WatchedRun w;
    QElapsedTimer clock;
    clock.start();
    QProcess p;
    p.start(testsupport::CliPath(), args);
    p.closeWriteChannel();
    while (!p.waitForFinished(50)) {
        if (clock.elapsed() > soak::kRunLimitMs) {
            p.kill();
            p.waitForFinished(10000);
            return w;
        }
        w.peakKiB = std::max(w.peakKiB, PeakMemoryKiB(p.processId()));
    }
    w.elapsedMs = clock.elapsed();
    w.run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    w.run.out = p.readAllStandardOutput();
    w.run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return w;
}

using KillParam = std::tuple<SimLine, std::string>;

class KilledSimulatorTest : public testing::TestWithParam<KillParam> {};

TEST_P(KilledSimulatorTest, TheReadSaysSoAndKeepsWhatItRead)
{
    const auto [line, policy] = GetParam();
    SimProcess sim;
    // A little latency stretches the read, so the kill lands inside it.
    ASSERT_TRUE(sim.Start(soak::SimOptionsFor(sim, line, Operation::Read, {QStringLiteral("--latency-ms"), QStringLiteral("4")})))
        << qPrintable(sim.Error());
    const QString target = sim.TempPath(QStringLiteral("read.qcf"));
    QProcess cli;
    cli.start(testsupport::CliPath(), {QStringLiteral("read"), QStringLiteral("-o"), target, QStringLiteral("--device"),
                                       soak::DeviceText(sim, line), QStringLiteral("--on-error"), QString::fromStdString(policy)});
    cli.closeWriteChannel();
    // Killed once the walk is under way (60 values read), long before its end.
    ASSERT_TRUE(sim.WaitForLog(QStringLiteral(": PV "), 60, soak::kRunLimitMs)) << qPrintable(sim.Stderr());
    sim.Kill();
    ASSERT_NE(cli.state(), QProcess::NotRunning) << "the read ended before the simulator was killed";
    ASSERT_TRUE(cli.waitForFinished(soak::kRunLimitMs));
    const QString err = QString::fromLocal8Bit(cli.readAllStandardError());
    EXPECT_EQ(cli.exitCode(), 1) << qPrintable(err);

    const QString partial = sim.TempPath(QStringLiteral("read.partial.qcf"));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(err.contains(QStringLiteral("the read stopped at"))) << qPrintable(err);
    EXPECT_TRUE(err.contains(partial)) << qPrintable(err);
    CquillTrakDoc read;
    CquillTrakDoc truth;
    ASSERT_TRUE(soak::Load(read, partial));
    ASSERT_TRUE(soak::Load(truth, soak::TruthPath()));
    int programmed = 0;
    for (const DBParam* p = read.Sections().Chain(); p; p = p->next)
        programmed += p->programmed;
    EXPECT_GT(programmed, 0);
    EXPECT_LT(programmed, read.Sections().Count());
    // Whatever it holds came from the device.
    for (const auto& d : ConfigComparison::Compare(read, truth))
        EXPECT_FALSE(d.a.programmed) << d.param->def->name << ": '" << qPrintable(d.a.value) << "'";
}

INSTANTIATE_TEST_SUITE_P(Soak, KilledSimulatorTest,
                         testing::Combine(testing::Values(SimLine::Tcp, SimLine::PtyMini), testing::ValuesIn(kPolicies)),
                         [](const testing::TestParamInfo<KillParam>& info) {
                             return soak::CaseName({SimLineName(std::get<0>(info.param)), std::get<1>(info.param)});
                         });

struct PeerCase {
    MisbehavingPeer::Kind kind;
    const char* name;
    const char* message; // what the command line says
};

const PeerCase kPeers[] = {
    {MisbehavingPeer::Kind::EndlessLine, "EndlessLine", "does not answer: "},
    {MisbehavingPeer::Kind::Silent, "Silent", "does not answer: Timeout waiting for response"},
};

void PrintTo(const PeerCase& c, std::ostream* os)
{
    *os << c.name;
}

using PeerParam = std::tuple<PeerCase, std::string, Operation>;

class MisbehavingPeerTest : public testing::TestWithParam<PeerParam> {};

TEST_P(MisbehavingPeerTest, TheToolGivesUpWithAMessage)
{
    const auto [peer, policy, op] = GetParam();
    MisbehavingPeer server(peer.kind);
    ASSERT_NE(server.Port(), 0);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("read.qcf"));
    QStringList args;
    if (op == Operation::Read)
        args << QStringLiteral("read") << QStringLiteral("-o") << target;
    else
        args << QStringLiteral("dump") << soak::TruthPath();
    args << QStringLiteral("--device") << QStringLiteral("tcp:127.0.0.1:%1").arg(server.Port()) << QStringLiteral("--timeout")
         << QStringLiteral("300") << QStringLiteral("--on-error") << QString::fromStdString(policy);
    const WatchedRun w = RunWatched(args);

    EXPECT_EQ(w.run.exitCode, 1) << qPrintable(w.run.err);
    EXPECT_TRUE(w.run.err.contains(QString::fromLatin1(peer.message))) << qPrintable(w.run.err);
    EXPECT_FALSE(QFile::exists(target));
    // Promptly: a few waits of 300 ms, not a stream without end; and in bounded memory.
    EXPECT_LT(w.elapsedMs, 15000);
    EXPECT_LT(w.peakKiB, 256 * 1024) << "peak " << w.peakKiB << " KiB after " << server.BytesSent() << " bytes";
    EXPECT_LT(server.BytesSent(), MisbehavingPeer::kSendCap);
    EXPECT_GE(server.Connections(), 1);
}

INSTANTIATE_TEST_SUITE_P(Soak, MisbehavingPeerTest,
                         testing::Combine(testing::ValuesIn(kPeers), testing::ValuesIn(kPolicies),
                                          testing::Values(Operation::Read, Operation::Dump)),
                         [](const testing::TestParamInfo<PeerParam>& info) {
                             return soak::CaseName({std::get<0>(info.param).name, std::get<1>(info.param),
                                                    soak::OperationName(std::get<2>(info.param))});
                         });

} // namespace
