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

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include <sys/stat.h>

namespace {

using testsupport::CliOptions;
using testsupport::CliRun;
using testsupport::RunCli;

// A new document saved at path with every program code programmed and accepted by the
// device, after change(doc).
bool WriteProgrammedDocument(const QString& path, const std::function<bool(CquillTrakDoc&)>& change = {})
{
    // Each test runs the tool through RunCli, mostly against a SimProcess started with a --fault
    // option, and checks the exit code, the stderr text and the files left behind.
    // WriteProgrammedDocument builds the documents these dumps send: it has the tool make a new
    // file, opens it with CquillTrakDoc, marks every parameter in the section chain programmed,
    // stores values for the codes 165 and 512, lets the caller change the document, and saves it.
    // Documents the tool wrote are reopened the same way so their programmed flags can be compared
    // with what stderr reported. Runs that could hang on a special file get CliOptions with
    // timeoutMs set to kPromptMs, where exit code -1 means the run did not end.
    if (RunCli({QStringLiteral("new"), path}).exitCode != 0)
        return false;
    CquillTrakDoc doc;
    ScriptedUserInterface ui;
    if (!doc.OpenFile(path, ui))
        return false;
    // Walks every parameter through next; programmed = 1 makes every code one the dump sends.
    for (DBParam* p = doc.Sections().Chain(); p; p = p->next)
        p->programmed = 1;
    // A new document's 165 and 512 hold 0, outside their ranges: values the device takes.
    DBParam* diagnostics = doc.Sections().Find(5, 165);
    DBParam* reduction = doc.Sections().Find(9, 512);
    // Any failed lookup or refused value returns false, so the caller's ASSERT stops the test
    // before a dump is tried.
    if (!diagnostics || !reduction || !StoreValue(doc.Image(), *diagnostics, QStringLiteral("1"))
        || !StoreValue(doc.Image(), *reduction, QStringLiteral("50")))
        return false;
    // change runs after the defaults above and may overwrite them; an empty change is skipped, and
    // the file is saved only if change returns true.
    return (!change || change(doc)) && doc.SaveFile(path);
}

// Each run must end well within this; a read of /dev/zero or an open of a FIFO never would.
constexpr int kPromptMs = 10000;

TEST(CliHardeningTest, FilesThatAreNotRegularFilesAreRefusedAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("fifo.qcf"));
    // Nobody writes to this FIFO, so a plain open of it for reading would block.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    CliOptions options;
    options.timeoutMs = kPromptMs;
    // /dev/zero never reaches an end of file and the FIFO never opens; both must be refused with
    // the same message.
    for (const QString& path : {QStringLiteral("/dev/zero"), fifo}) {
        SCOPED_TRACE(path.toStdString());
        const CliRun show = RunCli({QStringLiteral("show"), path}, options);
        EXPECT_EQ(show.exitCode, 1);
        EXPECT_TRUE(show.err.contains(QStringLiteral("not a regular file"))) << qPrintable(show.err);

        // The simulator refuses such a state file and does not start.
        QProcess sim;
        sim.start(testsupport::SimulatorPath(), {QStringLiteral("--tcp-port"), QStringLiteral("0"), QStringLiteral("--state"), path});
        // A simulator still running after kPromptMs is killed so the test can end, and ended stays
        // false to fail the check below.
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

TEST(CliHardeningTest, EveryCommandThatReadsAFileRefusesSpecialFilesAtOnceAndSaysWhatTheyAre)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString lgf = dir.filePath(QStringLiteral("L.LGF"));
    // The language file is made by the tool so lang import has a real target and only its csv
    // argument is special.
    ASSERT_EQ(RunCli({QStringLiteral("lang"), QStringLiteral("new"), lgf, QStringLiteral("--name"), QStringLiteral("X")}).exitCode, 0);
    const QString out = dir.filePath(QStringLiteral("out"));
    // %1 is the file read; its suffix is the one the command wants.
    struct Case {
        const char* suffix;
        QStringList args;
    };
    const Case cases[] = {
        {"qcf", {"show", "%1"}},
        {"qcf", {"export", "%1"}},
        {"qcf", {"set", "%1", "5", "143", "1"}},
        {"RPF", {"report", "show", "%1"}},
        {"DPF", {"display", "show", "%1"}},
        {"EQF", {"eq", "show", "%1"}},
        {"LGF", {"lang", "show", "%1"}},
        {"RPF", {"image", "build", "%1", "-o", out + QStringLiteral(".CFG")}},
        {"CFG", {"image", "read", "%1", "--kind", "report", "-o", out + QStringLiteral(".RPF")}},
        {"csv", {"import", "%1", "-o", out + QStringLiteral(".qcf")}},
        {"csv", {"lang", "import", lgf, "%1"}},
        {"json", {"fleet", "read", "%1", "-o", out}},
    };
    // A device that never ends, a FIFO nobody writes to, and a directory.
    struct Input {
        const char* name;
        const char* message;
    };
    const Input inputs[] = {{"zero", "not a regular file"}, {"fifo", "not a regular file"}, {"dir", "is a directory"}};
    CliOptions options;
    options.timeoutMs = kPromptMs;
    for (const Case& c : cases) {
        for (const Input& input : inputs) {
            // Files are named input.suffix, e.g. zero.qcf; cases sharing a suffix reuse the file
            // made for the first of them.
            const QString path = dir.filePath(QStringLiteral("%1.%2").arg(QLatin1String(input.name), QLatin1String(c.suffix)));
            if (!QFileInfo::exists(path)) {
                const QByteArray name = QFile::encodeName(path);
                // zero.* is a symbolic link to /dev/zero, so the tool must look at what the link
                // points to; fifo.* is a new FIFO and dir.* a new directory.
                const bool made = input.name == std::string_view("zero") ? QFile::link(QStringLiteral("/dev/zero"), path)
                    : input.name == std::string_view("fifo")               ? ::mkfifo(name.constData(), 0600) == 0
                                                                           : QDir().mkdir(path);
                ASSERT_TRUE(made) << qPrintable(path);
            }
            QStringList args = c.args;
            args.replaceInStrings(QStringLiteral("%1"), path);
            SCOPED_TRACE(qPrintable(args.join(QLatin1Char(' '))));
            const CliRun r = RunCli(args, options);
            // Either failure code is accepted; -1 means the run was cut off at kPromptMs.
            EXPECT_TRUE(r.exitCode == 1 || r.exitCode == 2) << r.exitCode << " (-1: did not end)";
            EXPECT_TRUE(r.err.contains(QLatin1String(input.message))) << qPrintable(r.err);
        }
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
        // Each case must fail with exit 1 and its message; "-0" is refused though its value is in
        // 0..250, and 4294967296 is 2^32, one above the largest 32-bit value.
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
    // The bytes after every refused set equal those before, so no refused value reached the file.
    EXPECT_EQ(original.readAll(), before);
}

TEST(CliHardeningTest, ADumpWithARefusedCodeExitsOneAndCountsWhatWasWritten)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start({})) << qPrintable(sim.Error());
    // Every code programmed, the clock codes included; 143 Sampler Pace (0..250) holds a value
    // the device refuses.
    const QString file = sim.TempPath(QStringLiteral("all.qcf"));
    // The lambda runs after the defaults and stores 251, one above 143's range, so exactly one
    // code is refused.
    ASSERT_TRUE(WriteProgrammedDocument(file, [](CquillTrakDoc& doc) {
        DBParam* pace = doc.Sections().Find(5, 143);
        return pace && StoreValue(doc.Image(), *pace, QStringLiteral("251"));
    }));
    const CliRun r = RunCli({QStringLiteral("dump"), file, QStringLiteral("--device"), sim.TcpDevice()});
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Unable to write 143"))) << qPrintable(r.err);
    // The clock codes are skipped, which produces no failure line naming them.
    EXPECT_FALSE(r.err.contains(QStringLiteral("101 Date"))) << qPrintable(r.err);
    EXPECT_FALSE(r.err.contains(QStringLiteral("102 Time"))) << qPrintable(r.err);
    // All 275 codes: 272 written, the refused one, the two clock codes skipped.
    EXPECT_TRUE(r.err.contains(QStringLiteral("272 program codes of %1 written to").arg(file))) << qPrintable(r.err);
    // A single refused code is enough for exit 1; the counts are checked as the text of the
    // summary line.
    EXPECT_TRUE(r.err.contains(QStringLiteral("1 refused, 2 skipped"))) << qPrintable(r.err);
}

