// quarrant eq send|fetch: Dump Equations and Read Equations against a device's FTP server,
// with the access code from --access-code-file, QUARRANT_ACCESS_CODE or the terminal (or
// --access-code; see CliAccessCode.h), read only when the transfer asks for it. The device is
// named as for `quarrant ftp`; a device on a serial line is refused with the message the
// editor shows. Messages and transfer status go to stderr.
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
#include <functional>
#include <optional>

namespace {

// Prints the status words of a running transfer on stderr. The access code is read when the
// transfer asks for it: after the set was found to hold lines and the device to be reached
// over the network, so an empty set is reported before anyone is asked for a code.
class StatusPrinter : public ConsoleUserInterface {
public:
    explicit StatusPrinter(std::function<std::optional<QString>()> askCode) : m_askCode(std::move(askCode)) {}

    void SetStatusText(int pane, const QString& text) override
    {
        if (pane == 2 && !text.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(text));
            std::fflush(stderr);
        }
    }
    std::optional<QString> AskAccessCode(const QString&) override { return m_askCode(); }

private:
    std::function<std::optional<QString>()> m_askCode;
};

struct Options {
    QCommandLineOption device{QStringLiteral("device"), QStringLiteral("The device: tcp:A.B.C.D."), QStringLiteral("DEV")};
    CliAccessCode accessCode;
    QCommandLineOption ftpPort{QStringLiteral("ftp-port"),
                               QStringLiteral("The device's FTP port (default: setting Network/FtpPort, else 21)."),
                               QStringLiteral("N")};
};

// The command line of send and fetch.
struct Arguments {
    QCommandLineParser parser;
    Options options;
    EquationTransfer::Device device;
    QString path;
    QString codeError; // why the access code could not be read, once it was asked for

    std::optional<QString> ReadAccessCode()
    {
        const std::optional<QString> code = options.accessCode.Read(parser, &codeError);
        if (code)
            codeError.clear();
        return code;
    }
};

// Parses the shared options; false with *exitCode set on a usage error or --help.
bool ReadArguments(const QStringList& args, const QString& sub, CliContext& ctx, Arguments* a, int* exitCode)
{
    QCommandLineParser& parser = a->parser;
    const Options& o = a->options;
    parser.addOption(o.device);
    o.accessCode.AddOptions(parser);
    parser.addOption(o.ftpPort);
    parser.addPositionalArgument(QStringLiteral("FILE.EQF"), QStringLiteral("The equation set."));
    if (!ParseCommandLine(parser, QStringLiteral("eq ") + sub, args, ctx, exitCode, 1, 1))
        return false;
    auto usage = [&](const QString& text) {
        *exitCode = UsageError(ctx, text);
        return false;
    };
    if (!parser.isSet(o.device))
        return usage(QStringLiteral("--device is required"));
    QString error;
    const std::optional<DeviceAddress> address = DeviceAddress::Parse(parser.value(o.device), &error);
    if (!address)
        return usage(error);
    a->device.address = QHostAddress(address->Host()).toIPv4Address();
    a->device.network = address->AddressKind() == DeviceAddress::Kind::Tcp;
    if (parser.isSet(o.ftpPort)) {
        bool ok = false;
        const uint n = parser.value(o.ftpPort).toUInt(&ok);
        if (!ok || n < 1 || n > 65535)
            return usage(QStringLiteral("--ftp-port must be a port number 1..65535"));
        a->device.ftpPort = quint16(n);
    }
    a->path = parser.positionalArguments().front();
    return true;
}

// The exit code of a transfer that did not succeed: a usage error when the access code could
// not be read, else a failure (its message was shown).
int TransferFailed(CliContext& ctx, const QString& /*sub: named by ctx*/, const Arguments& a)
{
    if (a.codeError.isEmpty())
        return ExitFailure;
    return UsageError(ctx, a.codeError);
}

} // namespace

int EqSend(const QStringList& args, CliContext& ctx)
{
    Arguments a;
    int exitCode = ExitOk;
    if (!ReadArguments(args, QStringLiteral("send"), ctx, &a, &exitCode))
        return exitCode;
    CEquationDoc doc;
    QString error;
    if (!doc.OpenFile(a.path, &error))
        return FailFileArgument(ctx, a.path, error);
    QTemporaryDir work;
    if (!work.isValid())
        return Fail(ctx, QStringLiteral("Cannot create temporary file"));
    StatusPrinter ui([&a] { return a.ReadAccessCode(); });
    EquationTransfer transfer(ui);
    transfer.SetWorkFolder(work.path());
    return transfer.Dump(doc, a.device, true) ? ExitOk : TransferFailed(ctx, QStringLiteral("send"), a);
}

int EqFetch(const QStringList& args, CliContext& ctx)
{
    Arguments a;
    int exitCode = ExitOk;
    if (!ReadArguments(args, QStringLiteral("fetch"), ctx, &a, &exitCode))
        return exitCode;
    StatusPrinter ui([&a] { return a.ReadAccessCode(); });
    EquationTransfer transfer(ui);
    CEquationDoc doc;
    if (!transfer.Read(doc, a.device, true))
        return TransferFailed(ctx, QStringLiteral("fetch"), a);
    QString error;
    if (!doc.SaveFile(a.path, &error))
        return Fail(ctx, error);
    ctx.err << "Read " << doc.LineCount() << " equation lines into " << a.path << "\n";
    return ExitOk;
}
