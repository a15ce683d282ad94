// The device's access code, given in a file (--access-code-file) or in the environment
// (QUARRANT_ACCESS_CODE), goes nowhere else: every command that logs in to the simulator's FTP
// server with it is watched while it runs and after it ends, and the code must never stand in
// the command line of the process or of a child (/proc/PID/cmdline, readable by every local
// user), in any file under the run's home, settings, cache and temporary folders or its work
// folder (settings, logs, the terminal log, temporary images), or in what it printed.
#include "CliRun.h"
#include "ForcedCrc.h"
#include "SimProcess.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

namespace {

const QByteArray kCode = "Kq7Zx9Secret";

// The process and its direct children, by /proc/N/stat's parent field.
std::vector<qint64> ProcessAndChildren(qint64 pid)
{
    std::vector<qint64> found{pid};
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 n = entry.toLongLong(&number);
        if (!number)
            continue;
        const QByteArray stat = testsupport::ReadFileOrEmpty(QStringLiteral("/proc/%1/stat").arg(n));
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == pid)
            found.push_back(n);
    }
    return found;
}

// Where the code was seen during one run.
struct Leaks {
    std::set<QString> places;
    bool sawCommandLine = false; // the running process's command line was read at least once

    void Check(const QString& place, const QByteArray& bytes)
    {
        if (bytes.contains(kCode))
            places.insert(place);
    }

    // Every file under root (names and contents), except the code file itself.
    void ScanFiles(const QString& root, const QString& codeFile)
    {
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path == codeFile)
                continue;
            Check(path, path.toUtf8());
            Check(path, testsupport::ReadFileOrEmpty(path));
        }
    }

    void ScanCommandLines(qint64 pid)
    {
        for (const qint64 n : ProcessAndChildren(pid)) {
            const QByteArray cmdline = testsupport::ReadFileOrEmpty(QStringLiteral("/proc/%1/cmdline").arg(n));
            if (n == pid && cmdline.contains("quarrant"))
                sawCommandLine = true;
            Check(QStringLiteral("/proc/%1/cmdline").arg(n), cmdline);
        }
    }
};

class AccessCodeSecrecyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_run.isValid());
        for (const char* folder : {"home", "config", "cache", "data", "tmp", "work"})
            ASSERT_TRUE(QDir(m_run.path()).mkpath(QLatin1String(folder)));
        m_codeFile = m_run.filePath(QStringLiteral("code.txt"));
        ASSERT_TRUE(testsupport::WriteFileBytes(m_codeFile, kCode + "\n"));
        m_root = m_sim.TempPath(QStringLiteral("ftp"));
        ASSERT_TRUE(m_sim.Start({QStringLiteral("--ftp-port"), QStringLiteral("0"), QStringLiteral("--ftp-root"), m_root,
                                 QStringLiteral("--access-code"), QString::fromLatin1(kCode)}))
            << qPrintable(m_sim.Error());
        ASSERT_FALSE(m_sim.FtpPort().isEmpty()) << qPrintable(m_sim.ReadyLine());
    }

    QString Work(const QString& name) const { return m_run.filePath(QStringLiteral("work/") + name); }

    // The environment of a run: its own home, settings, cache and temporary folders; the code
    // in QUARRANT_ACCESS_CODE only when asked.
    QProcessEnvironment Environment(bool withCode) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QUARRANT_ACCESS_CODE"));
        if (withCode)
            env.insert(QStringLiteral("QUARRANT_ACCESS_CODE"), QString::fromLatin1(kCode));
        env.insert(QStringLiteral("HOME"), m_run.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_run.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_run.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_run.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("TMPDIR"), m_run.filePath(QStringLiteral("tmp")));
        return env;
    }

    // Runs the tool in the work folder, looking for the code while it runs and once it ended.
    // Returns the exit code (-1 when it crashed or did not start); *printed gets its output.
    int RunWatched(const QStringList& args, bool codeInEnvironment, const QByteArray& input, Leaks* leaks,
                   QByteArray* printed)
    {
        QProcess p;
        p.setWorkingDirectory(m_run.filePath(QStringLiteral("work")));
        p.setProcessEnvironment(Environment(codeInEnvironment));
        p.start(testsupport::CliPath(), args);
        if (!p.waitForStarted(10000))
            return -1;
        const qint64 pid = p.processId();
        p.write(input);
        p.closeWriteChannel();
        do {
            leaks->ScanCommandLines(pid);
            leaks->ScanFiles(m_run.path(), m_codeFile);
            *printed += p.readAllStandardOutput() + p.readAllStandardError();
        } while (!p.waitForFinished(20) && p.state() != QProcess::NotRunning);
        leaks->ScanFiles(m_run.path(), m_codeFile);
        *printed += p.readAllStandardOutput() + p.readAllStandardError();
        leaks->Check(QStringLiteral("standard output or error"), *printed);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QTemporaryDir m_run;
    QString m_codeFile;
    SimProcess m_sim;
    QString m_root;
};

