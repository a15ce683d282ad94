// Log retrieval to text files (see LogTransfer.h).
#include "LogTransfer.h"

#include "CommStatusText.h"
#include "CquillTrakDoc.h"
#include "DeviceConnection.h"
#include "DocumentCommand.h"
#include "UserInterface.h"
#include "ValueFormat.h"
#include "VandtProtocol.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The progress bar's upper bound is fixed, whatever the number of entries.
constexpr int kProgressUpper = 2000;
// Transaction numbers wrap: before 1 comes 9999.
constexpr uint32_t kLastTransactionNumber = 9999;
constexpr int kLatestOffset = 7;       // "ES", "PS"
constexpr int kEntryOffset = 7;        // "ER", "PR"
constexpr int kTransactionOffset = 3;  // "TS", "TR"
constexpr int kUserDataOffset = 14;    // "TU"

struct LogTexts {
    const char* latestCommand;
    const char* entryCommand;
    const char* suffix;
    const char* dialogTitle;
    const char* progressTitle;
    const char* progressMessage; // with the entry number as %1
};

const LogTexts kEventTexts = {"ES", "ER", "-EventLog.txt", "Select file to store event log data",
                              "Transferring Event Log entries...", "Reading event log entry %1"};
const LogTexts kAuditTexts = {"PS", "PR", "-AuditLog.txt", "Select file to store audit log data",
                              "Transferring Audit Log entries...", "Reading Audit log entry %1"};
const LogTexts kTransactionTexts = {"TS", "TR", "-TransLog.txt", "Select file to store transaction log data",
                                    "Transferring Transaction Log entries...", "Reading transaction log entry %1"};

const char kLineEnd[] = "\r\n";

// For example, Command("ER", 12) gives "ER 12".
QByteArray Command(const char* code, uint32_t n)
{
    return QByteArray(code) + ' ' + QByteArray::number(n);
}

uint32_t NumberAt(const QByteArray& reply, int offset)
{
    // Parses the leading unsigned number of the reply from offset onward.
    return LeadingUnsigned(QString::fromLatin1(reply.mid(offset)));
}

uint32_t PreviousTransaction(uint32_t n)
{
    // For example, 5 gives 4 and 1 gives 9999.
    return n == 1 ? kLastTransactionNumber : n - 1;
}

// One command and its reply: the reply's status, or the port's failure when the command
// could not be sent (never "accepted" or "rejected" then).
int Exchange(VandtProtocol& link, const QByteArray& command, QByteArray& reply)
{
    if (link.Send(command))
        return link.Receive(reply);
    const int status = link.Status();
    // A failed send never reports Ok or Rejected here, so the loops below cannot read an unsent
    // command as answered or as the end of the log.
    return status == CommOk || status == CommRejected ? CommIoError : status;
}

} // namespace

LogTransfer::LogTransfer(DeviceConnection& connection)
    : m_connection(connection)
    , m_doc(connection.Document())
    , m_ui(connection.Ui())
{
}

QString LogTransfer::DefaultFileName(const QString& title, const QString& suffix)
{
    // For example, the title "Plant.cfg" with "-EventLog.txt" gives "Plant-EventLog.txt"; a title
    // whose only dot is its first character keeps it.
    const qsizetype dot = title.lastIndexOf(QLatin1Char('.'));
    return (dot > 0 ? title.left(dot) : title) + suffix;
}

LogTransfer::Outcome LogTransfer::Run(Log log)
{
    // Reset first so the path and line count describe only this run; an early return leaves the
    // path empty.
    m_path.clear();
    m_lines = 0;
    // Indexed by the Log value, so Log's order must be Event, Audit, Transaction.
    static constexpr DocumentCommand kCommands[] = {DocumentCommand::EventLog, DocumentCommand::AuditLog,
                                                    DocumentCommand::TransactionLog};
    if (!IsCommandEnabled(m_doc, kCommands[int(log)]))
        return Outcome::NotEnabled;
    return log == Log::Transaction ? Transactions() : EventOrAudit(log);
}

bool LogTransfer::CreateFile(QFile& file, const QString& suffix, const QString& dialogTitle, Outcome& outcome)
{
    // A preset path skips the dialog and the added ".txt".
    QString path = m_presetPath;
    if (path.isEmpty()) {
        const std::optional<QString> chosen =
            m_ui.ChooseSaveFile(dialogTitle, DefaultFileName(m_doc.title, suffix),
                                QStringLiteral("Text files (*.txt);;All files (*.*)"));
        if (!chosen || chosen->isEmpty()) {
            outcome = Outcome::NoFile;
            return false;
        }
        path = *chosen;
        // The dialog's default extension, for a name typed without one.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".txt");
    }
    file.setFileName(path);
    // Unbuffered, so a failed write (a full disk) shows at the entry that failed, not at close.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_ui.MessageBox(QStringLiteral("Cannot create \"%1\": %2").arg(path, file.errorString()), QString(),
                        UserInterface::Buttons::Ok, UserInterface::Icon::Error);
        outcome = Outcome::FileError;
        return false;
    }
    // The path is recorded only once the file is open; Transactions hands it over at the end.
    m_path = QFileInfo(file).absoluteFilePath();
    return true;
}

bool LogTransfer::WriteBytes(QFile& file, const QByteArray& bytes)
{
    // A short write counts as a failure, just like an error.
    if (file.write(bytes) == bytes.size())
        return true;
    m_ui.MessageBox(QStringLiteral("Cannot write \"%1\": %2").arg(file.fileName(), file.errorString()), QString(),
                    UserInterface::Buttons::Ok, UserInterface::Icon::Error);
    return false;
}

