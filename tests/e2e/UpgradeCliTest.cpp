// 'quarrant upgrade' and 'quarrant check-updates' as processes: an upgrade confirmed with
// --yes installs the image on the simulator (which restarts with it), one without --yes
// changes nothing, an unknown image stops before the device is contacted; the update check
// reports a newer release with the installer's address.
#include "FtpServerFixture.h"
#include "ForcedCrc.h"
#include "CliRun.h"
#include "SimProcess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Exit code, standard output and standard error of one CLI process.
struct UpgradeCliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The CLI runs with folder as its working directory, which is where the upgrade writes
// APPINFO.DAT.
UpgradeCliRun RunIn(const QString& folder, const QStringList& args)
{
    testsupport::CliOptions options;
    options.workDir = folder;
    const testsupport::CliRun r = testsupport::RunCli(args, options);
    return {r.exitCode, r.OutText(), r.err};
}

} // namespace

TEST(UpgradeCliTest, UpgradeInstallsTheImage)
{
    SimProcess sim;
    const QString root = sim.TempPath(QStringLiteral("ftp"));
    // FTP port 0 lets the simulator pick its own port. The access code must match the one in base
    // below.
    ASSERT_TRUE(sim.Start({QStringLiteral("--firmware"), QStringLiteral("0.09"), QStringLiteral("--ftp-port"),
                           QStringLiteral("0"), QStringLiteral("--ftp-root"), root, QStringLiteral("--access-code"),
                           QStringLiteral("5150")}))
        << qPrintable(sim.Error());
    // The ready line reports the FTP port that was actually bound; captured(1) is passed to the
    // CLI as --ftp-port.
    const auto m = QRegularExpression(QStringLiteral(" ftp=127\\.0\\.0\\.1:(\\d+)")).match(sim.ReadyLine());
    ASSERT_TRUE(m.hasMatch()) << qPrintable(sim.ReadyLine());
    const QString work = sim.TempPath(QString());
    const QString image = sim.TempPath(QStringLiteral("new.bin"));
    const QStringList base = {QStringLiteral("upgrade"), QStringLiteral("--device"), sim.TcpDevice(),
                              QStringLiteral("--image"), image, QStringLiteral("--access-code"), QStringLiteral("5150"),
                              QStringLiteral("--ftp-port"), m.captured(1)};

    // An image the firmware table does not know: refused before the device is contacted.
    ASSERT_TRUE(testsupport::WriteFileMakingFolder(image, WithCrc32("unknown", 0x01020304u)));
    // Even with --yes the image is refused with exit 1. The absence of the "older revision" note
    // shows that the device's revision was never read.
    UpgradeCliRun r = RunIn(work, base + QStringList{QStringLiteral("--yes")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("This UPIMG.BIN is unrecognized by Quarrant Liquid"))) << qPrintable(r.err);
    EXPECT_FALSE(r.err.contains(QStringLiteral("older revision"))) << qPrintable(r.err);

    // Without --yes the erase warning is declined.
    const QByteArray firmware = WithCrc32(QByteArray(1500, 'F'), 0x650CB6B6u);
    ASSERT_TRUE(testsupport::WriteFileMakingFolder(image, firmware));
    r = RunIn(work, base);
    EXPECT_EQ(r.exitCode, 1);
    // The declined run leaves nothing in the simulator's FTP firmware folder.
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/firmware/UPIMG.BIN")));

    r = RunIn(work, base + QStringList{QStringLiteral("--yes")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Firmware Upgraded Successfully: Transfer completed."))) << qPrintable(r.err);
    QFile descriptor(work + QStringLiteral("/APPINFO.DAT"));
    ASSERT_TRUE(descriptor.open(QIODevice::ReadOnly));
    // The descriptor holds length then CRC, with the most significant byte first: 0x5E0 is 1504,
    // four more than the 1500 bytes given to WithCrc32, followed by the forced CRC.
    EXPECT_EQ(descriptor.readAll().toHex(), QByteArray("000005e0650cb6b6"));

    // The simulator restarts with the new image: 'connect' finds revision 0.10.
    QDeadlineTimer deadline(15000);
    // The device is unreachable while it restarts, so 'connect' is retried with a 500 ms timeout
    // and 100 ms pauses for up to 15 s. r keeps the last attempt for the checks below.
    do {
        r = RunIn(work, {QStringLiteral("connect"), QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("--timeout"),
                         QStringLiteral("500")});
        if (r.exitCode == 0)
            break;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains(QStringLiteral("Firmware revision: 0.10"))) << qPrintable(r.out);
}

TEST(UpgradeCliTest, CheckUpdatesReportsANewerRelease)
{
    QTemporaryDir updates;
    ASSERT_TRUE(updates.isValid());
    // The revision line ends in CRLF; the second run below writes one without a line ending.
    ASSERT_TRUE(testsupport::WriteFileMakingFolder(updates.filePath(QStringLiteral("QuarrantL/REV.TXT")), "0.11\r\n"));
    FtpServerFixture server;
    server.SetExtraArguments({QStringLiteral("--anonymous-root"), updates.path()});
    QString error;
    ASSERT_TRUE(server.Start(&error)) << qPrintable(error);
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString address = QStringLiteral("127.0.0.1:%1").arg(server.Port());

    UpgradeCliRun r = RunIn(work.path(), {QStringLiteral("check-updates"), QStringLiteral("--server"), address});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // Only the start is checked, because the installer's address follows it.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Revision 0.11 is available: "))) << qPrintable(r.out);

    // The same server and work folder are reused; only the revision file changes.
    ASSERT_TRUE(testsupport::WriteFileMakingFolder(updates.filePath(QStringLiteral("QuarrantL/REV.TXT")), "0.10"));
    r = RunIn(work.path(), {QStringLiteral("check-updates"), QStringLiteral("--server"), address});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, QStringLiteral("Revision 0.10 is the latest.\n"));

    // Port 0 cannot be connected to, so exit code 2 marks an unreachable server, distinct from the
    // exit code 1 of a refused upgrade.
    r = RunIn(work.path(), {QStringLiteral("check-updates"), QStringLiteral("--server"), QStringLiteral("127.0.0.1:0")});
    EXPECT_EQ(r.exitCode, 2);
}
