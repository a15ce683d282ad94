// 'quarrant eq' end to end: building a set line by line with the line check's messages,
// listing it, the usage errors, and sending and fetching a set through the simulator's FTP
// server.
#include "CEquationDoc.h"
#include "CliRun.h"
#include "EquationImage.h"
#include "SimProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs "quarrant eq" with the given words after it. The list is taken by value, so prepending the
// subcommand never changes the caller's list.
testsupport::CliRun Eq(QStringList args)
{
    args.prepend(QStringLiteral("eq"));
    return testsupport::RunCli(args);
}

} // namespace

// One file is built up by a series of "add" runs. Exit 0 means the line was accepted, 1 means the
// line check refused it with an "Error n" message, and 2 means a usage error found before any
// check.
TEST(EquationCliTest, BuildCheckAndShowASet)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ARM.EQF"));
    ASSERT_EQ(Eq({QStringLiteral("new"), file, QStringLiteral("--name"), QStringLiteral("Arm set")}).exitCode, 0);

    // One "add" attempt. Standard output must match stdoutText exactly. Standard error only has to
    // contain stderrText, so an empty stderrText makes no claim on it.
    struct Add {
        QStringList args;
        int exitCode;
        const char* stdoutText;
        const char* stderrText;
    } const adds[] = {
        {{"--target", "COMMENT", "check arm 1"}, 0, ";  check arm 1\n", ""},
        {{"--target", "USERFLOAT", "--number", "3", "@69140483+2"}, 0,
         "USERFLOAT3 = User Data(3) User Float Register + 2\n", ""},
        {{"--target", "TEMPBOOL", "5++3"}, 1, "", "Error 6 - MISSING OPERAND\n"},
        {{"--target", "TIMER3", "TEMPBOOL1"}, 1, "", "Error 9 - TEMP USED BEFORE DEFINITION\n"},
        {{"--target", "ALARM", "7"}, 1, "", "Error 4 - INDEX OUT OF RANGE (User Alarms 1-5 only)\n"},
        {{"--target", "USERBOOL51", "1"}, 1, "", "Error 4 - INDEX OUT OF RANGE (Max range for USERBOOL is 50)\n"},
        {{"--after", "1", "--target", "TEMPBOOL", "--disabled", "pi>3"}, 0, "TEMPBOOL1 = PI > 3\n", ""},
        {{"--target", "timer3", "TEMPBOOL1"}, 0, "TIMER3 = TEMPBOOL1\n", ""},
        {{"--target", "DIGOUT", "1"}, 2, "", "unknown target"},
        {{"--target", "DIGOUT2", "--number", "3", "1"}, 2, "", "disagree"},
        {{"--target", "ALARM", "--number", "2", "1"}, 2, "", "has the number 0"},
        {{"1"}, 2, "", "--target is required"},
        {{"--after", "9", "--target", "TEMPBOOL", "1"}, 2, "", "--after must be a line number 0..4"},
    };
    // The rows run in order against the same file, so each one sees what the earlier rows added.
    // "TIMER3 = TEMPBOOL1" fails with Error 9 before TEMPBOOL1 exists, and passes once "--after 1"
    // has put it in. After four lines are accepted, "--after 9" is refused with the range 0..4.
    for (const Add& a : adds) {
        QStringList args{QStringLiteral("add"), file};
        args += a.args;
        const testsupport::CliRun r = Eq(args);
        EXPECT_EQ(r.exitCode, a.exitCode) << qPrintable(args.join(' ')) << "\n" << qPrintable(r.err);
        EXPECT_EQ(r.OutText(), QString::fromLatin1(a.stdoutText)) << qPrintable(args.join(' '));
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(a.stderrText))) << qPrintable(r.err);
    }

    testsupport::CliRun r = Eq({QStringLiteral("show"), file});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.OutText(), QStringLiteral(";  check arm 1\nTEMPBOOL1 = PI > 3\n"
                                          "USERFLOAT3 = User Data(3) User Float Register + 2\nTIMER3 = TEMPBOOL1\n"));
    r = Eq({QStringLiteral("show"), file, QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0);
    const QJsonObject set = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(set.value(QStringLiteral("name")).toString(), QStringLiteral("Arm set"));
    const QJsonArray lines = set.value(QStringLiteral("lines")).toArray();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.at(1).toObject().value(QStringLiteral("disabled")).toBool());
    EXPECT_EQ(lines.at(2).toObject().value(QStringLiteral("expression")).toString(), QStringLiteral("@69140483 + 2"));

    // check: against a set for its temporaries, or alone.
    r = Eq({QStringLiteral("check"), QStringLiteral("--in"), file, QStringLiteral("--target"), QStringLiteral("DIGOUT3"),
            QStringLiteral("TEMPBOOL1 and not 1")});
    // With --in, the set's temporaries count as defined, so TEMPBOOL1 may be used. The expression
    // comes back in upper case.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.OutText(), QStringLiteral("DIGOUT3 = TEMPBOOL1 AND NOT 1\n"));
    // Without a set, the same temporary is undefined. The exit is 1 and the message carries the
    // "quarrant eq check: " prefix.
    r = Eq({QStringLiteral("check"), QStringLiteral("TEMPBOOL1")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QStringLiteral("quarrant eq check: Error 9 - TEMP USED BEFORE DEFINITION\n"));
    // An empty expression word is a check error (exit 1), not a usage error.
    r = Eq({QStringLiteral("check"), QString()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QStringLiteral("quarrant eq check: Error 1 - NO VALUE SPECIFIED\n"));

    // A file that is no equation set, a full set, a subcommand that does not exist.
    const QString notASet = dir.filePath(QStringLiteral("NOT.EQF"));
    {
        // Two hundred 'x' bytes stand for a file that is not an equation set; "show" must refuse
        // it with exit 1.
        QFile f(notASet);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(200, 'x'));
    }
    r = Eq({QStringLiteral("show"), notASet});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Unexpected file format."))) << qPrintable(r.err);
    // The full set is built in this process with kMaxLines blank lines, so the next "add" hits the
    // line limit and exits 1.
    CEquationDoc full;
    for (int i = 0; i < CEquationDoc::kMaxLines; ++i)
        full.AppendLine(CEquation::NewLine());
    const QString fullFile = dir.filePath(QStringLiteral("FULL.EQF"));
    ASSERT_TRUE(full.SaveFile(fullFile));
    r = Eq({QStringLiteral("add"), fullFile, QStringLiteral("--target"), QStringLiteral("TEMPBOOL"), QStringLiteral("1")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Cannot add any more equation lines... maximum reached")));
    // An unknown subcommand and a missing subcommand are both usage errors (exit 2). "--help" on a
    // real subcommand exits 0.
    EXPECT_EQ(Eq({QStringLiteral("rename")}).exitCode, 2);
    EXPECT_EQ(Eq({}).exitCode, 2);
    EXPECT_EQ(Eq({QStringLiteral("add"), QStringLiteral("--help")}).exitCode, 0);
}

// A leading word such as "-1" must be read as the start of an expression, not as an option. The
// expression words are joined with spaces, and options may still follow them or be cut off with
// "--".
TEST(EquationCliTest, ExpressionsMayStartWithANegativeNumber)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("NEG.EQF"));
    ASSERT_EQ(Eq({QStringLiteral("new"), file}).exitCode, 0);
    const struct {
        QStringList args;
        int exitCode;
        // Compared as a prefix of standard output through left(size), so an empty text matches any
        // output.
        const char* stdoutText; // the start of standard output
        const char* stderrText; // a part of standard error
    } cases[] = {
        {{"check", "-1", "+", "2"}, 0, "TEMPBOOL1 = -1 + 2\n", ""},
        {{"check", "-1 + 2"}, 0, "TEMPBOOL1 = -1 + 2\n", ""},
        {{"check", "-0.5"}, 0, "TEMPBOOL1 = -0.5\n", ""},
        {{"check", "--", "-1", "+", "2"}, 0, "TEMPBOOL1 = -1 + 2\n", ""},
        {{"check", "-2.5", "*", "2", "--target", "USERFLOAT3"}, 0, "USERFLOAT3 = -2.5 * 2\n", ""},
        {{"check", "--number", "-1", "-1"}, 1, "", "Error 4 - INDEX OUT OF RANGE (Max range for TEMPBOOL is 50)"},
        {{"check", "-1", "--help"}, 0, "Usage: quarrant eq check", ""},
        {{"check", "-h"}, 0, "Usage: quarrant eq check", ""},
        {{"check", "-1", "--bogus"}, 2, "", "Unknown option 'bogus'"},
        {{"check", "-1", "--target"}, 2, "", "Missing value after '--target'"},
        {{"check", "-1", "-"}, 1, "", "Error 6 - MISSING OPERAND"},
        {{"add", file, "--target", "TEMPFLOAT", "-1", "+", "2"}, 0, "TEMPFLOAT1 = -1 + 2\n", ""},
        {{"add", file, "--after", "0", "--target", "COMMENT", "-5", "degrees"}, 0, ";  -5 degrees\n", ""},
    };
    // In the "--number -1 -1" row, the first "-1" is taken as the option's value and the second as
    // the expression. The number -1 is then out of range, which gives Error 4 with exit 1. A lone
    // "-" is parsed as an operator with no operand.
    for (const auto& c : cases) {
        const testsupport::CliRun r = Eq(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(c.args.join(' ')) << "\n" << qPrintable(r.err);
        const QString expected = QString::fromLatin1(c.stdoutText);
        EXPECT_EQ(r.OutText().left(expected.size()), expected) << qPrintable(c.args.join(QLatin1Char(' ')));
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.stderrText))) << qPrintable(r.err);
    }
    // The comment was added with "--after 0", so it lists before TEMPFLOAT1 even though it was
    // added later.
    EXPECT_EQ(Eq({QStringLiteral("show"), file}).OutText(), QStringLiteral(";  -5 degrees\nTEMPFLOAT1 = -1 + 2\n"));
}

