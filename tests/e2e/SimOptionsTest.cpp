// The simulator's command line: what it refuses, its help, and its pseudo-terminal link.
#include "SimProcess.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// exitCode stays -1 and both texts stay empty when the run did not finish within its limit.
struct SimRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Both output streams are read only after the process exits. A run that takes over 10 s is killed,
// and the default SimRun is returned.
SimRun RunSimulator(const QStringList& args)
{
    QProcess p;
    p.start(testsupport::SimulatorPath(), args);
    SimRun r;
    // On a timeout the simulator is killed, and the second wait only reaps it.
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(10000);
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// Each malformed command line must exit with usage code 2 and give the expected text on stderr.
// Stdout must stay empty, since the ready line is the only thing written there.
TEST(SimOptionsTest, MalformedOptionsAreUsageErrors)
{
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"--tcp", "10.0.0.1"}, "not a loopback address"},
        {{"--tcp", "localhost"}, "not a loopback address"},
        {{"--tcp-port", "70000"}, "not a port number"},
        {{"--framing", "binary"}, "neither terminal nor mini"},
        {{"--unit", "100"}, "not an address 0..99"},
        {{"--firmware", "0.03"}, "neither a known release"},
        {{"--flags", "ZZ"}, "unknown flag 'ZZ'"},
        {{"--flags", "!FL"}, "needs ':N'"},
        {{"--fault", "smoke"}, "unknown fault 'smoke'"},
        {{"--fault", "drop=0"}, "at least 1"},
        {{"--fault", "drop=3@0"}, "first exchange must be"},
        {{"--fault", "drop@x"}, "first exchange must be"},
        {{"--events", "10000"}, "--events"},
        {{"--latency-ms", "-5"}, "--latency-ms"},
        {{"stray"}, "unexpected argument"},
        {{"--count", "0"}, "not a number of devices"},
        {{"--count", "3", "--tcp", "127.255.255.253"}, "do not fit in the loopback addresses"},
        {{"--count", "2", "--pty", "/tmp/x"}, "needs --units"},
        {{"--units", "1,2"}, "--units needs --pty"},
        {{"--units", "1,1", "--pty", "/tmp/x"}, "given twice"},
        {{"--units", "1,2", "--unit", "3", "--pty", "/tmp/x"}, "either --unit or --units"},
        {{"--units", "1,2", "--count", "3", "--pty", "/tmp/x"}, "disagree"},
        {{"--refuse", "5-143"}, "--refuse: '5-143' is not SECTION/CODE"},
        {{"--refuse", "18/1"}, "--refuse: '18/1'"},
        {{"--drop-write", "0/1"}, "--drop-write: '0/1'"},
        {{"--drop-write", "5/1000"}, "--drop-write: '5/1000'"},
    };
    // Every case runs in a fresh process, so one refusal cannot hide another.
    for (const auto& c : cases) {
        const SimRun r = RunSimulator(c.args);
        EXPECT_EQ(r.exitCode, 2) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << qPrintable(r.err);
        EXPECT_TRUE(r.out.isEmpty()) << "no ready line for " << qPrintable(c.args.join(' '));
    }
}

// "--help" must exit 0 and name every option. "--tcp " and "--state " end in a space so that
// "--tcp-port" or "--state-out" alone cannot satisfy them.
TEST(SimOptionsTest, HelpDescribesEveryOption)
{
    const SimRun r = RunSimulator({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option : {"--tcp ", "--tcp-port", "--pty", "--framing", "--unit", "--state ", "--state-out", "--locked",
                               "--firmware", "--flags", "--events", "--audits", "--transactions", "--latency-ms", "--baud",
                               "--fault", "--verbose", "--count", "--units", "--refuse", "--drop-write"})
        EXPECT_TRUE(r.out.contains(QLatin1String(option))) << option;
}

// With a pseudo-terminal the ready line carries both the TCP/IP listener and, last, the link path.
// The link must point into /dev/pts/ while the simulator runs and be gone after a normal exit.
TEST(SimOptionsTest, PseudoTerminalLinkLivesWhileTheSimulatorRuns)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start(sim.WithPty(QStringLiteral("terminal")))) << qPrintable(sim.Error());
    EXPECT_TRUE(sim.ReadyLine().contains(QStringLiteral("tcp=127.0.0.1:")));
    EXPECT_TRUE(sim.ReadyLine().endsWith(QStringLiteral("pty=") + sim.PtyPath()));
    const QFileInfo link(sim.PtyPath());
    EXPECT_TRUE(link.isSymLink());
    EXPECT_TRUE(link.symLinkTarget().startsWith(QStringLiteral("/dev/pts/"))) << qPrintable(link.symLinkTarget());
    EXPECT_EQ(sim.Stop(), 0);
    EXPECT_FALSE(QFileInfo(sim.PtyPath()).isSymLink());
}

// A regular file already at the link path makes the start fail with exit code 1, not the usage
// code 2. The file's content must be left as it was.
TEST(SimOptionsTest, AFileInThePlaceOfTheLinkIsLeftAlone)
{
    SimProcess sim;
    const QString path = sim.TempPath(QStringLiteral("line"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    EXPECT_FALSE(sim.Start(sim.WithPty(QStringLiteral("mini"))));
    // Stop returns the exit code the simulator ended with by itself; here that is 1.
    EXPECT_EQ(sim.Stop(), 1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
}

} // namespace
