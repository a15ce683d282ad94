// quarrant upgrade --device tcp:A.B.C.D[:PORT] --image UPIMG.BIN --access-code CODE [--yes]
// [--ftp-port N]: Upgrade Firmware on a device reached over TCP/IP (a :PORT in the device is
// its command port; its FTP port is --ftp-port). A missing image file is exit 2. The wizard's
// questions are answered by --yes (without it the erase warning is declined and nothing
// happens); "APPINFO.DAT" is written to the current folder. The wizard's messages go to stderr.
// The access code may also come from --access-code-file, QUARRANT_ACCESS_CODE or the
// terminal (see CliAccessCode.h).
#include "CliHandlers.h"

#include "CliAccessCode.h"
#include "CliDeviceSession.h"
#include "CliFileArgument.h"
#include "CquillTrakDoc.h"
#include "FirmwareUpgrade.h"
#include "InternetSession.h"

#include <QFileInfo>

int CmdUpgrade(const QStringList& args, CliContext& ctx)
{
    QCommandLineParser parser;
    CliDeviceSession session(ctx);
    session.AddOptions(parser);
    const QCommandLineOption image(QStringLiteral("image"), QStringLiteral("The firmware image file."), QStringLiteral("FILE"));
    const CliAccessCode accessCode;
    const QCommandLineOption ftpPort(QStringLiteral("ftp-port"),
                                     QStringLiteral("The device's FTP port (default: setting Network/FtpPort, else 21)."),
                                     QStringLiteral("N"));
    parser.addOptions({image, ftpPort});
    accessCode.AddOptions(parser);
    int exitCode = ExitOk;
    if (!ParseCommandLine(parser, QStringLiteral("upgrade"), args, ctx, &exitCode, 0, 0))
        return exitCode;
    if (!session.ReadOptions(parser, QStringLiteral("upgrade"), &exitCode))
        return exitCode;
    auto usage = [&ctx](const QString& text) {
        PrintError(ctx, text);
        return int(ExitUsage);
    };
    if (session.Address().AddressKind() != DeviceAddress::Kind::Tcp)
        return usage(QStringLiteral("a firmware upgrade needs a TCP/IP device (tcp:A.B.C.D)"));
    if (!parser.isSet(image))
        return usage(QStringLiteral("--image is required"));
    if (!QFileInfo(parser.value(image)).isFile())
        return FailFileArgument(ctx, parser.value(image), QStringLiteral("%1 is not a file").arg(parser.value(image)));
    QString codeError;
    const std::optional<QString> code = accessCode.Read(parser, &codeError);
    if (!code)
        return usage(codeError);
    InternetSession internet;
    if (parser.isSet(ftpPort)) {
        bool ok = false;
        const uint n = parser.value(ftpPort).toUInt(&ok);
        if (!ok || n < 1 || n > 65535)
            return usage(QStringLiteral("--ftp-port must be a port number 1..65535"));
        internet.SetFtpPort(quint16(n));
    }
    session.Ui().SetAccessCode(*code);

    CquillTrakDoc doc;
    const std::unique_ptr<DeviceConnection> connection = session.Attach(doc);
    session.StoreAddressIn(doc);
    FirmwareUpgrade upgrade(*connection, &internet);
    upgrade.SetImagePath(parser.value(image));
    switch (upgrade.Run()) {
    case FirmwareUpgrade::Outcome::Upgraded:
        ctx.out << "Firmware upgraded; the device restarts with its factory configuration.\n";
        return ExitOk;
    case FirmwareUpgrade::Outcome::Cancelled:
        return Fail(ctx, QStringLiteral("upgrade cancelled (confirm the wizard's questions with --yes)"));
    case FirmwareUpgrade::Outcome::Failed:
        break;
    }
    return Fail(ctx, QStringLiteral("the firmware was not upgraded"));
}