// The name must fit the set file: "é" is accepted, while "€" and "Ω" are refused with Error 2. The
// last name has 43 characters, one more than the 42 allowed.
TEST(EquationCliTest, SetNameKeepsOnlyWhatTheFileCanHold)
{
    QTemporaryDir dir;
    const struct {
        const char* name; // UTF-8
        int exitCode;
        const char* stderrText;
    } cases[] = {
        {"Caf\xc3\xa9 pumps", 0, ""},
        {"Pumps \xe2\x82\xac", 2, "quarrant eq new: --name: Error 2 - UNRECOGNIZED ENTRY"},
        {"\xce\xa9", 2, "quarrant eq new: --name: Error 2 - UNRECOGNIZED ENTRY"},
        {"0123456789012345678901234567890123456789012", 2, "--name holds at most 42 characters"},
    };
    for (const auto& c : cases) {
        const QString file = dir.filePath(QStringLiteral("NAME.EQF"));
        // The file is removed before each case, so the exists check reflects only this run. A
        // refused name must leave no file behind.
        QFile::remove(file);
        const QString name = QString::fromUtf8(c.name);
        const testsupport::CliRun r = Eq({QStringLiteral("new"), file, QStringLiteral("--name"), name});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << "\n" << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.stderrText))) << qPrintable(r.err);
        EXPECT_EQ(QFile::exists(file), c.exitCode == 0) << c.name;
        if (c.exitCode == 0) {
            // An accepted name must read back unchanged through the JSON listing.
            const QJsonObject set = QJsonDocument::fromJson(Eq({QStringLiteral("show"), file, QStringLiteral("--json")}).out).object();
            EXPECT_EQ(set.value(QStringLiteral("name")).toString(), name);
        }
    }
}

