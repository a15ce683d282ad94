// Whatever ends a dump from the command line, the device is logged off afterwards ("LO" is the
// last command the simulator receives): a lost reply to "PC" or "XC" answered with Abort, a
// connection that dropped, a backup that could not be taken. The exchange to break is found in
// a clean run first, so the cases do not depend on how many exchanges the contact takes.
#include "CliRun.h"
#include "SampleConfiguration.h"
#include "SimCommands.h"
#include "SimProcess.h"

#include "CquillTrakDoc.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The dump of a document with values and levels; the simulator's exchange log as the result.
QStringList Dump(const QStringList& faults, bool backup, int* exitCode)
{
    SimProcess sim;
    QStringList options = faults;
    options << QStringLiteral("--verbose");
    if (!sim.Start(options)) {
        ADD_FAILURE() << sim.Error().toStdString();
        return {};
    }
    CquillTrakDoc doc;
    testsupport::FillSamples(doc);
    const QString file = sim.TempPath(QStringLiteral("samples.qcf"));
    EXPECT_TRUE(doc.SaveFile(file));
    QStringList args{QStringLiteral("dump"), file, QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("--timeout"),
                     QStringLiteral("300"), QStringLiteral("--on-error"), QStringLiteral("abort")};
    if (!backup)
        args << QStringLiteral("--no-backup");
    const testsupport::CliRun run = testsupport::RunCli(args);
    *exitCode = run.exitCode;
    sim.Stop();
    return SimCommands(sim.Stderr());
}

// The 1-based number of the first exchange whose command matches.
int ExchangeOf(const QStringList& commands, const std::function<bool(const QString&)>& matches)
{
    for (int i = 0; i < commands.size(); ++i) {
        if (matches(commands[i]))
            return i + 1;
    }
    return -1;
}

bool IsDumpValue(const QString& c)
{
    return c.startsWith(QLatin1String("PC ")) && !c.startsWith(QLatin1String("PC SY 111"));
}

} // namespace

TEST(DumpLogOffTest, EveryEndedDumpLogsTheDeviceOff)
{
    int exitCode = -1;
    const QStringList clean = Dump({}, false, &exitCode);
    ASSERT_EQ(exitCode, 0);
    ASSERT_EQ(clean.last(), QStringLiteral("LO"));
    const QStringList cleanWithBackup = Dump({}, true, &exitCode);
    ASSERT_EQ(exitCode, 0);

    int reads = 0;
    struct Case {
        const char* name;
        QString fault;
        bool backup;
        int at; // the exchange the fault hits
    };
    const Case cases[] = {
        {"lost XC reply", QStringLiteral("drop"), false,
         ExchangeOf(clean, [](const QString& c) { return c.startsWith(QLatin1String("XC ")); })},
        {"lost PC reply", QStringLiteral("drop"), false, ExchangeOf(clean, IsDumpValue)},
        {"dropped connection", QStringLiteral("disconnect"), false, ExchangeOf(clean, IsDumpValue)},
        {"failed backup", QStringLiteral("drop"), true, ExchangeOf(cleanWithBackup, [&reads](const QString& c) {
             return c.startsWith(QLatin1String("PV ")) && ++reads == 10;
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.at, 0);
        const QStringList commands =
            Dump({QStringLiteral("--fault"), QStringLiteral("%1=1000000@%2").arg(c.fault).arg(c.at)}, c.backup, &exitCode);
        EXPECT_NE(exitCode, 0);
        ASSERT_GT(commands.size(), c.at);
        EXPECT_EQ(commands.last(), QStringLiteral("LO")) << commands.mid(c.at - 1).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(commands.count(QStringLiteral("LO")), 1);
        if (c.backup) {
            EXPECT_EQ(ExchangeOf(commands, IsDumpValue), -1); // nothing was written
        }
    }
}
