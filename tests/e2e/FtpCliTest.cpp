// 'quarrant ftp put|get' against the simulator's FTP side: a file round-trips through the
// device's CONFIG folder, progress goes to stderr, a wrong access code and a serial device
// are refused.
#include "CliRun.h"
#include "SimProcess.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Holds the exit code with stdout and stderr of one CLI run; stdout is taken through OutText()
// while stderr is kept as the raw text the runner captured.
struct FtpCliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the CLI once and copies its result into FtpCliRun, so each test reads exitCode, out and err
// by name.
FtpCliRun RunQuarrant(const QStringList& args)
{
    const testsupport::CliRun r = testsupport::RunCli(args);
    return {r.exitCode, r.OutText(), r.err};
}

// Starts the simulator with its FTP server (access code 77) in root; *ftpPort is its port.
void StartWithFtp(SimProcess& sim, const QString& root, QString* ftpPort)
{
    // Port 0 lets the simulator choose a free FTP port, so the real port is only known from the
    // ready line parsed below.
    ASSERT_TRUE(sim.Start({QStringLiteral("--ftp-port"), QStringLiteral("0"), QStringLiteral("--ftp-root"), root,
                           QStringLiteral("--access-code"), QStringLiteral("77")}))
        << qPrintable(sim.Error());
    const auto m = QRegularExpression(QStringLiteral(" ftp=127\\.0\\.0\\.1:(\\d+)")).match(sim.ReadyLine());
    ASSERT_TRUE(m.hasMatch()) << qPrintable(sim.ReadyLine());
    *ftpPort = m.captured(1);
}

} // namespace

TEST(FtpCliTest, PutAndGetRoundTripThroughTheDevice)
{
    SimProcess sim;
    // The FTP root sits in the simulator's temp folder, and the device's CONFIG folder is
    // root/CONFIG on disk, as the read-back below checks.
    const QString root = sim.TempPath(QStringLiteral("ftp"));
    QString ftpPort;
    ASSERT_NO_FATAL_FAILURE(StartWithFtp(sim, root, &ftpPort));
    // The device names the host only; the FTP port travels separately through --ftp-port, since a
    // :PORT in the device is refused (see the next test).
    const QString device = QStringLiteral("tcp:127.0.0.1");

    QByteArray content;
    // Because i*7 runs through every residue mod 256, the 3000 bytes hold every byte value,
    // including 0 and 0x0D/0x0A, so any transfer that changes or drops bytes fails the comparisons
    // below.
    for (int i = 0; i < 3000; ++i)
        content.append(char(i * 7 % 256));
    const QString local = sim.TempPath(QStringLiteral("TRANSRPT.CFG"));
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // The argument order is the remote path first, then the local file, for both put and get.
    FtpCliRun r = RunQuarrant({QStringLiteral("ftp"), QStringLiteral("put"), QStringLiteral("--device"), device,
                               QStringLiteral("--ftp-port"), ftpPort, QStringLiteral("--access-code"), QStringLiteral("77"),
                               QStringLiteral("CONFIG/TRANSRPT.CFG"), local});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // Stdout carries exactly one line naming the file without its CONFIG/ folder; the progress
    // text stays off stdout.
    EXPECT_EQ(r.out, QStringLiteral("\"TRANSRPT.CFG\" successfully uploaded.\n"));
    // Progress goes to stderr and counts the whole 3000 bytes; the two spaces before "bytes" are
    // part of the expected text.
    EXPECT_TRUE(r.err.contains(QStringLiteral("(3000 of 3000  bytes transferred)"))) << qPrintable(r.err);
    // Reads the uploaded file straight from the simulator's disk, so the check does not depend on
    // the CLI's own get.
    QFile onDevice(root + QStringLiteral("/CONFIG/TRANSRPT.CFG"));
    ASSERT_TRUE(onDevice.open(QIODevice::ReadOnly));
    EXPECT_EQ(onDevice.readAll(), content);

    const QString back = sim.TempPath(QStringLiteral("back.cfg"));
    r = RunQuarrant({QStringLiteral("ftp"), QStringLiteral("get"), QStringLiteral("--device"), device,
                     QStringLiteral("--ftp-port"), ftpPort, QStringLiteral("--access-code"), QStringLiteral("77"),
                     QStringLiteral("CONFIG/TRANSRPT.CFG"), back});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, QStringLiteral("\"TRANSRPT.CFG\" successfully downloaded.\n"));
    QFile backFile(back);
    ASSERT_TRUE(backFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(backFile.readAll(), content);

    // A wrong access code fails at once (no further attempts) with exit code 1.
    r = RunQuarrant({QStringLiteral("ftp"), QStringLiteral("get"), QStringLiteral("--device"), device,
                     QStringLiteral("--ftp-port"), ftpPort, QStringLiteral("--access-code"), QStringLiteral("78"),
                     QStringLiteral("CONFIG/TRANSRPT.CFG"), sim.TempPath(QStringLiteral("never.cfg"))});
    // Exit code 1 marks a transfer that was tried and failed, unlike 2 for the usage errors below.
    EXPECT_EQ(r.exitCode, 1);
    // Without "Attempt 2 of 3" on stderr, the refused login did not start a retry.
    EXPECT_FALSE(r.err.contains(QStringLiteral("Attempt 2 of 3"))) << qPrintable(r.err);

    // Usage errors: a serial device, a direction that is neither get nor put.
    r = RunQuarrant({QStringLiteral("ftp"), QStringLiteral("put"), QStringLiteral("--device"), QStringLiteral("com1"),
                     QStringLiteral("--access-code"), QStringLiteral("77"), QStringLiteral("CONFIG/X"), local});
    // A com1 device is refused with exit code 2, the usage-error code, before any transfer result
    // is reported.
    EXPECT_EQ(r.exitCode, 2);
    r = RunQuarrant({QStringLiteral("ftp"), QStringLiteral("move"), QStringLiteral("--device"), device,
                     QStringLiteral("--access-code"), QStringLiteral("77"), QStringLiteral("CONFIG/X"), local});
    EXPECT_EQ(r.exitCode, 2);
}

