// The command line's conventions: every error on stderr as "quarrant COMMAND: message" (the
// value checks' messages too), an unknown command or subcommand answered with the closest
// names, --json on every command that reports a result (the keys of each, against the
// simulator), completion scripts bash loads, manual pages man renders, progress with its count
// and time left on a terminal and none on a pipe, and the smaller answers: show's section
// numbers, register --search, literal's range, eq check of a whole set.
#include "CliRun.h"
#include "SimProcess.h"
#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <vector>

namespace {

using testsupport::CliRun;
using testsupport::RunCli;

// A port on the loopback address nothing listens on: every contact is refused at once.
const QString kDeadDevice = QStringLiteral("tcp:127.0.0.1:1");

QStringList Words(std::initializer_list<const char*> words)
{
    QStringList list;
    for (const char* w : words)
        list << QString::fromUtf8(w);
    return list;
}

// "@/NAME" becomes a path in dir, "@DEV" the device.
QStringList Expand(const QStringList& args, const QTemporaryDir& dir, const QString& device = QString())
{
    QStringList out;
    // Only the exact token "@DEV" is replaced, and with the default empty device it becomes an
    // empty argument; "@/doc.qcf" loses its two-character prefix through mid(2) and becomes
    // dir.filePath("doc.qcf"), and anything else passes through unchanged.
    for (const QString& a : args) {
        if (a == QLatin1String("@DEV"))
            out << device;
        else if (a.startsWith(QLatin1String("@/")))
            out << dir.filePath(a.mid(2));
        else
            out << a;
    }
    return out;
}

// Fixture giving every test its own temporary directory, removed with the fixture, so files
// written by one test never reach another.
class CliConventionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp stops the test before its body runs, so no case runs against
        // paths in a directory that could not be made.
        ASSERT_TRUE(dir.isValid());
        // doc.qcf is what the show, set and dump cases read and t.LGF what the lang set cases
        // edit; both are made by the tool itself, so the tests need no prepared files.
        ASSERT_EQ(RunCli({QStringLiteral("new"), dir.filePath(QStringLiteral("doc.qcf"))}).exitCode, 0);
        ASSERT_EQ(RunCli({QStringLiteral("lang"), QStringLiteral("new"), dir.filePath(QStringLiteral("t.LGF"))}).exitCode, 0);
    }
    QTemporaryDir dir;
};