// An empty set is reported before the access code is read (which may mean a prompt).
TEST(EquationCliTest, EmptySetIsReportedBeforeTheAccessCode)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("EMPTY.EQF"));
    ASSERT_EQ(Eq({QStringLiteral("new"), file}).exitCode, 0);
    // The access code variable is removed from the environment, so the command has no code to use
    // and the order of its checks becomes visible.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QUARRANT_ACCESS_CODE"));
    testsupport::CliOptions options;
    options.env = env;
    const testsupport::CliRun r = testsupport::RunCli(
        {QStringLiteral("eq"), QStringLiteral("send"), file, QStringLiteral("--device"), QStringLiteral("tcp:127.0.0.1")}, options);
    // An empty set ends with exit 1 and only the "nothing to download" line. No simulator is
    // started at that address.
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("No Entries Defined. Nothing to download.")) << qPrintable(r.err);
    // A set with lines still needs the code.
    ASSERT_EQ(Eq({QStringLiteral("add"), file, QStringLiteral("--target"), QStringLiteral("TEMPBOOL"), QStringLiteral("1")}).exitCode, 0);
    const testsupport::CliRun withLines = testsupport::RunCli(
        {QStringLiteral("eq"), QStringLiteral("send"), file, QStringLiteral("--device"), QStringLiteral("tcp:127.0.0.1")}, options);
    // Once the set has a line, the missing access code is reported as a usage error (exit 2).
    EXPECT_EQ(withLines.exitCode, 2) << qPrintable(withLines.err);
    EXPECT_TRUE(withLines.err.contains(QStringLiteral("quarrant eq send: the access code is required"))) << qPrintable(withLines.err);
}