TEST_F(AccessCodeSecrecyTest, TheCodeStaysOutOfCommandLinesFilesAndOutput)
{
    const QStringList file{QStringLiteral("--access-code-file"), m_codeFile};
    const QStringList ftpDevice{QStringLiteral("--device"), QStringLiteral("tcp:127.0.0.1"), QStringLiteral("--ftp-port"),
                                m_sim.FtpPort()};
    const QStringList simDevice{QStringLiteral("--device"), m_sim.TcpDevice(), QStringLiteral("--ftp-port"), m_sim.FtpPort()};
    ASSERT_TRUE(testsupport::WriteFileBytes(Work(QStringLiteral("CODES.CFG")), "program codes"));
    ASSERT_TRUE(testsupport::WriteFileBytes(Work(QStringLiteral("UPIMG.BIN")), WithCrc32(QByteArray(1500, 'F'), 0x650CB6B6u)));
    const QString rpf = Work(QStringLiteral("a.RPF"));
    ASSERT_EQ(testsupport::RunCli({QStringLiteral("report"), QStringLiteral("new"), rpf}).exitCode, 0);
    ASSERT_EQ(testsupport::RunCli({QStringLiteral("report"), QStringLiteral("add"), rpf, QStringLiteral("--line"),
                                   QStringLiteral("1"), QStringLiteral("--column"), QStringLiteral("1"), QStringLiteral("--type"),
                                   QStringLiteral("text"), QStringLiteral("--text"), QStringLiteral("TOTAL")})
                  .exitCode,
              0);
    const QString lgf = Work(QStringLiteral("de.LGF"));
    ASSERT_EQ(testsupport::RunCli({QStringLiteral("lang"), QStringLiteral("new"), lgf}).exitCode, 0);
    ASSERT_EQ(testsupport::RunCli({QStringLiteral("lang"), QStringLiteral("set"), lgf, QStringLiteral("5"), QStringLiteral("Halt")})
                  .exitCode,
              0);

    const struct {
        const char* name;
        QStringList args;
        bool codeInEnvironment;
        QByteArray input;
        int exitCode;
    } runs[] = {
        {"ftp put, code in a file",
         QStringList{QStringLiteral("ftp"), QStringLiteral("put")} + ftpDevice + file
             + QStringList{QStringLiteral("CONFIG/CODES.CFG"), QStringLiteral("CODES.CFG")},
         false, {}, 0},
        {"ftp get, code in the environment",
         QStringList{QStringLiteral("ftp"), QStringLiteral("get")} + ftpDevice
             + QStringList{QStringLiteral("CONFIG/CODES.CFG"), QStringLiteral("back.CFG")},
         true, {}, 0},
        {"report send, code in a file", QStringList{QStringLiteral("report"), QStringLiteral("send"), rpf} + ftpDevice + file,
         false, {}, 0},
        {"report fetch, code in the environment",
         QStringList{QStringLiteral("report"), QStringLiteral("fetch"), Work(QStringLiteral("b.RPF"))} + ftpDevice, true, {}, 0},
        {"lang send, code in the environment", QStringList{QStringLiteral("lang"), QStringLiteral("send"), lgf} + simDevice,
         true, {}, 0},
        {"eq fetch of a device without a set, code in a file",
         QStringList{QStringLiteral("eq"), QStringLiteral("fetch"), Work(QStringLiteral("e.EQF"))} + ftpDevice + file, false, {},
         1},
        {"terminal with its log, code in the environment",
         QStringList{QStringLiteral("terminal"), QStringLiteral("--device"), m_sim.TcpDevice()}, true,
         "LOG terminal.log\nEQ\nLOG\n", 0},
        // Last: the simulator restarts with the new firmware.
        {"upgrade, code in a file",
         QStringList{QStringLiteral("upgrade"), QStringLiteral("--image"), QStringLiteral("UPIMG.BIN"), QStringLiteral("--yes")}
             + simDevice + file,
         false, {}, 0},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        Leaks leaks;
        QByteArray printed;
        EXPECT_EQ(RunWatched(r.args, r.codeInEnvironment, r.input, &leaks, &printed), r.exitCode) << printed.constData();
        EXPECT_TRUE(leaks.sawCommandLine);
        for (const QString& place : leaks.places)
            ADD_FAILURE() << "the access code reached " << qPrintable(place);
    }
    // The runs did log in: what was put came back, and the terminal kept its log.
    EXPECT_EQ(testsupport::ReadFileOrEmpty(Work(QStringLiteral("back.CFG"))), QByteArray("program codes"));
    EXPECT_TRUE(QFile::exists(Work(QStringLiteral("terminal.log"))));
    EXPECT_TRUE(QFile::exists(m_root + QStringLiteral("/firmware/UPIMG.BIN")));
}