TEST_F(CliConventionsTest, EveryErrorNamesItsCommand)
{
    // Each case pairs arguments with the expected exit code and the prefix every error line must
    // carry; exit 2 is expected where the arguments are rejected before any work (an unknown log
    // kind, the device "nowhere", index 1581, the shell tcsh) and 1 where a value check or the
    // dead device fails.
    const struct {
        QStringList args;
        int exitCode;
        const char* prefix;
    } cases[] = {
        {Words({"show", "@/missing.qcf"}), 2, "quarrant show: "},
        {Words({"show", "@/doc.qcf", "--section", "99"}), 2, "quarrant show: "},
        {Words({"set", "@/doc.qcf", "5", "143", "12abc"}), 1, "quarrant set: "},   // the edit dialog's check
        {Words({"set", "@/doc.qcf", "5", "111", "99"}), 1, "quarrant set: "},      // an option list's check
        {Words({"set", "@/doc.qcf", "5", "143", "999"}), 1, "quarrant set: "},     // the range check
        {Words({"register", "0x7F000000"}), 1, "quarrant register: "},
        {Words({"register", "--search", "no such name at all"}), 1, "quarrant register: "},
        {Words({"literal", "1581"}), 2, "quarrant literal: "},
        {Words({"eq", "check", "1", "+"}), 1, "quarrant eq check: "},              // the line check's message
        {Words({"lang", "set", "@/t.LGF", "1581", "x"}), 2, "quarrant lang set: "},
        {Words({"read", "--device", "@DEV", "-o", "@/r.qcf"}), 1, "quarrant read: "},
        {Words({"dump", "@/doc.qcf", "--device", "@DEV"}), 1, "quarrant dump: "},
        {Words({"connect", "--device", "@DEV"}), 1, "quarrant connect: "},
        {Words({"send", "--device", "@DEV", "PV SY 111"}), 1, "quarrant send: "},
        {Words({"logs", "event", "--device", "@DEV"}), 1, "quarrant logs: "},
        {Words({"logs", "bogus", "--device", "@DEV"}), 2, "quarrant logs: "},
        {Words({"read", "--device", "nowhere"}), 2, "quarrant read: "},
        {Words({"completion", "tcsh"}), 2, "quarrant completion: "},
    };
    for (const auto& c : cases) {
        // With kDeadDevice each device case fails at its first contact, so these runs end quickly
        // with exit 1.
        const QStringList args = Expand(c.args, dir, kDeadDevice);
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CliRun r = RunCli(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(r.err);
        // Every line of the message (up to a usage text after a blank line) names the command.
        const QStringList lines = r.err.section(QStringLiteral("\n\n"), 0, 0).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // section("\n\n", 0, 0) keeps only the text before the first blank line, so a usage text
        // printed after the message is not held to the prefix; an empty stderr fails here instead
        // of passing the loop below without a single check.
        ASSERT_FALSE(lines.isEmpty());
        for (const QString& line : lines)
            EXPECT_TRUE(line.startsWith(QLatin1String(c.prefix))) << qPrintable(r.err);
    }
}

TEST_F(CliConventionsTest, AnUnknownCommandNamesTheClosestOnes)
{
    // A null suggestion means stderr must hold no "did you mean" at all; the subcommand typos
    // (lang sett, report shw) are matched against the subcommands of the command before them.
    const struct {
        QStringList args;
        const char* suggestion; // nullptr: nothing is close
    } cases[] = {
        {Words({"shwo"}), "did you mean show?"},
        {Words({"dupm", "x.qcf"}), "did you mean dump?"},
        {Words({"registr"}), "did you mean register?"},
        {Words({"xyzzy"}), nullptr},
        {Words({"lang", "sett"}), "did you mean set?"},
        {Words({"report", "shw"}), "did you mean show?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const CliRun r = RunCli(c.args);
        // An unknown name is a usage error: exit 2 and nothing on stdout, whether or not a
        // suggestion is found.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        if (c.suggestion)
            EXPECT_TRUE(r.err.contains(QLatin1String(c.suggestion))) << qPrintable(r.err);
        else
            EXPECT_FALSE(r.err.contains(QLatin1String("did you mean"))) << qPrintable(r.err);
    }
    // Not the whole list of commands: the top-level help is for --help.
    const CliRun r = RunCli({QStringLiteral("shwo")});
    EXPECT_FALSE(r.err.contains(QLatin1String("Commands:"))) << qPrintable(r.err);
    // The top-level error carries only "quarrant:" with no command after it, unlike the
    // per-command prefixes checked above.
    EXPECT_TRUE(r.err.startsWith(QLatin1String("quarrant: unknown command 'shwo'"))) << qPrintable(r.err);
}

TEST_F(CliConventionsTest, SubcommandHelpLeadsWithItsWholeUsageLine)
{
    // Each expected text must be the start of stdout; the lang set case also pins the blank line
    // after the usage line and the first words of the description.
    const struct {
        QStringList args;
        const char* usage;
    } cases[] = {
        {Words({"eq", "check", "--help"}), "Usage: quarrant eq check [OPTIONS] EXPRESSION...\n"},
        {Words({"lang", "set", "--help"}), "Usage: quarrant lang set [OPTIONS] FILE.LGF INDEX TEXT\n\nSet the translation"},
        {Words({"show", "--help"}), "Usage: quarrant show FILE.qcf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const CliRun r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, 0);
        // left(300) keeps a failure message short when the help text is long.
        EXPECT_TRUE(r.out.startsWith(c.usage)) << r.out.left(300).constData();
    }
}

TEST_F(CliConventionsTest, JsonOfEveryCommandThatReportsAResult)
{
    // A running simulator gives every case a peer that answers, so each command reaches its normal
    // end and prints its report.
    SimProcess sim;
    ASSERT_TRUE(sim.Start({})) << qPrintable(sim.Error());
    const QString device = sim.TcpDevice();
    // fleet.json lists one device, arm1, at the simulator's address and names dev.qcf as its
    // template, the file the first case below reads from the device.
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.filePath(QStringLiteral("fleet.json")),
                          QJsonDocument(QJsonObject{{QStringLiteral("devices"),
                                                     QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("arm1")},
                                                                            {QStringLiteral("device"), device},
                                                                            {QStringLiteral("template"), QStringLiteral("dev.qcf")}}}}})
                              .toJson()));
    // Keys of the report written by write and restore; dump's report has these and "section" as
    // well.
    const std::vector<const char*> written = {"file", "outcome", "message", "backup", "written", "refused", "skipped",
                                              "ignored", "notTaken", "backupLacks", "verified", "device", "seconds"};
    std::vector<const char*> dumped = written;
    dumped.push_back("section");
    // Cases run in table order: dump, write and restore use the dev.qcf the read case wrote. The
    // comparison is of the exact key set, so an extra or a missing key fails while order does not
    // matter, and the refused send (exit 1) must print the same keys as the accepted one.
    const struct {
        QStringList args;
        int exitCode;
        std::vector<const char*> keys;
    } cases[] = {
        {Words({"read", "--device", "@DEV", "-o", "@/dev.qcf", "--json"}), 0,
         {"file", "section", "read", "notRead", "device", "seconds"}},
        {Words({"connect", "--device", "@DEV", "--json"}), 0, {"state", "stateText", "revision", "port"}},
        {Words({"dump", "@/dev.qcf", "--device", "@DEV", "--no-backup", "--json"}), 0, dumped},
        {Words({"write", "@/dev.qcf", "--device", "@DEV", "--codes", "5/143", "--json"}), 0, written},
        {Words({"restore", "@/dev.qcf", "--device", "@DEV", "--json"}), 0, written},
        {Words({"logs", "event", "--device", "@DEV", "--json"}), 0, {"log", "file", "count", "entries", "device", "seconds"}},
        {Words({"logs", "audit", "--device", "@DEV", "-o", "@/audit.txt", "--json"}), 0, {"log", "file", "count", "device", "seconds"}},
        {Words({"send", "--device", "@DEV", "--json", "PV SY 111"}), 0,
         {"device", "command", "accepted", "reply", "rejection", "report"}},
        {Words({"send", "--device", "@DEV", "--json", "PV SY 998"}), 1,
         {"device", "command", "accepted", "reply", "rejection", "report"}},
        {Words({"fleet", "compare", "@/fleet.json", "--json"}), 0, {"ok", "devices"}},
    };
    for (const auto& c : cases) {
        const QStringList args = Expand(c.args, dir, device);
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CliRun r = RunCli(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(r.err);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
        // stdout must hold nothing but the JSON document; any progress or summary text there would
        // make fromJson fail.
        ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.constData();
        ASSERT_TRUE(doc.isObject()) << r.out.constData();
        std::set<QString> expected;
        for (const char* k : c.keys)
            expected.insert(QString::fromLatin1(k));
        const QStringList got = doc.object().keys();
        EXPECT_EQ(std::set<QString>(got.begin(), got.end()), expected) << r.out.constData();
    }
    // A log without -o is data: its entries, as many as it counts.
    const QJsonObject log = QJsonDocument::fromJson(RunCli(Expand(Words({"logs", "event", "--device", "@DEV", "--json"}), dir, device)).out).object();
    EXPECT_GT(log.value(QStringLiteral("count")).toInt(), 0);
    EXPECT_EQ(log.value(QStringLiteral("entries")).toArray().size(), log.value(QStringLiteral("count")).toInt());
    EXPECT_TRUE(log.value(QStringLiteral("file")).isNull());
    // Without --json the entries are lines on stdout, one each.
    const CliRun text = RunCli(Expand(Words({"logs", "event", "--device", "@DEV"}), dir, device));
    EXPECT_EQ(text.exitCode, 0) << qPrintable(text.err);
    // Each entry ends in one "\n" and none in "\r", so the newline count equals the count of the
    // JSON run just before against the same simulator.
    EXPECT_EQ(text.out.count('\n'), log.value(QStringLiteral("count")).toInt());
    EXPECT_FALSE(text.out.contains('\r'));
}