TEST(EquationCliTest, SendAndFetchThroughTheDevice)
{
    SimProcess sim;
    const QString root = sim.TempPath(QStringLiteral("ftp"));
    // Port 0 lets the simulator pick its own FTP port. The access code 77 is the one the "send"
    // and "fetch" runs below must give.
    ASSERT_TRUE(sim.Start({QStringLiteral("--ftp-port"), QStringLiteral("0"), QStringLiteral("--ftp-root"), root,
                           QStringLiteral("--access-code"), QStringLiteral("77")}))
        << qPrintable(sim.Error());
    // The port actually used is read back from the simulator's ready line.
    const auto m = QRegularExpression(QStringLiteral(" ftp=127\\.0\\.0\\.1:(\\d+)")).match(sim.ReadyLine());
    ASSERT_TRUE(m.hasMatch()) << qPrintable(sim.ReadyLine());
    const QStringList device{QStringLiteral("--device"), QStringLiteral("tcp:127.0.0.1"), QStringLiteral("--ftp-port"),
                             m.captured(1)};

    const QString file = sim.TempPath(QStringLiteral("SET.EQF"));
    CEquationDoc doc;
    const struct {
        int kind;
        int number;
        const char* expression;
    } lines[] = {
        {Equation::TempBool, 4, "@69140483 > 5"},
        {Equation::UserFloat, 1, "@69140483 + 2"},
        {Equation::Comment, 1, "outputs"},
        {Equation::DigOut1, 1, "TEMPBOOL4"},
        {Equation::TempFloat, 2, "2.5"},
    };
    // Each line is checked against the document before it is appended. That is why DigOut1 may
    // refer to TEMPBOOL4, which an earlier line defines.
    for (const auto& l : lines) {
        CEquation line;
        line.targetKind = l.kind;
        line.targetNumber = int16_t(l.number);
        QString expression = QString::fromLatin1(l.expression);
        ASSERT_TRUE(line.Check(expression, doc, nullptr));
        doc.AppendLine(line);
    }
    ASSERT_TRUE(doc.SaveFile(file));
    QByteArray image;
    // The image is built in this process so it can be compared byte for byte with the file the
    // device stores.
    ASSERT_TRUE(EquationImage::Build(doc, &image, nullptr));

    QStringList send{QStringLiteral("send"), file, QStringLiteral("--access-code"), QStringLiteral("77")};
    testsupport::CliRun r = Eq(send + device);
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Equation set transfer to Corvantix.net complete."))) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("equation file transfer status: Uploading"))) << qPrintable(r.err);
    QFile onDevice(root + QStringLiteral("/CONFIG/EQUATION.CFG"));
    ASSERT_TRUE(onDevice.open(QIODevice::ReadOnly));
    EXPECT_EQ(onDevice.readAll(), image);

    const QString fetched = sim.TempPath(QStringLiteral("BACK.EQF"));
    r = Eq(QStringList{QStringLiteral("fetch"), fetched, QStringLiteral("--access-code"), QStringLiteral("77")} + device);
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    r = Eq({QStringLiteral("show"), fetched});
    // Five lines went out and four come back. The comment is gone, TEMPBOOL4 returns as TEMPBOOL1,
    // the "@" operand is shown as USERFLOAT3, and the TEMPFLOAT line shows "<NOT USED>" as its
    // target.
    EXPECT_EQ(r.OutText(), QStringLiteral("TEMPBOOL1 = USERFLOAT3 > 5\nUSERFLOAT1 = USERFLOAT3 + 2\n"
                                          "DIGOUT1 = TEMPBOOL1\n<NOT USED> = 2.5\n"));

    // Refusals: a wrong access code, a device on a serial line, an image damaged on the device.
    r = Eq(QStringList{QStringLiteral("send"), file, QStringLiteral("--access-code"), QStringLiteral("78")} + device);
    // A code other than 77 is refused by the device, and send exits 1.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Error sending equation set: "))) << qPrintable(r.err);
    r = Eq({QStringLiteral("send"), file, QStringLiteral("--access-code"), QStringLiteral("77"), QStringLiteral("--device"),
            QStringLiteral("com1")});
    // A serial device name is refused because the transfer needs Ethernet or SLIP.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Cannot perform requested operation: Either an Ethernet or a SLIP "
                                              "connection is required for this function")))
        << qPrintable(r.err);
    onDevice.close();
    // One byte is appended to the stored image, so the fetched data no longer matches its CRC.
    ASSERT_TRUE(onDevice.open(QIODevice::WriteOnly | QIODevice::Append));
    onDevice.write("x");
    onDevice.close();
    const QString never = sim.TempPath(QStringLiteral("NEVER.EQF"));
    r = Eq(QStringList{QStringLiteral("fetch"), never, QStringLiteral("--access-code"), QStringLiteral("77")} + device);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("CRC of returned equation set does not match expected value.")))
        << qPrintable(r.err);
    // A failed fetch must not leave a partly written set file.
    EXPECT_FALSE(QFile::exists(never));
}

