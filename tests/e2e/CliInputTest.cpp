// The command line's handling of bad input and of trouble: offline edits that are not wholly
// a number (or an option) are refused with the file untouched, negative values need no "--",
// files that are not there are exit 2 in every command that reads one, a device or update
// server that cannot be reached is exit 1 with the reason on stderr, and the help texts.
#include "CliRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::CliRun;
using testsupport::RunCli;

// Fixture for the input tests: each test gets its own temporary folder holding doc.qcf, a document
// made by the command line's own "new", so every check runs against a file the tool itself wrote.
class CliInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every path below lies inside this folder, so an invalid folder must end the test before
        // anything runs.
        ASSERT_TRUE(dir.isValid());
        doc = dir.filePath(QStringLiteral("doc.qcf"));
        // The test body is skipped unless "new" exits 0, so a later failure cannot come from a
        // missing starting document.
        ASSERT_EQ(RunCli({QStringLiteral("new"), doc}).exitCode, 0);
    }
    // The value column of one program code as show lists it.
    QString Shown(const QString& section, const QString& code) const
    {
        // Runs "show" for one whole section and scans its output for the code's row, so the value
        // is read the same way a user would see it.
        const CliRun r = RunCli({QStringLiteral("show"), doc, QStringLiteral("--section"), section});
        for (const QString& line : r.OutText().split(QLatin1Char('\n'))) {
            // The space after the code keeps a search for "14" from matching a row of "143";
            // trimmed() allows for indentation before the code.
            if (line.trimmed().startsWith(code + QLatin1Char(' ')))
                return line.mid(39).simplified();
        }
        // This text differs from the empty string that an empty value column gives, so a missing
        // row fails the comparison visibly.
        return QStringLiteral("(no line)");
    }

    // The folder and everything in it is deleted when the fixture is destroyed, so no test sees
    // another's files.
    QTemporaryDir dir;
    QString doc;
};

} // namespace

// Each case edits one code through "set", then checks the exit code, the error text, whether the
// file changed, and the value that "show" prints afterwards.
TEST_F(CliInputTest, SetStoresOnlyValuesThatAreWhollyOfTheCodesType)
{
    // Section 5 code 143 Sampler Pace: UInt8 0..250. Code 111 Flow Rate Time: options
    // 0 "per min", 1 "per hour". Section 4 code 402: Float -9.99..9.99.
    struct Case {
        const char* section;
        const char* code;
        QStringList value; // the words after the code
        // 0 when the value is stored, 1 when it is refused.
        int exitCode;
        const char* shown;  // the value column afterwards
        const char* message; // part of stderr when refused
    };
    // Worked rows: " 13 " is trimmed and shown zero-padded as "013"; "12abc" and "1.5" are refused
    // because only part is a whole number; "PER MIN" matches the option text regardless of case
    // and stores 0; "-1,5e0" is read with a comma as the decimal point and shown as -1.50, and the
    // "--level 3" after it still parses as an option, so a leading minus needs no "--".
    const Case cases[] = {
        {"5", "143", {"12"}, 0, "012", nullptr},
        {"5", "143", {" 13 "}, 0, "013", nullptr},
        {"5", "143", {"abc"}, 1, "", "'abc' is not a number. Enter a number between 0 and 250."},
        {"5", "143", {"12abc"}, 1, "", "'12abc' is not a number."},
        {"5", "143", {"1.5"}, 1, "", "'1.5' is not a number."},
        {"5", "143", {"251"}, 1, "", "Enter a number between 0 and 250."},
        {"5", "111", {"1"}, 0, "1 per hour", nullptr},
        {"5", "111", {"PER MIN"}, 0, "0 per min", nullptr},
        {"5", "111", {"1 per hour"}, 0, "1 per hour", nullptr},
        {"5", "111", {"2"}, 1, "", "'2' is not an option of 111 Flow Rate Time. Options: 0 per min, 1 per hour"},
        {"5", "111", {"per day"}, 1, "", "is not an option"},
        {"4", "402", {"-5.00"}, 0, "-5.00", nullptr},
        {"4", "402", {"-1,5e0", "--level", "3"}, 0, "-1.50", nullptr},
        {"4", "402", {"-20"}, 1, "", "Enter a number between -9.99 and 9.99."},
        {"4", "402", {"-"}, 1, "", "'-' is not a number."},
    };
    // The document is recreated before every case, so a refused case sees an empty value column
    // rather than the value a previous case stored.
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.value.join(QLatin1Char(' '))));
        ASSERT_EQ(RunCli({QStringLiteral("new"), doc}).exitCode, 0);
        // The bytes before the edit are kept so a refused edit can be shown to leave the file byte
        // for byte unchanged.
        const QByteArray before = testsupport::ReadFileOrEmpty(doc);
        // Each element of value is one argument, so {"1 per hour"} arrives as a single word
        // containing spaces, while the --level case passes three separate arguments.
        const CliRun r = RunCli(QStringList{QStringLiteral("set"), doc, QLatin1String(c.section), QLatin1String(c.code)} + c.value);
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(r.err);
        // Only refused cases carry a message; for them the stderr text and the unchanged file are
        // both required, while accepted cases are allowed to change the file.
        if (c.message) {
            EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << qPrintable(r.err);
            EXPECT_EQ(testsupport::ReadFileOrEmpty(doc), before);
        }
        // Applies to every case: a refused case must still show the empty column of a new
        // document.
        EXPECT_EQ(Shown(QLatin1String(c.section), QLatin1String(c.code)), QLatin1String(c.shown));
    }
}