TEST(CliHardeningTest, IgnoredReadsStayUnprogrammedAndExitOne)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start({QStringLiteral("--fault"), QStringLiteral("drop=40")})) << qPrintable(sim.Error());
    const QString file = sim.TempPath(QStringLiteral("read.qcf"));
    // --on-error ignore lets the read go on past each exchange that gets no reply, and the file is
    // still written.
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
    // Each code left unprogrammed in the saved file must be named in the list, and their number
    // must equal the reported count.
    for (const DBParam* p = doc.Sections().Chain(); p; p = p->next) {
        if (!p->programmed) {
            ++unprogrammed;
            EXPECT_TRUE(m.captured(2).contains(QString::fromLatin1(p->def->name))) << p->def->name;
        }
    }
    EXPECT_EQ(unprogrammed, ignored);
}

TEST(CliHardeningTest, TheContactIsRetriedAndALostProbeIsNamed)
{
    // Every third exchange loses its reply: the contact's program-mode test among them.
    const struct {
        const char* policy;
        int exitCode;
        const char* message;
    } cases[] = {
        {"abort", 1, "the program-mode test got no answer (Timeout waiting for response)"},
        {"retry", 0, "program codes of"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.policy);
        SimProcess sim;
        ASSERT_TRUE(sim.Start({QStringLiteral("--fault"), QStringLiteral("drop=3")})) << qPrintable(sim.Error());
        const QString file = sim.TempPath(QStringLiteral("doc.qcf"));
        ASSERT_TRUE(WriteProgrammedDocument(file));
        // The dump is limited to section 9 with a short --timeout; abort stops at the first lost
        // reply, retry repeats the exchange.
        const CliRun r = RunCli({QStringLiteral("dump"), file, QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("--section"),
                                 QStringLiteral("9"), QStringLiteral("--timeout"), QStringLiteral("200"), QStringLiteral("--on-error"),
                                 QString::fromLatin1(c.policy)});
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << qPrintable(r.err);
        // Neither policy may print "READ ONLY".
        EXPECT_FALSE(r.err.contains(QStringLiteral("READ ONLY"))) << qPrintable(r.err);
    }
}

