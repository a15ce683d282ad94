// Files a user keeps survive a program killed while it replaces them: the command-line tool is
// started on a command that rewrites one such file and killed with SIGKILL at a random moment
// of its run, again and again, and after every kill the file must hold either its old content
// or the complete new one. The writers: a document edited with 'set', a translation edited
// with 'lang set', the upgrade's descriptor, and the report a macro's "PT" captures from the
// simulator (paced at a low baud rate, so many kills land while it arrives).
#include "CliRun.h"
#include "ForcedCrc.h"
#include "SimProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Kills per writer: enough to land in every phase of a run, few enough for a quick suite.
constexpr int kKills = 10;

// The command-line tool run in `dir`; killed with SIGKILL after `killAfterUs` microseconds
// unless negative. Returns the run's length in microseconds (whatever its exit code: the
// file's content is what counts), or -1 when it did not start or end.
qint64 RunKilled(const QString& dir, const QStringList& args, qint64 killAfterUs)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(testsupport::CliPath(), args);
    if (!p.waitForStarted(10000))
        return -1;
    QElapsedTimer clock;
    clock.start();
    if (killAfterUs >= 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs));
        p.kill();
    }
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(10000);
        return -1;
    }
    return clock.nsecsElapsed() / 1000;
}

struct Writer {
    const char* name;
    QString file;       // the file the command replaces, in the work folder
    QByteArray before;  // its content before every run
    QStringList args;   // the command, run in the work folder
};

class CrashSafeWriteTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    SimProcess m_sim;
};

TEST_F(CrashSafeWriteTest, AKilledWriterLeavesTheOldOrTheNewFile)
{
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(m_sim.Start({QStringLiteral("--baud"), QStringLiteral("2400")})) << qPrintable(m_sim.Error());

    // The starting contents: a new document, a new translation, an image the firmware table
    // knows with an older descriptor beside it, and an older captured report.
    ASSERT_EQ(testsupport::RunCli({QStringLiteral("new"), Path(QStringLiteral("doc.qcf"))}).exitCode, 0);
    ASSERT_EQ(testsupport::RunCli({QStringLiteral("lang"), QStringLiteral("new"), Path(QStringLiteral("texts.LGF"))}).exitCode, 0);
    ASSERT_TRUE(testsupport::WriteFileBytes(Path(QStringLiteral("UPIMG.BIN")), WithCrc32(QByteArray(1500, 'F'), 0x650CB6B6u)));
    ASSERT_TRUE(testsupport::WriteFileBytes(Path(QStringLiteral("PT.MAC")), "PT\n"));

    const Writer writers[] = {
        {"document", QStringLiteral("doc.qcf"), testsupport::ReadFileBytes(Path(QStringLiteral("doc.qcf"))),
         {QStringLiteral("set"), QStringLiteral("doc.qcf"), QStringLiteral("4"), QStringLiteral("402"), QStringLiteral("1.50")}},
        {"translation", QStringLiteral("texts.LGF"), testsupport::ReadFileBytes(Path(QStringLiteral("texts.LGF"))),
         {QStringLiteral("lang"), QStringLiteral("set"), QStringLiteral("texts.LGF"), QStringLiteral("12"),
          QStringLiteral("Loading stopped")}},
        {"upgrade descriptor", QStringLiteral("APPINFO.DAT"), QByteArray("OLDDESC!"),
         {QStringLiteral("upgrade"), QStringLiteral("--device"), QStringLiteral("tcp:127.0.0.1:%1").arg(testsupport::ClosedPort()),
          QStringLiteral("--image"), QStringLiteral("UPIMG.BIN"), QStringLiteral("--access-code"), QStringLiteral("1"),
          QStringLiteral("--yes")}},
        {"captured report", QStringLiteral("REPORT.TXT"), QByteArray("an older report\n"),
         {QStringLiteral("macro"), QStringLiteral("PT.MAC"), QStringLiteral("--device"), m_sim.TcpDevice()}},
    };
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    SCOPED_TRACE(testing::Message() << "random seed " << seed);
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const QString file = Path(w.file);
        // One complete run gives the new content and the length of a run.
        ASSERT_TRUE(testsupport::WriteFileBytes(file, w.before));
        const qint64 length = RunKilled(m_dir.path(), w.args, -1);
        ASSERT_GT(length, 0);
        const QByteArray after = testsupport::ReadFileBytes(file);
        ASSERT_NE(after, w.before);
        const qint64 span = std::max<qint64>(length, 200000) * 11 / 10;
        for (int i = 0; i < kKills; ++i) {
            ASSERT_TRUE(testsupport::WriteFileBytes(file, w.before));
            const qint64 delay = qint64(random.bounded(quint32(span)));
            RunKilled(m_dir.path(), w.args, delay);
            const QByteArray now = testsupport::ReadFileBytes(file);
            EXPECT_TRUE(now == w.before || now == after)
                << "killed after " << delay << " us: " << now.size() << " bytes, neither the old " << w.before.size()
                << " nor the new " << after.size();
        }
    }
}

} // namespace
