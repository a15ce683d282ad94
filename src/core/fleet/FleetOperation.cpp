// One device's fleet work (see FleetOperation.h).
#include "FleetOperation.h"

#include "CommStatusText.h"
#include "CquillTrakDoc.h"
#include "DeviceConnection.h"
#include "FleetFile.h"
#include "FleetUserInterface.h"
#include "ProgramCodeTransfer.h"
#include "ValueFormat.h"
#include "history/ChangeHistory.h"
#include "history/SelectiveWrite.h"

#include <QDir>
#include <memory>

namespace {

// A document, its connection and the quiet interface they report to, for one device.
struct Session {
    // ui and doc are declared before connection, so both are built before connection(doc, ui)
    // runs. The factory captures the device by reference and the link options by copy. It records
    // a failure to make a protocol in linkError, which Reason reports first.
    explicit Session(const FleetDevice& device, const DeviceAddress::LinkOptions& link)
        : connection(doc, ui)
    {
        connection.SetLinkFactory([this, &device, link]() {
            QString error;
            std::unique_ptr<VandtProtocol> made = device.address.MakeProtocol(link, &error);
            if (!made)
                linkError = error;
            return made;
        });
    }

    // Contacts the device (File New); false with the reason in *result when it does not answer.
    bool Contact(FleetResult* result)
    {
        doc.OnNewDocument();
        result->state = FleetOperation::StateText(doc.connectionState);
        // Only states at or above ReadOnly count as answered, that is read only or online; no link
        // and offline are failures.
        if (doc.connectionState >= CquillTrakDoc::ReadOnly)
            return true;
        result->result = Reason(QStringLiteral("does not answer"));
        return false;
    }

    // "what: the port's status (its error text)" or the last message shown.
    QString Reason(const QString& what) const
    {
        // The reason comes from the first source that has one: the error making the link, then the
        // port's status with its last error text, then the interface's last message. With none,
        // the bare text is returned, e.g. "does not answer".
        if (!linkError.isEmpty())
            return QStringLiteral("%1: %2").arg(what, linkError);
        QString detail;
        if (const VandtProtocol* link = connection.Link()) {
            detail = CommStatusText(link->Status());
            if (!link->Port().LastErrorText().isEmpty())
                detail += QStringLiteral(" (%1)").arg(link->Port().LastErrorText());
        }
        if (detail.trimmed().isEmpty())
            detail = ui.LastMessage();
        return detail.isEmpty() ? what : QStringLiteral("%1: %2").arg(what, detail);
    }

    // Only an online document holds a program-mode session to end; a read-only one is left as it
    // is.
    void LogOffWhenOnline()
    {
        if (doc.connectionState == CquillTrakDoc::Online)
            connection.LogOff();
    }

    FleetUserInterface ui;
    CquillTrakDoc doc;
    DeviceConnection connection;
    QString linkError;
};

// The document's link settings point at the device, as far as they can hold its address.
void StoreAddress(const DeviceAddress& address, CquillTrakDoc& doc)
{
    // TCP clears the port and stores the host as a dotted IP, or 0 when the host is not one. A COM
    // port stores its number and unit address. A device path stores only the unit address, leaving
    // the port unchanged, since the document cannot hold a path.
    switch (address.AddressKind()) {
    case DeviceAddress::Kind::Tcp:
        doc.port = 0;
        doc.deviceAddress = ParseDottedIp(address.Host()).value_or(0);
        break;
    case DeviceAddress::Kind::ComPort:
        doc.port = address.PortNumber();
        doc.deviceAddress = uint32_t(address.UnitAddress());
        break;
    case DeviceAddress::Kind::DevicePath:
        doc.deviceAddress = uint32_t(address.UnitAddress());
        break;
    }
}

} // namespace

// Any value outside the four states shows as "-".
QString FleetOperation::StateText(int connectionState)
{
    switch (connectionState) {
    case CquillTrakDoc::NoLink:
        return QStringLiteral("no link");
    case CquillTrakDoc::Offline:
        return QStringLiteral("offline");
    case CquillTrakDoc::ReadOnly:
        return QStringLiteral("read only");
    case CquillTrakDoc::Online:
        return QStringLiteral("online");
    default:
        return QStringLiteral("-");
    }
}