TEST(CliHardeningTest, ADroppedConnectionIsMadeAnewUnderRetry)
{
    // The simulator drops the connection at every 40th exchange; read and dump go on.
    SimProcess sim;
    const QString out = sim.TempPath(QStringLiteral("state.qcf"));
    ASSERT_TRUE(sim.Start({QStringLiteral("--fault"), QStringLiteral("disconnect=40"), QStringLiteral("--state-out"), out}))
        << qPrintable(sim.Error());
    const QString file = sim.TempPath(QStringLiteral("read.qcf"));
    CliRun r = RunCli({QStringLiteral("read"), QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("--on-error"),
                       QStringLiteral("retry"), QStringLiteral("-o"), file});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    CquillTrakDoc doc;
    ScriptedUserInterface ui;
    ASSERT_TRUE(doc.OpenFile(file, ui));
    // Under retry the read makes the connection anew after each drop, so every code ends up
    // programmed.
    for (const DBParam* p = doc.Sections().Chain(); p; p = p->next)
        EXPECT_TRUE(p->programmed) << p->def->name;

    const QString written = sim.TempPath(QStringLiteral("written.qcf"));
    ASSERT_TRUE(WriteProgrammedDocument(written));
    r = RunCli({QStringLiteral("dump"), written, QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("--on-error"),
                QStringLiteral("retry")});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // Every code is taken despite the drops; only the two skipped codes are missing from the
    // written count.
    EXPECT_TRUE(r.err.contains(QStringLiteral("0 refused, 2 skipped"))) << qPrintable(r.err);
}

TEST(CliHardeningTest, LogsRetriesLostRepliesAndReplacesTheFileOnlyWhenComplete)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("audit.txt"));
    // A fault-free run first records the complete log, against which the retry run is compared
    // byte for byte.
    QByteArray complete;
    {
        SimProcess sim;
        ASSERT_TRUE(sim.Start({})) << qPrintable(sim.Error());
        ASSERT_EQ(RunCli({QStringLiteral("logs"), QStringLiteral("audit"), QStringLiteral("--device"), sim.TcpDevice(),
                          QStringLiteral("-o"), file})
                      .exitCode,
                  0);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        complete = f.readAll();
        ASSERT_GT(complete.count('\n'), 3);
    }
    const struct {
        const char* policy;
        int exitCode;
    } cases[] = {{"abort", 1}, {"retry", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.policy);
        // A good file is in place; every seventh exchange loses its reply.
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // A marker content the tool never writes, so a replaced or partly written file shows
            // at once.
            f.write("good\r\n");
        }
        SimProcess sim;
        ASSERT_TRUE(sim.Start({QStringLiteral("--fault"), QStringLiteral("drop=7")})) << qPrintable(sim.Error());
        const CliRun r = RunCli({QStringLiteral("logs"), QStringLiteral("audit"), QStringLiteral("--device"), sim.TcpDevice(),
                                 QStringLiteral("--timeout"), QStringLiteral("300"), QStringLiteral("--on-error"),
                                 QString::fromLatin1(c.policy), QStringLiteral("-o"), file});
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(r.err);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Under abort the marker must be untouched; under retry the file must equal the fault-free
        // log exactly.
        EXPECT_EQ(f.readAll(), c.exitCode == 0 ? complete : QByteArray("good\r\n"));
        // Only audit.txt may be in the directory afterwards, so no temporary file from writing the
        // log is left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("audit.txt")}); // no leftovers
    }
}

} // namespace
