// The shared part of the device commands (see CliDeviceSession.h).
#include "CliDeviceSession.h"

#include "CommStatusText.h"
#include "CquillTrakDoc.h"
#include "ProgramCodeTransfer.h"
#include "ValueFormat.h"

#include <QJsonDocument>

namespace {

// The retries of one contact exchange under --on-error retry: as many as a failing step of a
// transfer gets.
constexpr int kContactRetries = 3;

} // namespace

CliDeviceSession::CliDeviceSession(CliContext& ctx)
    : m_ctx(ctx)
    , m_device(QStringLiteral("device"),
               QStringLiteral("The device: tcp:A.B.C.D[:PORT], comN[:UNIT] or /dev/PATH[:UNIT]."), QStringLiteral("DEV"))
    , m_timeout(QStringLiteral("timeout"),
                QStringLiteral("TCP/IP only: wait at most MS milliseconds for each reply (default 6000)."),
                QStringLiteral("MS"))
    , m_onError(QStringLiteral("on-error"),
                QStringLiteral("Answer to a failed exchange: abort (default), retry (up to 3 times) or ignore."),
                QStringLiteral("POLICY"))
    , m_yes(QStringLiteral("yes"), QStringLiteral("Answer OK to OK/Cancel questions."))
{
    // Timing starts when the session is built, so the summary and "seconds" cover option reading,
    // contact and the transfer.
    m_clock.start();
    // Progress is drawn only when stderr is a terminal, keeping redirected logs free of it.
    m_ui.SetProgressEnabled(ctx.stderrIsTerminal);
}

void CliDeviceSession::AddOptions(QCommandLineParser& parser)
{
    parser.addOptions({m_device, m_timeout, m_onError, m_yes});
}

bool CliDeviceSession::ReadOptions(const QCommandLineParser& parser, const QString& command, int* exitCode)
{
    // The core's messages (its dialogs' texts) name the command as the tool's own errors do.
    m_ui.SetMessagePrefix(QStringLiteral("quarrant %1: ").arg(command));
    auto usage = [&](const QString& text) {
        *exitCode = UsageError(m_ctx, text);
        return false;
    };
    if (!parser.isSet(m_device))
        return usage(QStringLiteral("--device is required"));
    QString error;
    // DeviceAddress::Parse fills error with the reason on failure, and that text becomes the usage
    // error.
    m_address = DeviceAddress::Parse(parser.value(m_device), &error);
    if (!m_address)
        return usage(error);
    if (parser.isSet(m_timeout)) {
        bool ok = false;
        const int ms = parser.value(m_timeout).toInt(&ok);
        // Accepts 1 to 600000 ms; without --timeout, m_linkOptions keeps its own receiveWait.
        if (!ok || ms < 1 || ms > 600000)
            return usage(QStringLiteral("--timeout must be a number of milliseconds 1..600000"));
        m_linkOptions.receiveWait = std::chrono::milliseconds(ms);
    }
    if (parser.isSet(m_onError)) {
        const QString policy = parser.value(m_onError);
        if (policy == QLatin1String("abort"))
            m_ui.SetErrorPolicy(ConsoleUserInterface::ErrorPolicy::Abort);
        else if (policy == QLatin1String("retry")) {
            m_ui.SetErrorPolicy(ConsoleUserInterface::ErrorPolicy::Retry);
            // Retry also gives the contact 1 + 3 = 4 tries; the other policies leave it at 1.
            m_contactAttempts = 1 + kContactRetries;
        }
        else if (policy == QLatin1String("ignore"))
            m_ui.SetErrorPolicy(ConsoleUserInterface::ErrorPolicy::Ignore);
        else
            return usage(QStringLiteral("--on-error must be abort, retry or ignore"));
    }
    // Without --yes, OK/Cancel questions are answered Cancel.
    m_ui.SetAssumeYes(parser.isSet(m_yes));
    return true;
}

std::unique_ptr<DeviceConnection> CliDeviceSession::Attach(CquillTrakDoc& doc)
{
    auto connection = std::make_unique<DeviceConnection>(doc, m_ui);
    connection->SetContactAttempts(m_contactAttempts);
    // The links are built later by the connection and use m_address, so ReadOptions must have
    // succeeded first and the session must outlive the connection. A link that cannot be made is
    // reported here and returned as null.
    connection->SetLinkFactory([this]() {
        QString error;
        std::unique_ptr<VandtProtocol> link = m_address->MakeProtocol(m_linkOptions, &error);
        if (!link)
            PrintError(m_ctx, error);
        return link;
    });
    return connection;
}

void CliDeviceSession::StoreAddressIn(CquillTrakDoc& doc) const
{
    switch (m_address->AddressKind()) {
    case DeviceAddress::Kind::Tcp:
        doc.port = 0;
        // A host that is no dotted IPv4 address is stored as address 0.
        doc.deviceAddress = ParseDottedIp(m_address->Host()).value_or(0);
        break;
    case DeviceAddress::Kind::ComPort:
        doc.port = m_address->PortNumber();
        doc.deviceAddress = uint32_t(m_address->UnitAddress());
        break;
    // A device path leaves doc.port as it was.
    case DeviceAddress::Kind::DevicePath:
        doc.deviceAddress = uint32_t(m_address->UnitAddress());
        break;
    }
}

QString CliDeviceSession::NotAnsweringText(const DeviceConnection& connection) const
{
    const VandtProtocol* link = connection.Link();
    if (!link)
        return QStringLiteral("%1: no link could be made").arg(m_address->Text());
    QString detail = CommStatusText(link->Status());
    // The port's last error text is added only when it has one, e.g. "tcp:... does not answer:
    // STATUS (TEXT)".
    if (!link->Port().LastErrorText().isEmpty())
        detail += QStringLiteral(" (%1)").arg(link->Port().LastErrorText());
    return QStringLiteral("%1 does not answer: %2").arg(m_address->Text(), detail);
}

void CliDeviceSession::PrintSummary(const QString& command, const QString& what)
{
    m_ctx.err << "quarrant " << command << ": " << what
              << QStringLiteral(" in %1 s").arg(double(m_clock.elapsed()) / 1000.0, 0, 'f', 1) << "\n";
    m_ctx.err.flush();
}

double CliDeviceSession::Seconds() const
{
    // Integer division truncates to tenths, so 1289 ms gives 1.2, while PrintSummary rounds the
    // same time to "1.3".
    return double(m_clock.elapsed() / 100) / 10.0;
}

void CliDeviceSession::PrintJson(QJsonObject o)
{
    // o is taken by value, so the caller's object is unchanged; these keys overwrite any "device"
    // or "seconds" already in it, and "device" is empty before an address was read.
    o[QStringLiteral("device")] = m_address ? m_address->Text() : QString();
    o[QStringLiteral("seconds")] = Seconds();
    m_ctx.out << QJsonDocument(o).toJson(QJsonDocument::Indented);
    m_ctx.out.flush();
}

int CliDeviceSession::ProgrammedCodeCount(const CquillTrakDoc& doc, int section)
{
    const DBParam* p = doc.Sections().Chain();
    const DBParam* end = nullptr;
    // With -1, end stays null and the whole chain is walked; otherwise the walk stops before the
    // range's end.
    if (section >= 0) {
        const ProgramCodeTransfer::Range range = ProgramCodeTransfer::SelectedRange(doc, section);
        p = range.first;
        end = range.end;
    }
    int count = 0;
    for (; p && p != end; p = p->next)
        count += p->programmed ? 1 : 0;
    return count;
}