QString FleetOperation::LogFileName(const QString& name, LogTransfer::Log log)
{
    // For the name "arm1" the audit log goes to "arm1-audit.txt"; a log value outside the three
    // cases gets a plain ".txt" name.
    switch (log) {
    case LogTransfer::Log::Event:
        return name + QStringLiteral("-event.txt");
    case LogTransfer::Log::Audit:
        return name + QStringLiteral("-audit.txt");
    case LogTransfer::Log::Transaction:
        return name + QStringLiteral("-trans.txt");
    }
    return name + QStringLiteral(".txt");
}

FleetResult FleetOperation::Read(const FleetDevice& device, const QString& folder, const DeviceAddress::LinkOptions& link)
{
    FleetResult result;
    Session session(device, link);
    if (!session.Contact(&result))
        return result;
    // The address and title are set before the read and save, so the saved file links to the
    // device.
    StoreAddress(device.address, session.doc);
    const QString path = QDir(folder).filePath(device.name + QStringLiteral(".qcf"));
    session.doc.title = device.name + QStringLiteral(".qcf");
    ProgramCodeTransfer transfer(session.connection);
    // On an incomplete read nothing is saved, and the device is logged off here only if it went
    // online.
    if (transfer.ReadAll() != ProgramCodeTransfer::Outcome::Completed) {
        result.result = session.Reason(QStringLiteral("the read did not complete"));
        session.LogOffWhenOnline();
        return result;
    }
    QString error;
    // Saving logs an online device off.
    if (!session.doc.SaveFile(path, &error)) {
        result.result = error;
        return result;
    }
    // failed is cleared only here, after the file was saved.
    result.failed = false;
    result.result = QStringLiteral("read");
    return result;
}

std::vector<FleetDifference> FleetOperation::Departures(const CquillTrakDoc& expected, const CquillTrakDoc& device)
{
    std::vector<FleetDifference> list;
    // A difference counts only when the expected side programs the code. A value counts when the
    // values differ. A level counts when the expected level is non-zero and differs. So an
    // expected level 2 against a device level 3 is listed even with equal values, while an
    // expected level 0 never makes a level difference.
    for (const ConfigComparison::Difference& d : ConfigComparison::Compare(expected, device)) {
        const bool value = d.a.programmed && d.a.value != d.b.value;
        const bool level = d.a.programmed && d.a.level != 0 && d.a.level != d.b.level;
        if (value || level)
            list.push_back({d.section, d.param->number, d.param->instance, d.param->def->DisplayName(), d.a, d.b});
    }
    return list;
}

FleetResult FleetOperation::Compare(const FleetDevice& device, const DeviceAddress::LinkOptions& link)
{
    FleetResult result;
    // The template is built before any contact, so a missing or broken template costs no
    // connection.
    if (device.templatePath.isEmpty()) {
        result.result = QStringLiteral("no template to compare with");
        return result;
    }
    CquillTrakDoc expected;
    QString error;
    if (!FleetFile::BuildExpected(device, expected, &error)) {
        result.result = error;
        return result;
    }
    Session session(device, link);
    if (!session.Contact(&result))
        return result;
    ProgramCodeTransfer transfer(session.connection);
    const ProgramCodeTransfer::Outcome outcome = transfer.ReadAll();
    // The reason is taken before logging off, so it describes the read and not the log-off that
    // follows.
    const QString reason = session.Reason(QStringLiteral("the device could not be read completely"));
    session.LogOffWhenOnline();
    if (outcome != ProgramCodeTransfer::Outcome::Completed) {
        result.result = reason;
        return result;
    }
    // Both "equal" and "differs" are successful results; only a failed read or template leaves
    // failed set.
    result.differenceList = Departures(expected, session.doc);
    result.differences = int(result.differenceList.size());
    result.failed = false;
    result.result = result.differences == 0 ? QStringLiteral("equal") : QStringLiteral("differs");
    return result;
}

