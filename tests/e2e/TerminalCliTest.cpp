// quarrant macro and quarrant terminal against the simulator: the exact echo lines of typed
// and macro lines (address digits, a nested PLAY's indentation and the return after it,
// GOTO forward and to a label on the last line), WAITFOR against scripted status flags,
// DELAY, the log file, SHELL, the "PT" report capture, a macro that cannot be loaded, faulty
// macros (empty, a missing label, endless nesting), Ctrl+C ending a loop, and the run's and a
// WAITFOR's time limits of an unattended run, and on a real terminal the edited line with its
// history (Up recalls the last line; no escape sequence reaches the device).
#include "CliRun.h"
#include "PtyProcess.h"
#include "SimProcess.h"
#include "TerminalSession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

using testsupport::CliRun;

CliRun Quarrant(const QString& workDir, const QStringList& args, const QByteArray& input = {})
{
    testsupport::CliOptions options;
    options.workDir = workDir;
    options.input = input;
    return testsupport::RunCli(args, options);
}

void WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray ReadFile(const QTemporaryDir& dir, const QString& name)
{
    QFile f(dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// An echo line as printed (the window's line without its carriage return).
QByteArray Echo(int depth, const char* command, const char* reply)
{
    return TerminalSession::EchoWithoutAddress(depth, QLatin1String(command), QLatin1String(reply)).toLatin1();
}
QByteArray EchoDevice(int depth, int address, const char* command, const char* reply)
{
    return TerminalSession::EchoWithAddress(depth, address, QLatin1String(command), QLatin1String(reply)).toLatin1();
}
QByteArray Printed(const QByteArrayList& lines)
{
    QByteArray out;
    for (QByteArray l : lines)
        out += l.replace("\r\n", "\n");
    return out;
}

class TerminalCliTest : public ::testing::Test {
protected:
    void Start(const QStringList& options = {}) { ASSERT_TRUE(m_sim.Start(options)) << qPrintable(m_sim.Error()); }
    QStringList Device() const { return {QStringLiteral("--device"), m_sim.TcpDevice()}; }

    SimProcess m_sim;
    QTemporaryDir m_dir;
};

TEST_F(TerminalCliTest, MacroEchoLinesNestingGotoAndLog)
{
    Start();
    WriteFile(m_dir, QStringLiteral("INNER.MAC"), "EQ\nECHO inner\n");
    WriteFile(m_dir, QStringLiteral("OUTER.MAC"),
              "ECHO start\nPLAY INNER\nGOTO SKIP\nECHO skipped\nSKIP:\nPV SY 998\nADDRESS 7\nEQ\nGOTO END\n"
              "ECHO never\nEND:\n");
    const CliRun r = Quarrant(m_dir.path(), QStringList{QStringLiteral("macro"), QStringLiteral("OUTER"),
                                                         QStringLiteral("--log"), QStringLiteral("cli.log")} + Device());
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    const QByteArrayList macroLines = {
        Echo(0, "start", ""),
        Echo(0, "PLAY INNER", ""),
        EchoDevice(1, 1, "EQ", "000000"),
        Echo(1, "inner", ""),
        EchoDevice(0, 1, "PV SY 998", "NO14 - Program Code Not Used"),
        Echo(0, "ADDRESS 7", "Switched to address 7 "),
        EchoDevice(0, 7, "EQ", "000000"),
    };
    EXPECT_EQ(r.out, Printed(QByteArrayList{Echo(0, "PLAY OUTER", "")} + macroLines)) << qPrintable(r.err);
    const QByteArray log = ReadFile(m_dir, QStringLiteral("cli.log"));
    EXPECT_TRUE(log.startsWith("Log started ")) << log.constData();
    EXPECT_EQ(log.mid(log.indexOf("\r\n") + 2), macroLines.join());
}

TEST_F(TerminalCliTest, WaitForEndsWhenTheSimulatorChangesItsFlags)
{
    // FL is set and clears after two status replies; AU is clear and is set after one.
    Start({QStringLiteral("--flags"), QStringLiteral("FL:2,!AU:1")});
    WriteFile(m_dir, QStringLiteral("W.MAC"), "WAITFOR !FL\nWAITFOR AU Insert card\nEQ\n");
    const CliRun r = Quarrant(m_dir.path(), QStringList{QStringLiteral("macro"), QStringLiteral("W.MAC")} + Device());
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, Printed({Echo(0, "PLAY W.MAC", ""), Echo(0, "WAITFOR !FL", ""), Echo(0, "WAITFOR AU Insert card", ""),
                              EchoDevice(0, 1, "EQ", "100000")}))
        << qPrintable(r.err);
    // The beep of "Insert card" rings a terminal's bell only: a piped error stream gets none.
    EXPECT_FALSE(r.err.contains(QLatin1Char('\a'))) << qPrintable(r.err);
}

TEST_F(TerminalCliTest, DelayShellLogAndReportCapture)
{
    Start();
    WriteFile(m_dir, QStringLiteral("R.MAC"), "LOG session.log\nDELAY 1\nSHELL echo made > shell.txt\nLOG\nPT\n");
    const CliRun r = Quarrant(m_dir.path(), QStringList{QStringLiteral("macro"), QStringLiteral("R")} + Device());
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains(Printed({Echo(0, "DELAY 1", "Delaying 1 secs")}))) << r.out.constData();
    EXPECT_TRUE(r.out.contains("\n01PT ")) << r.out.constData();
    EXPECT_EQ(ReadFile(m_dir, QStringLiteral("shell.txt")), "made\n");
    const QByteArray log = ReadFile(m_dir, QStringLiteral("session.log"));
    EXPECT_EQ(log.mid(log.indexOf("\r\n") + 2), Echo(0, "DELAY 1", "Delaying 1 secs") + "SHELL echo made > shell.txt\r\n");
    const QByteArray report = ReadFile(m_dir, QStringLiteral("REPORT.TXT"));
    EXPECT_TRUE(report.startsWith("        LOADING TICKET\n")) << report.constData();
    EXPECT_TRUE(report.endsWith("        END OF REPORT\n\f")) << report.constData();
    EXPECT_FALSE(report.contains('\r'));
}