// The simulator takes the code as the tool does (a file or the environment) and hands it to
// its FTP server without a command line: neither process shows it, and logins with it work.
TEST(AccessCodeSecrecy, TheSimulatorKeepsTheCodeOffCommandLines)
{
    QTemporaryDir dir;
    const QString codeFile = dir.filePath(QStringLiteral("code.txt"));
    ASSERT_TRUE(testsupport::WriteFileBytes(codeFile, kCode + "\n"));
    const struct {
        const char* name;
        QStringList options;
        bool environment;
    } cases[] = {
        {"code in a file", {QStringLiteral("--access-code-file"), codeFile}, false},
        {"code in the environment", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.environment)
            qputenv("QUARRANT_ACCESS_CODE", kCode);
        SimProcess sim;
        const bool started = sim.Start(QStringList{QStringLiteral("--ftp-port"), QStringLiteral("0")} + c.options);
        qunsetenv("QUARRANT_ACCESS_CODE");
        ASSERT_TRUE(started) << qPrintable(sim.Error());
        ASSERT_FALSE(sim.FtpPort().isEmpty()) << qPrintable(sim.ReadyLine());
        Leaks leaks;
        const std::vector<qint64> processes = ProcessAndChildren(sim.Pid());
        EXPECT_GE(processes.size(), 2u); // the simulator and its FTP server
        for (const qint64 n : processes)
            leaks.Check(QStringLiteral("/proc/%1/cmdline").arg(n), testsupport::ReadFileOrEmpty(QStringLiteral("/proc/%1/cmdline").arg(n)));
        for (const QString& place : leaks.places)
            ADD_FAILURE() << "the access code reached " << qPrintable(place);
        // The FTP server took the code: a login with it works, one with another does not.
        ASSERT_TRUE(testsupport::WriteFileBytes(dir.filePath(QStringLiteral("up.CFG")), "codes"));
        const QStringList put{QStringLiteral("ftp"), QStringLiteral("put"), QStringLiteral("--device"), QStringLiteral("tcp:127.0.0.1"),
                              QStringLiteral("--ftp-port"), sim.FtpPort(), QStringLiteral("--access-code-file")};
        const QStringList files{QStringLiteral("CONFIG/UP.CFG"), dir.filePath(QStringLiteral("up.CFG"))};
        EXPECT_EQ(testsupport::RunCli(put + QStringList{codeFile} + files).exitCode, 0);
        const QString wrong = dir.filePath(QStringLiteral("wrong.txt"));
        ASSERT_TRUE(testsupport::WriteFileBytes(wrong, "not-the-code\n"));
        EXPECT_NE(testsupport::RunCli(put + QStringList{wrong} + files).exitCode, 0);
    }
}

} // namespace