TEST_F(CliConventionsTest, CompletionScriptsLoadAndComplete)
{
    // bash is required here, unlike zsh and fish, which are only checked when found.
    const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
    ASSERT_FALSE(bash.isEmpty());
    // The script loads and registers itself; its function offers commands, subcommand words
    // and options.
    const QString script = QStringLiteral(
        "source <(\"$QUARRANT\" completion bash) || exit 1\n"
        "complete -p quarrant || exit 1\n"
        "try() { COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _quarrant; echo \"${COMPREPLY[*]}\"; }\n"
        "try quarrant sh\n"
        "try quarrant logs ''\n"
        "try quarrant read --dev\n"
        "try quarrant eq ch\n");
    // The script sources the generated completion and prints its registration with complete -p,
    // exiting 1 if either fails; try() sets COMP_WORDS and COMP_CWORD as bash would for a partly
    // typed line, calls _quarrant directly and prints COMPREPLY on one line, one line per try.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // $QUARRANT carries the tool's path into the script through the environment, so the path needs
    // no quoting inside the script text.
    env.insert(QStringLiteral("QUARRANT"), testsupport::CliPath());
    p.setProcessEnvironment(env);
    p.start(bash, {QStringLiteral("-c"), script});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Five lines are the complete -p output and the four try results; split also leaves an empty
    // entry after the last newline, which is not checked.
    ASSERT_GE(lines.size(), 5) << qPrintable(lines.join(QLatin1Char('\n')));
    // complete -o default makes bash fall back to file names when _quarrant offers nothing, which
    // is how FILE arguments complete.
    EXPECT_EQ(lines[0], QStringLiteral("complete -o default -F _quarrant quarrant"));
    EXPECT_EQ(lines[1], QStringLiteral("show"));
    // An empty current word after logs lists every log kind, in this order.
    EXPECT_EQ(lines[2], QStringLiteral("event audit trans"));
    EXPECT_EQ(lines[3], QStringLiteral("--device"));
    EXPECT_EQ(lines[4], QStringLiteral("check"));
    // zsh and fish check the syntax of theirs where they are installed.
    for (const char* shell : {"zsh", "fish"}) {
        const CliRun r = RunCli({QStringLiteral("completion"), QLatin1String(shell)});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.out.contains("quarrant")) << shell;
        const QString program = QStandardPaths::findExecutable(QLatin1String(shell));
        // A shell that is not installed is passed over after its script has been generated and
        // checked for the tool's name.
        if (program.isEmpty())
            continue;
        const QString file = dir.filePath(QLatin1String(shell));
        ASSERT_TRUE(testsupport::WriteFileBytes(file, r.out));
        QProcess check;
        // -n parses the file without running it, so only the syntax is checked.
        check.start(program, {QStringLiteral("-n"), file});
        ASSERT_TRUE(check.waitForFinished(30000));
        EXPECT_EQ(check.exitCode(), 0) << shell << ": " << check.readAllStandardError().constData();
    }
}