TEST(FtpCliTest, GetReplacesTheLocalFileOnlyWithACompleteFile)
{
    SimProcess sim;
    const QString root = sim.TempPath(QStringLiteral("ftp"));
    QString ftpPort;
    ASSERT_NO_FATAL_FAILURE(StartWithFtp(sim, root, &ftpPort));
    // The device, FTP port and access code shared by every get in this test; only the remote and
    // local paths vary per call.
    const QStringList common{QStringLiteral("--device"), QStringLiteral("tcp:127.0.0.1"), QStringLiteral("--ftp-port"),
                             ftpPort, QStringLiteral("--access-code"), QStringLiteral("77")};
    auto get = [&](const QString& remote, const QString& local) {
        return RunQuarrant(QStringList{QStringLiteral("ftp"), QStringLiteral("get")} + common + QStringList{remote, local});
    };
    // Yields "(none)" when the file cannot be opened, so a missing file never equals any expected
    // content.
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };

    // A missing remote file leaves no local file, and does not touch one that is there.
    const QString fresh = sim.TempPath(QStringLiteral("fresh.cfg"));
    // fresh.cfg does not exist beforehand, so the check below shows a failed get creates nothing.
    FtpCliRun r = get(QStringLiteral("CONFIG/NONE.CFG"), fresh);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(QFile::exists(fresh));
    const QString good = sim.TempPath(QStringLiteral("good.cfg"));
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("good content");
    }
    r = get(QStringLiteral("CONFIG/NONE.CFG"), good);
    EXPECT_EQ(r.exitCode, 1);
    // The existing file keeps its content byte for byte after the remote file turned out missing.
    EXPECT_EQ(read(good), QByteArray("good content"));
    // No "*.part-*" file is left in the temp folder after the failed gets.
    EXPECT_EQ(QDir(sim.TempPath(QString())).entryList({QStringLiteral("*.part-*")}, QDir::Files), QStringList());

    // A complete file replaces it; the progress lines count against the file's real size.
    QByteArray content(1300, 'x');
    // The root may not yet hold a CONFIG folder in this fresh simulator, so mkpath creates it
    // before the file is written there.
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("CONFIG")));
    {
        QFile f(root + QStringLiteral("/CONFIG/DATA.CFG"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    r = get(QStringLiteral("CONFIG/DATA.CFG"), good);
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(read(good), content);
    // No expected size is passed on the command line, yet the total reads 1300, the real size of
    // DATA.CFG on the device.
    EXPECT_TRUE(r.err.contains(QStringLiteral("(1300 of 1300  bytes transferred)"))) << qPrintable(r.err);
    // Any " of 0  bytes" line would mean progress was counted against an unknown size of zero.
    EXPECT_FALSE(r.err.contains(QStringLiteral(" of 0  bytes"))) << qPrintable(r.err);

    // The FTP port is --ftp-port: a :PORT in the device (the command port) is refused.
    r = RunQuarrant({QStringLiteral("ftp"), QStringLiteral("get"), QStringLiteral("--device"), sim.TcpDevice(),
                     QStringLiteral("--access-code"), QStringLiteral("77"), QStringLiteral("CONFIG/DATA.CFG"), good});
    // sim.TcpDevice() carries the command port after a colon; the CLI refuses it as a usage error
    // and its message names --ftp-port as the option to use.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--ftp-port"))) << qPrintable(r.err);
}

TEST(FtpCliTest, TheAccessCodeComesFromAFileOrTheEnvironmentInsteadOfTheCommandLine)
{
    SimProcess sim;
    const QString root = sim.TempPath(QStringLiteral("ftp"));
    QString ftpPort;
    ASSERT_NO_FATAL_FAILURE(StartWithFtp(sim, root, &ftpPort));
    const QString local = sim.TempPath(QStringLiteral("CODES.CFG"));
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("content");
    }
    // Uses EXPECT instead of ASSERT because an ASSERT macro cannot be used in a lambda that
    // returns a value.
    auto writeCode = [&sim](const char* name, const QByteArray& text) {
        const QString path = sim.TempPath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    };
    // The trailing newline is part of the file, and the "file" case still expects success, so a
    // newline after the code is accepted.
    const QString goodFile = writeCode("good.code", "77\n");
    const QString badFile = writeCode("bad.code", "78\n");
    QProcessEnvironment withCode = QProcessEnvironment::systemEnvironment();
    withCode.insert(QStringLiteral("QUARRANT_ACCESS_CODE"), QStringLiteral("77"));
    QProcessEnvironment without = QProcessEnvironment::systemEnvironment();
    // The variable is removed outright so that a value set in the test runner's own environment
    // cannot make a case pass.
    without.remove(QStringLiteral("QUARRANT_ACCESS_CODE"));

    // Each case sets how the code is supplied (option arguments and environment) and the exit code
    // it must end with: 0 success, 1 refused login, 2 usage error.
    const struct {
        const char* name;
        QStringList codeArgs;
        QProcessEnvironment env;
        int exitCode;
    } cases[] = {
        {"file", {QStringLiteral("--access-code-file"), goodFile}, without, 0},
        {"environment", {}, withCode, 0},
        {"wrong code in the file", {QStringLiteral("--access-code-file"), badFile}, without, 1},
        {"no code anywhere (no terminal)", {}, without, 2},
    };
    for (const auto& c : cases) {
        // Labels any failure in this iteration with the case's name.
        SCOPED_TRACE(c.name);
        const QStringList args = QStringList{QStringLiteral("ftp"), QStringLiteral("put"), QStringLiteral("--device"),
                                             QStringLiteral("tcp:127.0.0.1"), QStringLiteral("--ftp-port"), ftpPort}
            + c.codeArgs + QStringList{QStringLiteral("CONFIG/CODES.CFG"), local};
        // The code never stands on the command line, where every local user could read it.
        EXPECT_FALSE(args.contains(QStringLiteral("77")));
        testsupport::CliOptions options;
        // The child CLI runs with exactly this environment, which is how the "environment" case
        // supplies the code.
        options.env = c.env;
        const testsupport::CliRun r = testsupport::RunCli(args, options);
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(r.err);
    }
    // The put cases that succeed leave CODES.CFG in the device's CONFIG folder.
    EXPECT_TRUE(QFile::exists(QDir(root).filePath(QStringLiteral("CONFIG/CODES.CFG"))));
}