TEST_F(TerminalCliTest, AMissingMacroFails)
{
    Start();
    const CliRun r = Quarrant(m_dir.path(), QStringList{QStringLiteral("macro"), QStringLiteral("NOPE")} + Device());
    EXPECT_EQ(r.exitCode, 2); // a file that is not there, as for every command that reads one
    EXPECT_TRUE(r.err.contains(QStringLiteral("Error executing NOPE... File not found"))) << qPrintable(r.err);
}

TEST_F(TerminalCliTest, FaultyMacrosExitOneWithAMessage)
{
    Start();
    const struct {
        const char* name;
        QByteArray text;
        const char* message;
    } cases[] = {
        {"EMPTY.MAC", "", "Error executing EMPTY.MAC... The macro file is empty"},
        {"JUMP.MAC", "ECHO a\nGOTO NOWHERE\nECHO b\n", "Error executing JUMP.MAC... Label not defined"},
        {"FIRST.MAC", "GOTO NOWHERE\nECHO b\n", "Error executing FIRST.MAC... Label not defined"},
        {"SELF.MAC", "ECHO again\nPLAY SELF.MAC\n", "Error executing SELF.MAC... Macros nested more than 16 deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(m_dir, QString::fromLatin1(c.name), c.text);
        const CliRun r = Quarrant(m_dir.path(), QStringList{QStringLiteral("macro"), QString::fromLatin1(c.name)} + Device());
        EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << qPrintable(r.err);
        EXPECT_FALSE(r.out.contains(Printed({Echo(0, "b", "")}))) << r.out.constData();
    }
}

TEST_F(TerminalCliTest, CtrlCEndsAMacroThatLoops)
{
    Start();
    WriteFile(m_dir, QStringLiteral("LOOP.MAC"), "A:\nGOTO A\n");
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.start(testsupport::CliPath(), QStringList{QStringLiteral("macro"), QStringLiteral("LOOP")} + Device());
    ASSERT_TRUE(p.waitForStarted());
    p.closeWriteChannel();
    EXPECT_FALSE(p.waitForFinished(1000)); // it loops until interrupted
    ::kill(pid_t(p.processId()), SIGINT);
    const bool ended = p.waitForFinished(10000);
    if (!ended)
        p.kill();
    ASSERT_TRUE(ended);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("Macro aborted by user")));
}