TEST(EquationCliTest, ImageBuildAndReadRoundTrip)
{
    QTemporaryDir dir;
    const QString set = dir.filePath(QStringLiteral("SET.EQF"));
    const QString image = dir.filePath(QStringLiteral("EQUATION.CFG"));
    const QString back = dir.filePath(QStringLiteral("BACK.EQF"));
    const QString again = dir.filePath(QStringLiteral("AGAIN.CFG"));
    ASSERT_EQ(Eq({QStringLiteral("new"), set}).exitCode, 0);
    // Runs the "image" command the same way Eq runs "eq".
    auto runImage = [](QStringList args) {
        args.prepend(QStringLiteral("image"));
        return testsupport::RunCli(args);
    };
    // Only comments: nothing the device could run.
    ASSERT_EQ(Eq({QStringLiteral("add"), set, QStringLiteral("--target"), QStringLiteral("COMMENT"), QStringLiteral("x")}).exitCode, 0);
    testsupport::CliRun r = runImage({QStringLiteral("build"), set, QStringLiteral("-o"), image});
    // A set of comments alone yields no image file and exit 1.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("All lines contain comments. Nothing to download."))) << qPrintable(r.err);
    EXPECT_FALSE(QFile::exists(image));

    // The set now holds three lines: the comment, TEMPBOOL2 and USERBOOL9.
    ASSERT_EQ(Eq({QStringLiteral("add"), set, QStringLiteral("--target"), QStringLiteral("TEMPBOOL2"),
                  QStringLiteral("7 IF @69140483 > 5")}).exitCode, 0);
    ASSERT_EQ(Eq({QStringLiteral("add"), set, QStringLiteral("--target"), QStringLiteral("USERBOOL9"),
                  QStringLiteral("TEMPBOOL2 XOR NOT TRUE")}).exitCode, 0);
    r = runImage({QStringLiteral("build"), set, QStringLiteral("-o"), image});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    r = runImage({QStringLiteral("read"), image, QStringLiteral("--kind"), QStringLiteral("equation"), QStringLiteral("-o"), back});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    r = Eq({QStringLiteral("show"), back});
    // Reading the image back renumbers TEMPBOOL2 to TEMPBOOL1, updates the reference in USERBOOL9
    // to match, shows TRUE as 1, and drops the comment.
    EXPECT_EQ(r.OutText(), QStringLiteral("TEMPBOOL1 = 7 IF USERFLOAT3 > 5\nUSERBOOL9 = TEMPBOOL1 XOR NOT 1\n"));
    // The read-back set is built again so its image can be compared with the first one.
    r = runImage({QStringLiteral("build"), back, QStringLiteral("-o"), again});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    QFile a(image);
    QFile b(again);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray first = a.readAll();
    // The header counts the comment line of the first set; the records and constants match.
    EXPECT_EQ(first.mid(24, 2).toHex(), QByteArray("0003"));
    const QByteArray second = b.readAll();
    EXPECT_EQ(second.mid(24, 2).toHex(), QByteArray("0002"));
    // Everything from offset 26 up to the last four bytes must be identical. For a 100-byte image,
    // that is bytes 26 through 95.
    EXPECT_EQ(first.mid(26, first.size() - 30), second.mid(26, second.size() - 30));
}