TEST_F(CliInputTest, MissingInputFilesAreUsageErrors)
{
    // Never created, so every command naming it refers to a file that does not exist.
    const QString missing = dir.filePath(QStringLiteral("missing.qcf"));
    // Nothing listens on this port, so a command that tried to connect before checking its files
    // would end with exit 1, not the expected 2.
    const QString device = QStringLiteral("tcp:127.0.0.1:%1").arg(testsupport::ClosedPort());
    const QString lgf = dir.filePath(QStringLiteral("x.LGF"));
    // A real translation file, so that "lang import" below can fail only on its missing CSV.
    ASSERT_EQ(RunCli({QStringLiteral("lang"), QStringLiteral("new"), lgf, QStringLiteral("--name"), QStringLiteral("X")}).exitCode, 0);
    // Each command names exactly one input file that is absent; where a command takes two inputs
    // the other one exists, as in "diff doc missing" and "export doc --changed-from missing".
    const QStringList commands[] = {
        {"show", missing},
        {"set", missing, "5", "143", "1"},
        {"diff", doc, missing},
        {"compare", missing, "--device", device},
        {"dump", missing, "--device", device},
        {"read", "--device", device, "--into", missing},
        {"macro", dir.filePath(QStringLiteral("NOMACRO")), "--device", device},
        {"upgrade", "--device", "tcp:127.0.0.1", "--image", dir.filePath(QStringLiteral("UPIMG.BIN")), "--access-code", "1"},
        {"ftp", "put", "--device", "tcp:127.0.0.1", "--ftp-port", QString::number(testsupport::ClosedPort()), "--access-code", "1",
         "CONFIG/X.CFG", dir.filePath(QStringLiteral("X.CFG"))},
        {"report", "show", dir.filePath(QStringLiteral("missing.RPF"))},
        {"display", "add", dir.filePath(QStringLiteral("missing.DPF")), "--line", "1", "--column", "1", "--type", "text",
         "--text", "X"},
        {"eq", "show", dir.filePath(QStringLiteral("missing.EQF"))},
        {"lang", "set", dir.filePath(QStringLiteral("missing.LGF")), "5", "X"},
        {"image", "build", dir.filePath(QStringLiteral("missing.RPF")), "-o", dir.filePath(QStringLiteral("T.CFG"))},
        {"image", "read", dir.filePath(QStringLiteral("TRANSRPT.CFG")), "--kind", "report", "-o",
         dir.filePath(QStringLiteral("back.RPF"))},
        {"export", missing},
        {"export", doc, "--changed-from", missing},
        {"import", dir.filePath(QStringLiteral("missing.csv")), "-o", dir.filePath(QStringLiteral("out.qcf"))},
        {"lang", "import", lgf, dir.filePath(QStringLiteral("missing.csv"))},
        {"fleet", "read", dir.filePath(QStringLiteral("missing.json")), "-o", dir.filePath(QStringLiteral("out"))},
    };
    for (const QStringList& args : commands) {
        const CliRun r = RunCli(args);
        // Exit 2 is the usage-error code; the command line is printed with the failure so it shows
        // which entry failed.
        EXPECT_EQ(r.exitCode, 2) << qPrintable(args.join(QLatin1Char(' '))) << "\n" << qPrintable(r.err);
        // Nothing was tried: a put of a missing file does not connect first.
        EXPECT_FALSE(r.err.contains(QStringLiteral("Connecting"))) << qPrintable(r.err);
    }
    // A file that is there but is no document is a failure, not a usage error.
    QFile junk(dir.filePath(QStringLiteral("junk.qcf")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file exists but its content is not a document, which the next line expects to be exit 1
    // rather than 2.
    junk.write("not a document");
    junk.close();
    EXPECT_EQ(RunCli({QStringLiteral("show"), junk.fileName()}).exitCode, 1);
}

TEST(CliTroubleTest, UnreachableDeviceAndServerFailWithTheReason)
{
    // The expected text below says the connection is refused, which is what this port gives.
    const QString device = QStringLiteral("tcp:127.0.0.1:%1").arg(testsupport::ClosedPort());
    // Both commands go through the same device connection and must report the same reason.
    for (const QString& command : {QStringLiteral("connect"), QStringLiteral("logs")}) {
        QStringList args{command, QStringLiteral("--device"), device};
        // "logs" also needs a log kind and an output file before it tries the device.
        if (command == QLatin1String("logs"))
            args << QStringLiteral("event") << QStringLiteral("-o") << QDir::temp().filePath(QStringLiteral("never.txt"));
        const CliRun r = RunCli(args);
        EXPECT_EQ(r.exitCode, 1) << qPrintable(command);
        // The message must say both that the device does not answer and why.
        EXPECT_TRUE(r.err.contains(QStringLiteral("does not answer: Cannot open Communications Port (Connection refused)")))
            << qPrintable(r.err);
    }
    // The update check is pointed at a local port where nothing listens, so it fails at the FTP
    // connection.
    const CliRun updates = RunCli({QStringLiteral("check-updates"), QStringLiteral("--server"),
                                   QStringLiteral("127.0.0.1:%1").arg(testsupport::ClosedPort())});
    EXPECT_EQ(updates.exitCode, 1);
    EXPECT_TRUE(updates.err.contains(QStringLiteral("Unable to open FTP connection to server via Internet"))) << qPrintable(updates.err);
}

TEST(CliHelpTest, MainHelpAndTerminalCommands)
{
    const CliRun main = RunCli({QStringLiteral("--help")});
    EXPECT_EQ(main.exitCode, 0);
    // The two-space indent and the spacing are part of the expected command list layout.
    EXPECT_TRUE(main.OutText().contains(QStringLiteral("  check-updates  Ask the update server"))) << main.out.constData();
    // The main help states the diff and compare exit codes as well as each command's own help.
    EXPECT_TRUE(main.OutText().contains(QStringLiteral("diff and compare: 0 equal, 1 different, 2 trouble")));

    // A command's own description (diff and compare put their exit codes there) stays in its
    // help between the summary and the options.
    for (const char* command : {"diff", "compare"}) {
        const CliRun help = RunCli({QLatin1String(command), QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0);
        // Either phrase is accepted because diff and compare have different descriptions.
        EXPECT_TRUE(help.OutText().contains(QStringLiteral("differ between a document")) || help.OutText().contains(QStringLiteral("differ between two")));
        EXPECT_TRUE(help.OutText().contains(QStringLiteral("Exit codes: 0 equal, 1 different, 2 trouble"))) << help.out.constData();
        // A blank line must separate the description from the options list.
        EXPECT_TRUE(help.OutText().contains(QStringLiteral("\n\nOptions:\n"))) << help.out.constData();
    }

    // The terminal command's help also documents its script commands and flags.
    const CliRun terminal = RunCli({QStringLiteral("terminal"), QStringLiteral("--help")});
    EXPECT_EQ(terminal.exitCode, 0);
    // Each text is checked on its own, and a missing one is named in the failure.
    for (const char* text : {"PLAY [FILE]", "WAITFOR [!]FLAG [TEXT]", "GOTO LABEL", "SHELL COMMAND", "WAITFOR flags: AU FL RL PW",
                             "EQ - Status Bitmap (F4)"})
        EXPECT_TRUE(terminal.OutText().contains(QLatin1String(text))) << text;
}