TEST_F(TerminalCliTest, TimeLimitsEndARunAtTheLineTheyPassedAndKeepItsLog)
{
    // AU is clear and never set; FL is set and clears after two status replies.
    Start({QStringLiteral("--flags"), QStringLiteral("FL:2")});
    const struct {
        const char* name;
        QByteArray text;
        QStringList limits;
        int exitCode;
        const char* message; // a pattern of stderr; empty: none
    } cases[] = {
        {"LOOP.MAC", "A:\nEQ\nGOTO A\n", {"--run-timeout", "1"}, 3,
         "the --run-timeout of 1 s ended the macro at line [12] of LOOP\\.MAC"},
        {"SLOW.MAC", "ECHO a\nDELAY 30\nECHO never\n", {"--run-timeout", "1"}, 3,
         "the --run-timeout of 1 s ended the macro at line 2 of SLOW\\.MAC"},
        {"SH.MAC", "ECHO a\nSHELL sleep 30\nECHO never\n", {"--run-timeout", "1"}, 3,
         "the --run-timeout of 1 s ended the macro at line 2 of SH\\.MAC"},
        {"W.MAC", "ECHO a\nWAITFOR !FL\nWAITFOR AU Insert card\nECHO never\n",
         {"--wait-timeout", "1", "--run-timeout", "60"}, 1,
         "WAITFOR at line 3 of W\\.MAC waited longer than the --wait-timeout of 1 s for the AU flag to be "
         "set; the macro was ended"},
        // Limits that do not pass change nothing.
        {"OK.MAC", "ECHO a\nWAITFOR !FL\nDELAY 1\nECHO never\n", {"--wait-timeout", "5", "--run-timeout", "60"}, 0,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(m_dir, QString::fromLatin1(c.name), c.text);
        QElapsedTimer clock;
        clock.start();
        const CliRun r = Quarrant(m_dir.path(), QStringList{QStringLiteral("macro"), QString::fromLatin1(c.name),
                                                             QStringLiteral("--log"), QStringLiteral("run.log")}
                                                 + c.limits + Device());
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(r.err);
        EXPECT_LT(clock.elapsed(), 20000);
        if (*c.message) {
            EXPECT_TRUE(r.err.contains(QRegularExpression(QLatin1String(c.message)))) << qPrintable(r.err);
            EXPECT_FALSE(r.err.contains(QStringLiteral("Macro aborted by user"))) << qPrintable(r.err);
            EXPECT_FALSE(r.out.contains("never")) << r.out.constData();
        } else {
            EXPECT_TRUE(r.out.contains("never")) << r.out.constData();
        }
        // The log is kept, with every line shown after the PLAY (and a SHELL line after them).
        const QByteArray log = ReadFile(m_dir, QStringLiteral("run.log"));
        EXPECT_TRUE(log.startsWith("Log started ")) << log.constData();
        EXPECT_TRUE(log.endsWith("\r\n")) << log.constData();
        const QByteArray logged = QByteArray(log.mid(log.indexOf("\r\n") + 2)).replace("\r\n", "\n");
        EXPECT_TRUE(logged.startsWith(r.out.mid(r.out.indexOf('\n') + 1))) << logged.constData();
    }
}

// A run ended by its time limit or by Ctrl+C ends what its SHELL line started too: a program
// the shell runs in the background while it waits must not outlive the run.
TEST_F(TerminalCliTest, AnEndedRunEndsWhatItsShellLineStarted)
{
    Start();
    // At the top of the file, where the SHELL line runs with the PLAY itself.
    WriteFile(m_dir, QStringLiteral("BG.MAC"), "SHELL sleep 60 & echo $! > child.pid; wait\nECHO never\n");
    const struct {
        const char* name;
        QStringList limits;
        bool interrupt;
        int exitCode;
    } cases[] = {
        {"run timeout", {"--run-timeout", "1"}, false, 3},
        {"Ctrl+C", {}, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_dir.filePath(QStringLiteral("child.pid")));
        QProcess p;
        p.setWorkingDirectory(m_dir.path());
        p.start(testsupport::CliPath(), QStringList{QStringLiteral("macro"), QStringLiteral("BG")} + c.limits + Device());
        ASSERT_TRUE(p.waitForStarted());
        p.closeWriteChannel();
        // The child's number, once the shell has written it.
        pid_t child = 0;
        for (int i = 0; i < 200 && child <= 0; ++i) {
            p.waitForFinished(50);
            child = pid_t(ReadFile(m_dir, QStringLiteral("child.pid")).trimmed().toInt());
        }
        ASSERT_GT(child, 0);
        if (c.interrupt)
            ::kill(pid_t(p.processId()), SIGINT);
        if (!p.waitForFinished(20000))
            p.kill();
        EXPECT_EQ(p.exitCode(), c.exitCode) << p.readAllStandardError().constData();
        // A killed process may linger a moment before it is gone (or left a zombie).
        const auto alive = [child] {
            if (::kill(child, 0) != 0)
                return false;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
            return !stat.open(QIODevice::ReadOnly) || !stat.readAll().contains(") Z ");
        };
        for (int i = 0; i < 100 && alive(); ++i)
            QThread::msleep(50);
        EXPECT_FALSE(alive());
        if (alive())
            ::kill(child, SIGKILL);
    }
}

TEST_F(TerminalCliTest, TimeLimitsRefuseValuesThatAreNotWholePositiveSeconds)
{
    WriteFile(m_dir, QStringLiteral("E.MAC"), "ECHO a\n");
    const QStringList wrong[] = {
        {"--run-timeout", "0"},   {"--run-timeout", "-5"},       {"--run-timeout", "ten"},
        {"--wait-timeout", "1.5"}, {"--wait-timeout", "2592001"}, {"--wait-timeout", ""},
    };
    for (const QStringList& limit : wrong) {
        SCOPED_TRACE(limit.join(QLatin1Char(' ')).toStdString());
        const CliRun r = Quarrant(m_dir.path(), QStringList{QStringLiteral("macro"), QStringLiteral("E.MAC"),
                                                             QStringLiteral("--device"), QStringLiteral("tcp:127.0.0.1")}
                                                 + limit);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(limit[0] + QStringLiteral(" must be a whole number of seconds 1..2592000")))
            << qPrintable(r.err);
        EXPECT_TRUE(r.out.isEmpty());
    }
    const CliRun help = Quarrant(m_dir.path(), {QStringLiteral("macro"), QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* text : {"--run-timeout <S>", "--wait-timeout <S>", "3 the run took longer than --run-timeout"})
        EXPECT_TRUE(help.out.contains(text)) << text << "\n" << help.out.constData();
}

TEST_F(TerminalCliTest, TerminalExecutesTypedLinesUntilExit)
{
    Start();
    const CliRun r = Quarrant(m_dir.path(), QStringList{QStringLiteral("terminal")} + Device(),
                              "EQ\nE\nECHO hi\nEXIT\nECHO after\n");
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, Printed({EchoDevice(0, 1, "EQ", "000000"), Echo(0, "hi", "")})) << qPrintable(r.err);
}