TEST_F(CliConventionsTest, ManualPagesRender)
{
    const QString man = QStandardPaths::findExecutable(QStringLiteral("man"));
    // Without man the test is skipped, not failed.
    if (man.isEmpty())
        GTEST_SKIP() << "man is not installed: the manual pages are not rendered";
    for (const char* program : {"quarrant", "quarrant-liquid", "quarrant-devsim"}) {
        SCOPED_TRACE(program);
        // QUARRANT_GENERATED_DOCS is a string literal joined to the rest by the compiler, e.g.
        // "quarrant-devsim" gives ".../man/quarrant-devsim.1.gz".
        const QString page = QStringLiteral(QUARRANT_GENERATED_DOCS "/man/%1.1.gz").arg(QLatin1String(program));
        ASSERT_TRUE(QFile::exists(page)) << qPrintable(page);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // MANWIDTH fixes the layout width and MANPAGER=cat keeps man from waiting on a pager, so
        // it ends with the page on stdout.
        env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
        env.insert(QStringLiteral("MANPAGER"), QStringLiteral("cat"));
        p.setProcessEnvironment(env);
        // -l takes the argument as a file rather than a page name to look up; --warnings puts
        // groff's warnings on stderr, which must stay empty below.
        p.start(man, {QStringLiteral("--warnings"), QStringLiteral("-l"), page});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(p.readAllStandardError(), QByteArray()); // no groff warning
        EXPECT_TRUE(out.contains(QLatin1String("NAME"))) << qPrintable(out.left(400));
        EXPECT_TRUE(out.contains(QLatin1String("SYNOPSIS"))) << qPrintable(out.left(400));
        EXPECT_TRUE(out.contains(QLatin1String("--help"))) << qPrintable(out.left(400));
    }
}

