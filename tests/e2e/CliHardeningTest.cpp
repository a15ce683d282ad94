// Input and trouble the command line and the simulator must survive: files that are not
// regular files (a device that never ends, a FIFO nobody writes to) are refused at once with
// a message instead of being read without bound or waited on; a dump the device partly
// refuses and a read whose failed exchanges were ignored end with exit 1 and say what was
// not transferred.
#include "CliRun.h"
#include "SimProcess.h"

#include "CquillTrakDoc.h"
#include "ScriptedUserInterface.h"
#include "ValueFormat.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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

TEST(CliHardeningTest, SetRefusesWhatCannotBeStoredAsTyped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("doc.qcf"));
    ASSERT_EQ(RunCli({QStringLiteral("new"), file}).exitCode, 0);
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    // 121 is a text of 21 characters, 143 a byte of 0..250, 721 an IP address (32 bits).
    const struct {
        const char* section;
        const char* code;
        QString value;
        const char* message;
    } cases[] = {
        {"5", "121", QStringLiteral("two\nlines"), "Enter no line breaks, tabs, control characters or '*'."},
        {"5", "121", QStringLiteral("a\tb"), "Enter no line breaks, tabs, control characters or '*'."},
        {"5", "121", QStringLiteral("a*b"), "Enter no line breaks, tabs, control characters or '*'."},
        {"5", "121", QStringLiteral("\u65e5\u672c"), "is not a character the device can hold"},
        {"5", "143", QStringLiteral("-0"), "Enter a number between 0 and 250."},
        {"11", "721", QStringLiteral("4294967296"), "Enter a number between 0 and 4.29497e+009."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const CliRun r = RunCli({QStringLiteral("set"), file, QString::fromLatin1(c.section), QString::fromLatin1(c.code), c.value});
        EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << qPrintable(r.err);
    }
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before);
}

TEST(CliHardeningTest, ADumpWithARefusedCodeExitsOneAndCountsWhatWasWritten)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start({})) << qPrintable(sim.Error());
    const QString file = sim.TempPath(QStringLiteral("all.qcf"));
    ASSERT_EQ(RunCli({QStringLiteral("new"), file}).exitCode, 0);
    {
        // Every code programmed, the clock codes included; 143 Sampler Pace (0..250) holds a
        // value the device refuses.
        CquillTrakDoc doc;
        ScriptedUserInterface ui;
        ASSERT_TRUE(doc.OpenFile(file, ui));
        for (DBParam* p = doc.Sections().Chain(); p; p = p->next)
            p->programmed = 1;
        DBParam* pace = doc.Sections().Find(5, 143);
        ASSERT_NE(pace, nullptr);
        ASSERT_TRUE(StoreValue(doc.Image(), *pace, QStringLiteral("251")));
        ASSERT_TRUE(doc.SaveFile(file));
    }
    const CliRun r = RunCli({QStringLiteral("dump"), file, QStringLiteral("--device"), sim.TcpDevice()});
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Unable to write 143"))) << qPrintable(r.err);
    EXPECT_FALSE(r.err.contains(QStringLiteral("101 Date"))) << qPrintable(r.err);
    EXPECT_FALSE(r.err.contains(QStringLiteral("102 Time"))) << qPrintable(r.err);
    // All 275 codes: 272 written, the refused one, the two clock codes skipped.
    EXPECT_TRUE(r.err.contains(QStringLiteral("272 program codes of %1 written to").arg(file))) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("1 refused, 2 skipped"))) << qPrintable(r.err);
}

TEST(CliHardeningTest, IgnoredReadsStayUnprogrammedAndExitOne)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start({QStringLiteral("--fault"), QStringLiteral("drop=40")})) << qPrintable(sim.Error());
    const QString file = sim.TempPath(QStringLiteral("read.qcf"));
    const CliRun r = RunCli({QStringLiteral("read"), QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("--timeout"),
                             QStringLiteral("300"), QStringLiteral("--on-error"), QStringLiteral("ignore"), QStringLiteral("-o"), file});
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("(\\d+) program codes not read \\(left as they were\\): (.+)")).match(r.err);
    ASSERT_TRUE(m.hasMatch()) << qPrintable(r.err);
    const int ignored = m.captured(1).toInt();
    EXPECT_GT(ignored, 0);

    // What was read is saved; what was ignored is not programmed in it.
    CquillTrakDoc doc;
    ScriptedUserInterface ui;
    ASSERT_TRUE(doc.OpenFile(file, ui));
    int unprogrammed = 0;
    for (const DBParam* p = doc.Sections().Chain(); p; p = p->next) {
        if (!p->programmed) {
            ++unprogrammed;
            EXPECT_TRUE(m.captured(2).contains(QString::fromLatin1(p->def->name))) << p->def->name;
        }
    }
    EXPECT_EQ(unprogrammed, ignored);
}

} // namespace