TEST_F(TerminalCliTest, OnATerminalUpRecallsTheLastLineAndNoEscapeSequenceReachesTheDevice)
{
    Start({QStringLiteral("--verbose")});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TERM"), QStringLiteral("xterm"));
    env.insert(QStringLiteral("HOME"), m_dir.path()); // no ~/.editrc of the user's
    PtyProcess terminal;
    ASSERT_TRUE(terminal.Start(testsupport::CliPath(), QStringList{QStringLiteral("terminal")} + Device(), m_dir.path(), env));
    ASSERT_TRUE(terminal.WaitForShown("> ", 1, 20000)) << terminal.Shown().constData();
    // The device contact's own exchanges come before the prompt; the typed lines' after it.
    const qsizetype before = m_sim.Stderr().size();

    terminal.Type("eq\r");
    ASSERT_TRUE(m_sim.WaitForLog(QStringLiteral("EQ -> "), 1, 20000)) << terminal.Shown().constData();
    ASSERT_TRUE(terminal.WaitForShown("> ", 2, 20000)) << terminal.Shown().constData();
    terminal.Type("\x1b[A"); // the Up key as an xterm sends it
    terminal.Type("\r");
    ASSERT_TRUE(m_sim.WaitForLog(QStringLiteral("EQ -> "), 2, 20000)) << terminal.Shown().constData();
    ASSERT_TRUE(terminal.WaitForShown("> ", 3, 20000)) << terminal.Shown().constData();
    terminal.Type("exit\r");
    EXPECT_EQ(terminal.Wait(20000), 0) << terminal.Shown().constData();

    // Exactly the two EQ commands reached the device, and both echo lines were shown.
    const QString typed = m_sim.Stderr().mid(before);
    static const QRegularExpression exchange(QStringLiteral("^quarrant-devsim: tcp \\S+: (.*) -> "), QRegularExpression::MultilineOption);
    QStringList commands;
    for (auto it = exchange.globalMatch(typed); it.hasNext();)
        commands << it.next().captured(1);
    EXPECT_EQ(commands, (QStringList{QStringLiteral("EQ"), QStringLiteral("EQ")})) << qPrintable(typed);
    // The simulator shows a control byte as <hex>: an escape would be "<1b>".
    EXPECT_FALSE(typed.contains(QLatin1String("<1b>")) || typed.contains(QLatin1String("[A"))) << qPrintable(typed);
    QByteArray echo = EchoDevice(0, 1, "EQ", "000000");
    echo.chop(2);
    EXPECT_EQ(terminal.Shown().count(echo), 2) << terminal.Shown().constData();
}

} // namespace