bool LogTransfer::RetryEntry(VandtProtocol& link)
{
    // Only Retry asks again; Abort and Ignore both end the transfer.
    return link.ShowErrorBox(m_ui, QString(), UserInterface::Buttons::AbortRetryIgnore, UserInterface::Icon::Warning)
        == UserInterface::Retry;
}

LogTransfer::Outcome LogTransfer::EventOrAudit(Log log)
{
    const LogTexts& texts = log == Log::Event ? kEventTexts : kAuditTexts;
    VandtProtocol* link = m_connection.Link();
    // The latest number is read before the file is made, so a failure here leaves no file behind.
    if (!link || !link->Send(texts.latestCommand)) {
        m_ui.MessageBox(QStringLiteral("Error in transmission of command - aborting"));
        return Outcome::Failed;
    }
    QByteArray reply;
    if (link->Receive(reply) != CommOk) {
        m_ui.MessageBox(QStringLiteral("Error in response - aborting"));
        return Outcome::Failed;
    }
    // Entries are read newest first, from the latest number down to 1; for example, 3 reads ER 3,
    // ER 2, ER 1.
    uint32_t n = NumberAt(reply, kLatestOffset);

    Outcome outcome = Outcome::Completed;
    QFile file;
    if (!CreateFile(file, QString::fromLatin1(texts.suffix), QString::fromLatin1(texts.dialogTitle), outcome))
        return outcome;
    const QString message = QString::fromLatin1(texts.progressMessage);
    m_ui.ProgressBegin(QString::fromLatin1(texts.progressTitle), message.arg(n), 0, kProgressUpper);

    // An empty log (latest number 0) leaves an empty file: there is no entry 0 to ask for.
    while (n > 0) {
        QByteArray entry;
        const int status = Exchange(*link, Command(texts.entryCommand, n), entry);
        // A refusal ends the log with the outcome still Completed; the lines already written stay.
        if (status == CommRejected)
            break;
        if (status != CommOk) {
            if (RetryEntry(*link))
                continue; // the same entry again: nothing of it was written
            outcome = Outcome::CommError;
            break;
        }
        if (!WriteBytes(file, entry.mid(kEntryOffset) + kLineEnd)) {
            outcome = Outcome::FileError;
            break;
        }
        ++m_lines;
        --n;
        m_ui.ProgressStep();
        m_ui.Pump();
        if (m_ui.ProgressCancelled()) {
            outcome = Outcome::Cancelled;
            break;
        }
        // Shows the number of the next entry to read.
        m_ui.ProgressSetText(message.arg(n));
    }
    file.close();
    m_ui.ProgressEnd();
    return outcome;
}

LogTransfer::Outcome LogTransfer::Transactions()
{
    const LogTexts& texts = kTransactionTexts;
    VandtProtocol* link = m_connection.Link();
    if (!link || !link->Send(texts.latestCommand)) {
        m_ui.MessageBox(QStringLiteral("Error in transmission of command - aborting"));
        return Outcome::Failed;
    }
    QByteArray reply;
    // A failed receive gives 0, which the range check below refuses.
    const uint32_t next = link->Receive(reply) == CommOk ? NumberAt(reply, kTransactionOffset) : 0;
    // Transaction numbers run from 1 to 9999; anything else is no usable answer.
    if (next < 1 || next > kLastTransactionNumber) {
        m_ui.MessageBox(QStringLiteral("No Data/Error - aborting"));
        return Outcome::Failed;
    }
    // The walk starts at the newest record and goes down, wrapping past 1; for example, next 1
    // gives first 9999, then 9998 and so on.
    const uint32_t first = PreviousTransaction(next);

    Outcome outcome = Outcome::Completed;
    QFile file;
    if (!CreateFile(file, QString::fromLatin1(texts.suffix), QString::fromLatin1(texts.dialogTitle), outcome))
        return outcome;
    const QString message = QString::fromLatin1(texts.progressMessage);
    m_ui.ProgressBegin(QString::fromLatin1(texts.progressTitle), message.arg(first), 0, kProgressUpper);

    uint32_t n = first;
    for (;;) {
        m_ui.ProgressSetText(message.arg(n));
        QByteArray record;
        int status = Exchange(*link, Command("TR", n), record);
        if (status == CommRejected)
            break;
        if (status != CommOk) {
            if (RetryEntry(*link))
                continue; // the same record again: nothing of it was written
            outcome = Outcome::CommError;
            break;
        }
        QByteArray line = record.mid(kTransactionOffset);
        QByteArray userData;
        // The user data joins the line only when this exchange succeeds; otherwise the record is
        // written alone, with no retry.
        if (link->Send(Command("TU", n)) && link->Receive(userData) == CommOk)
            line += ',' + userData.mid(kUserDataOffset);
        line += kLineEnd;
        if (!WriteBytes(file, line)) {
            outcome = Outcome::FileError;
            break;
        }
        ++m_lines;

        // The user data asked for once more: its rejection ends the log. A retry asks only
        // this again, as the record's line is written already.
        do {
            status = Exchange(*link, Command("TU", n), userData);
        } while (status != CommOk && status != CommRejected && RetryEntry(*link));
        if (status == CommRejected)
            break;
        if (status != CommOk) {
            outcome = Outcome::CommError;
            break;
        }

        n = PreviousTransaction(n);
        m_ui.ProgressStep();
        m_ui.Pump();
        if (m_ui.ProgressCancelled()) {
            file.close();
            m_ui.ProgressEnd();
            return Outcome::Cancelled;
        }
        // Back at the first number means all 9999 numbers were read once.
        if (n == first)
            break; // every number once
    }
    file.close();
    m_ui.ProgressEnd();
    // The file is handed over only after a complete transfer; a cancel returns before this.
    if (outcome == Outcome::Completed && m_handOver)
        m_handOver(m_path);
    return outcome;
}
