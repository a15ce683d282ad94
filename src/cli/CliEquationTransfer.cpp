// quarrant eq send|fetch: Dump Equations and Read Equations against a device's FTP server,
// with the access code from --access-code-file, QUARRANT_ACCESS_CODE or the terminal (or
// --access-code; see CliAccessCode.h). The device is named as for `quarrant ftp`; a
// device on a serial line is refused with the message the editor shows. Messages and
// transfer status go to stderr.
#include "CliEquation.h"

#include "CEquationDoc.h"
#include "CliFileArgument.h"
#include "CliAccessCode.h"
#include "ConsoleUserInterface.h"
#include "DeviceAddress.h"
#include "EquationTransfer.h"

#include <QHostAddress>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Prints the status words of a running transfer on stderr.
class StatusPrinter : public ConsoleUserInterface {
public:
    void SetStatusText(int pane, const QString& text) override
    {
        if (pane == 2 && !text.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(text));
            std::fflush(stderr);
        }
    }
};

struct Options {
    QCommandLineOption device{QStringLiteral("device"), QStringLiteral("The device: tcp:A.B.C.D."), QStringLiteral("DEV")};
    CliAccessCode accessCode;
    QCommandLineOption ftpPort{QStringLiteral("ftp-port"),
                               QStringLiteral("The device's FTP port (default: setting Network/FtpPort, else 21)."),
                               QStringLiteral("N")};
};

// Parses the shared options; nullopt with *exitCode set on a usage error or --help.
std::optional<EquationTransfer::Device> ReadDevice(const QStringList& args, const QString& sub, CliContext& ctx,
                                                   QString* path, QString* code, int* exitCode)
{
    QCommandLineParser parser;
    const Options o;
    parser.addOption(o.device);
    o.accessCode.AddOptions(parser);
    parser.addOption(o.ftpPort);
    parser.addPositionalArgument(QStringLiteral("FILE.EQF"), QStringLiteral("The equation set."));
    if (!ParseCommandLine(parser, QStringLiteral("eq ") + sub, args, ctx, exitCode, 1, 1))
        return std::nullopt;
    auto usage = [&](const QString& text) -> std::optional<EquationTransfer::Device> {
        ctx.err << "quarrant eq " << sub << ": " << text << "\n";
        *exitCode = ExitUsage;
        return std::nullopt;
    };
    if (!parser.isSet(o.device))
        return usage(QStringLiteral("--device is required"));
    QString error;
    const std::optional<QString> accessCode = o.accessCode.Read(parser, &error);
    if (!accessCode)
        return usage(error);
    const std::optional<DeviceAddress> address = DeviceAddress::Parse(parser.value(o.device), &error);
    if (!address)
        return usage(error);
    EquationTransfer::Device device;
    device.address = QHostAddress(address->Host()).toIPv4Address();
    device.network = address->AddressKind() == DeviceAddress::Kind::Tcp;
    if (parser.isSet(o.ftpPort)) {
        bool ok = false;
        const uint n = parser.value(o.ftpPort).toUInt(&ok);
        if (!ok || n < 1 || n > 65535)
            return usage(QStringLiteral("--ftp-port must be a port number 1..65535"));
        device.ftpPort = quint16(n);
    }
    *path = parser.positionalArguments().front();
    *code = *accessCode;
    return device;
}

} // namespace

int EqSend(const QStringList& args, CliContext& ctx)
{
    QString path;
    QString code;
    int exitCode = ExitOk;
    const std::optional<EquationTransfer::Device> device =
        ReadDevice(args, QStringLiteral("send"), ctx, &path, &code, &exitCode);
    if (!device)
        return exitCode;
    CEquationDoc doc;
    QString error;
    if (!doc.OpenFile(path, &error))
        return FailFileArgument(ctx, path, error);
    QTemporaryDir work;
    if (!work.isValid())
        return Fail(ctx, QStringLiteral("Cannot create temporary file"));
    StatusPrinter ui;
    ui.SetAccessCode(code);
    EquationTransfer transfer(ui);
    transfer.SetWorkFolder(work.path());
    return transfer.Dump(doc, *device, true) ? ExitOk : ExitFailure;
}

int EqFetch(const QStringList& args, CliContext& ctx)
{
    QString path;
    QString code;
    int exitCode = ExitOk;
    const std::optional<EquationTransfer::Device> device =
        ReadDevice(args, QStringLiteral("fetch"), ctx, &path, &code, &exitCode);
    if (!device)
        return exitCode;
    StatusPrinter ui;
    ui.SetAccessCode(code);
    EquationTransfer transfer(ui);
    CEquationDoc doc;
    if (!transfer.Read(doc, *device, true))
        return ExitFailure;
    QString error;
    if (!doc.SaveFile(path, &error))
        return Fail(ctx, error);
    ctx.err << "Read " << doc.LineCount() << " equation lines into " << path << "\n";
    return ExitOk;
}