FleetResult FleetOperation::Dump(const FleetDevice& device, const DeviceAddress::LinkOptions& link, bool backup,
                                 const QString& backupRoot, const QString& historyPath)
{
    FleetResult result;
    if (device.templatePath.isEmpty()) {
        result.result = QStringLiteral("no template to write");
        return result;
    }
    // The history is opened before the device is contacted, and failing to open it stops the dump
    // before any contact. history lives on this stack frame for as long as the writer uses it
    // through options.
    ChangeHistory history;
    SafeWriteOptions options;
    options.device = device.address.Text();
    options.backup = backup;
    options.backupRoot = backupRoot;
    const QString historyError = history.Open(historyPath.isEmpty() ? ChangeHistory::DefaultPath() : historyPath);
    if (historyError.isEmpty()) {
        options.history = &history;
    } else {
        result.result = historyError + QStringLiteral(", nothing was written");
        return result;
    }

    // Loading the template contacts the device with the program-mode test (File Open).
    Session session(device, link);
    QString error;
    if (!FleetFile::BuildExpected(device, session.doc, &error)) {
        result.result = error;
        return result;
    }
    result.state = StateText(session.doc.connectionState);
    // Only online proceeds: no answer is reported with the connection's reason, and read-only
    // access is refused without writing.
    if (session.doc.connectionState < CquillTrakDoc::ReadOnly) {
        result.result = session.Reason(QStringLiteral("does not answer"));
        return result;
    }
    if (session.doc.connectionState != CquillTrakDoc::Online) {
        result.result = QStringLiteral("no program-mode access, nothing was written");
        return result;
    }
    SelectiveWrite writer(session.connection, options);
    const SelectiveWrite::Result written = writer.Dump(DocumentCommand::DumpAll);
    if (written.outcome == SelectiveWrite::Outcome::NothingToWrite) {
        result.result = written.message; // the device was logged off already
        return result;
    }
    if (written.outcome != SelectiveWrite::Outcome::Completed) {
        result.result = written.outcome == SelectiveWrite::Outcome::Stopped
            ? session.Reason(QStringLiteral("the dump did not complete"))
            : written.message;
        // A write that had begun logged the device off itself.
        if (written.outcome != SelectiveWrite::Outcome::Stopped && written.outcome != SelectiveWrite::Outcome::BackupFailed)
            session.LogOffWhenOnline();
        return result;
    }
    // The summary counts written codes and appends each non-empty list, e.g. "12 written, refused:
    // a, b". Any refused, ignored or missing-from-backup code, or any writer message, marks the
    // result failed even though the dump completed.
    result.result = QStringLiteral("%1 written").arg(written.written.size());
    if (!written.refused.isEmpty())
        result.result += QStringLiteral(", refused: ") + written.refused.join(QStringLiteral(", "));
    if (!written.ignored.isEmpty())
        result.result += QStringLiteral(", not written after an error: ") + written.ignored.join(QStringLiteral(", "));
    if (!written.backupLacks.isEmpty())
        result.result += QStringLiteral(", the backup lacks: ") + written.backupLacks.join(QStringLiteral(", "));
    if (!written.message.isEmpty())
        result.result += QStringLiteral("; ") + written.message;
    result.failed = !written.refused.isEmpty() || !written.ignored.isEmpty() || !written.message.isEmpty()
        || !written.backupLacks.isEmpty();
    return result;
}

FleetResult FleetOperation::Logs(const FleetDevice& device, LogTransfer::Log log, const QString& folder,
                                 const DeviceAddress::LinkOptions& link)
{
    FleetResult result;
    Session session(device, link);
    if (!session.Contact(&result))
        return result;
    LogTransfer transfer(session.connection);
    // The log's file path is set before Run, in the folder under the device's name.
    transfer.SetFilePath(QDir(folder).filePath(LogFileName(device.name, log)));
    const LogTransfer::Outcome outcome = transfer.Run(log);
    // The reason is taken before logging off, as in Compare; on success the count is the lines the
    // transfer wrote.
    const QString reason = session.Reason(QStringLiteral("the log was not read completely"));
    session.LogOffWhenOnline();
    if (outcome != LogTransfer::Outcome::Completed) {
        result.result = reason;
        return result;
    }
    result.failed = false;
    result.result = QStringLiteral("%1 entries").arg(transfer.LinesWritten());
    return result;
}