// exitCode stays -1 when the fork fails or the tool does not exit normally; output is every byte
// read from the terminal, stdout and stderr mixed.
struct PtyRun {
    int exitCode = -1;
    QByteArray output;
};

// Runs the tool with stdin, stdout and stderr on a pseudo-terminal; all it wrote.
PtyRun RunOnPty(const QStringList& args)
{
    // words owns the argument bytes and argv points into them, so words must outlive execv and
    // must not change after argv is built; argv ends with the null execv needs.
    std::vector<QByteArray> words{testsupport::CliPath().toLocal8Bit()};
    for (const QString& a : args)
        words.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    int master = -1;
    // forkpty gives the child a new pseudo-terminal as its stdin, stdout and stderr, so the tool
    // sees a terminal; master is the parent's end, from which its output is read.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    // In the child: execv replaces the process, and 127 is returned only if it could not.
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    PtyRun run;
    if (pid < 0)
        return run;
    // Polls in 200 ms slices and counts every slice, with or without data, so after 300 slices (60
    // s) the loop stops even if the tool is still running.
    for (int waited = 0; waited < 60000;) {
        pollfd fd{master, POLLIN, 0};
        const int ready = ::poll(&fd, 1, 200);
        waited += 200;
        if (ready <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            break; // EIO: the tool has ended and closed its side
        run.output.append(buffer, n);
    }
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A tool ended by a signal gives -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST_F(CliConventionsTest, ProgressShowsCountAndTimeLeftOnATerminalOnly)
{
    SimProcess sim;
    // The read below must show at least one progress line with time left and one whose count has
    // reached its total.
    ASSERT_TRUE(sim.Start({QStringLiteral("--latency-ms"), QStringLiteral("3")})) << qPrintable(sim.Error());
    const QStringList args{QStringLiteral("read"), QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("-o"),
                           dir.filePath(QStringLiteral("dev.qcf"))};
    const PtyRun pty = RunOnPty(args);
    EXPECT_EQ(pty.exitCode, 0) << pty.output.constData();
    const QString shown = QString::fromLocal8Bit(pty.output);
    // Each progress line starts with "\r", so on a terminal it overwrites the one before; it shows
    // codes done of the total and whole seconds left.
    EXPECT_TRUE(shown.contains(QRegularExpression(QStringLiteral("\rReading \\d+/\\d+ program codes, \\d+ s left"))))
        << qPrintable(shown);
    // The backreference \1 needs the done count to equal the total, e.g. "Reading N/N program
    // codes", so progress reaches the end.
    EXPECT_TRUE(shown.contains(QRegularExpression(QStringLiteral("Reading (\\d+)/\\1 program codes")))) << qPrintable(shown);
    EXPECT_FALSE(shown.contains(QLatin1Char('%'))) << qPrintable(shown);
    // On a pipe: the summary only.
    const CliRun piped = RunCli(args);
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_FALSE(piped.err.contains(QLatin1String("Reading"))) << qPrintable(piped.err);
    EXPECT_FALSE(piped.err.contains(QLatin1Char('\r')));
}

TEST_F(CliConventionsTest, ShowNamesTheSectionNumbersSetTakes)
{
    // Section numbers in show are the ones set takes first, e.g. set doc.qcf 5 143 edits in
    // section 5.
    const CliRun r = RunCli({QStringLiteral("show"), dir.filePath(QStringLiteral("doc.qcf")), QStringLiteral("--section"),
                             QStringLiteral("5")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.OutText().startsWith(QLatin1String("Section 5: General Purpose\n"))) << r.out.constData();
    const CliRun all = RunCli({QStringLiteral("show"), dir.filePath(QStringLiteral("doc.qcf"))});
    // The listing of every section holds section 17 as a heading line of its own.
    EXPECT_TRUE(all.OutText().contains(QLatin1String("\nSection 17: Recipe 4\n"))) << all.out.constData();
}

TEST_F(CliConventionsTest, RegisterSearchListsIdsAndNames)
{
    // Blanks and case do not matter.
    const CliRun r = RunCli({QStringLiteral("register"), QStringLiteral("--search"), QStringLiteral("samplerpace")});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    const QStringList lines = r.OutText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // A row is 0x, eight hex digits, two spaces and a name holding Sampler Pace;
    // CaseInsensitiveOption applies to the whole pattern, so lower-case digits and "0X" also pass.
    static const QRegularExpression row(QStringLiteral("^0x[0-9A-F]{8}  .*Sampler Pace.*$"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& line : lines)
        EXPECT_TRUE(row.match(line).hasMatch()) << qPrintable(line);
    // Each listed id is one the lookup knows.
    const CliRun id = RunCli({QStringLiteral("register"), lines.front().section(QLatin1Char(' '), 0, 0)});
    EXPECT_EQ(id.exitCode, 0);
    EXPECT_TRUE(id.OutText().contains(QLatin1String("Sampler Pace"), Qt::CaseInsensitive)) << id.out.constData();
    // An id and --search together, or neither, is a usage error.
    EXPECT_EQ(RunCli({QStringLiteral("register")}).exitCode, 2);
    EXPECT_EQ(RunCli({QStringLiteral("register"), QStringLiteral("1"), QStringLiteral("--search"), QStringLiteral("x")}).exitCode, 2);
    // A search term of only a blank is a usage error as well.
    EXPECT_EQ(RunCli({QStringLiteral("register"), QStringLiteral("--search"), QStringLiteral(" ")}).exitCode, 2);
}

TEST_F(CliConventionsTest, LiteralAndLangSetTakeTheSameRange)
{
    const QString lgf = dir.filePath(QStringLiteral("t.LGF"));
    const struct {
        const char* index;
        int exitCode;
    } cases[] = {{"0", 0}, {"1580", 0}, {"1581", 2}, {"-1", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(RunCli({QStringLiteral("literal"), QLatin1String(c.index)}).exitCode, c.exitCode);
        EXPECT_EQ(RunCli({QStringLiteral("lang"), QStringLiteral("set"), lgf, QLatin1String(c.index), QStringLiteral("x")}).exitCode,
                  c.exitCode);
    }
}

TEST_F(CliConventionsTest, EqCheckTakesAnExpressionOrASet)
{
    const QString good = dir.filePath(QStringLiteral("good.EQF"));
    // good.EQF holds one equation, target TEMPFLOAT, number 1, expression "1 + 2"; checking the
    // file prints it as target and number joined, "TEMPFLOAT1 = 1 + 2".
    ASSERT_EQ(RunCli({QStringLiteral("eq"), QStringLiteral("new"), good}).exitCode, 0);
    ASSERT_EQ(RunCli({QStringLiteral("eq"), QStringLiteral("add"), good, QStringLiteral("--target"), QStringLiteral("TEMPFLOAT"),
                      QStringLiteral("--number"), QStringLiteral("1"), QStringLiteral("1 + 2")})
                  .exitCode,
              0);
    const CliRun set = RunCli({QStringLiteral("eq"), QStringLiteral("check"), good});
    EXPECT_EQ(set.exitCode, 0) << qPrintable(set.err);
    EXPECT_EQ(set.OutText(), QStringLiteral("TEMPFLOAT1 = 1 + 2\n"));
    // Given "1 + 2", which is not an .EQF path, check takes it as an expression.
    const CliRun expression = RunCli({QStringLiteral("eq"), QStringLiteral("check"), QStringLiteral("1 + 2")});
    EXPECT_EQ(expression.exitCode, 0) << qPrintable(expression.err);
    // A set that is not there, and target options with a set, are usage errors.
    EXPECT_EQ(RunCli({QStringLiteral("eq"), QStringLiteral("check"), dir.filePath(QStringLiteral("none.EQF"))}).exitCode, 2);
    EXPECT_EQ(RunCli({QStringLiteral("eq"), QStringLiteral("check"), QStringLiteral("--target"), QStringLiteral("ALARM"), good}).exitCode, 2);
}

} // namespace
