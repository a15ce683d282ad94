// Input the command line and the simulator must survive: files that are not regular files
// (a device that never ends, a FIFO nobody writes to) are refused at once with a message
// instead of being read without bound or waited on.
#include "CliRun.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using testsupport::CliOptions;
using testsupport::CliRun;
using testsupport::RunCli;

// Each run must end well within this; a read of /dev/zero or an open of a FIFO never would.
constexpr int kPromptMs = 10000;

TEST(CliHardeningTest, FilesThatAreNotRegularFilesAreRefusedAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("fifo.qcf"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    CliOptions options;
    options.timeoutMs = kPromptMs;
    for (const QString& path : {QStringLiteral("/dev/zero"), fifo}) {
        SCOPED_TRACE(path.toStdString());
        const CliRun show = RunCli({QStringLiteral("show"), path}, options);
        EXPECT_EQ(show.exitCode, 1);
        EXPECT_TRUE(show.err.contains(QStringLiteral("not a regular file"))) << qPrintable(show.err);

        // The simulator refuses such a state file and does not start.
        QProcess sim;
        sim.start(testsupport::SimulatorPath(), {QStringLiteral("--tcp-port"), QStringLiteral("0"), QStringLiteral("--state"), path});
        const bool ended = sim.waitForFinished(kPromptMs);
        if (!ended) {
            sim.kill();
            sim.waitForFinished();
        }
        EXPECT_TRUE(ended);
        EXPECT_EQ(sim.exitCode(), 1);
        EXPECT_TRUE(QString::fromLocal8Bit(sim.readAllStandardError()).contains(QStringLiteral("not a regular file")));
    }
}

} // namespace
