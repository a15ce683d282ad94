// Safe writes to a device: backup, history, verify (see SelectiveWrite.h).
#include "SelectiveWrite.h"

#include "BackupStore.h"
#include "ChangeHistory.h"
#include "ChangeRecorder.h"
#include "CommandAddress.h"
#include "ConfigComparison.h"
#include "CquillTrakDoc.h"
#include "DeviceConnection.h"
#include "DocumentChains.h"
#include "ProgramCodeTransfer.h"
#include "Section.h"
#include "UserInterface.h"
#include "ValueFormat.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Installs a recorder on the connection (which puts it on the link) for one write and takes it
// off again.
class RecorderScope {
public:
    // Keeps the recorder that was installed before. With a null recorder nothing is installed, and
    // the earlier recorder stays on for the write.
    RecorderScope(DeviceConnection& connection, ChangeRecorder* recorder)
        : m_connection(connection)
        , m_previous(connection.Recorder())
    {
        if (recorder)
            m_connection.SetChangeRecorder(recorder);
    }
    // Restores the earlier recorder on every way out of the scope, including early returns.
    ~RecorderScope() { m_connection.SetChangeRecorder(m_previous); }
    // Copying is deleted so that the restore in the destructor happens only once.
    RecorderScope(const RecorderScope&) = delete;
    RecorderScope& operator=(const RecorderScope&) = delete;

private:
    DeviceConnection& m_connection;
    ChangeRecorder* m_previous;
};

// Every program code a dump walks: the whole chain, or the selected folder's.
std::vector<DBParam*> DumpRange(CquillTrakDoc& doc, DocumentCommand command)
{
    // Dump Selected Folder takes the range of the document's current section. Any other command
    // walks the whole chain, with a null end and the document's code count.
    const ProgramCodeTransfer::Range range = command == DocumentCommand::DumpSelectedFolder
        ? ProgramCodeTransfer::SelectedRange(doc, doc.currentSection)
        : ProgramCodeTransfer::Range{doc.Sections().Chain(), nullptr, doc.programCodeCount};
    std::vector<DBParam*> codes;
    // Stops at the range's end or at the end of the chain, whichever comes first.
    for (DBParam* p = range.first; p && p != range.end; p = p->next)
        codes.push_back(p);
    return codes;
}

// Why the backup's read did not complete.
QString BackupFailure(ProgramCodeTransfer::Outcome outcome)
{
    // The text follows "could not be taken: " in the backup failure message. Outcomes not named
    // here fall to the general text.
    switch (outcome) {
    case ProgramCodeTransfer::Outcome::Cancelled:
        return QStringLiteral("it was cancelled");
    case ProgramCodeTransfer::Outcome::Aborted:
        return QStringLiteral("the read was aborted after a failed exchange");
    case ProgramCodeTransfer::Outcome::SendFailed:
        return QStringLiteral("a command could not be sent");
    case ProgramCodeTransfer::Outcome::NotResponding:
        return QStringLiteral("the device does not answer");
    case ProgramCodeTransfer::Outcome::NotEnabled:
        return QStringLiteral("the device cannot be read now");
    default:
        break;
    }
    return QStringLiteral("the device could not be read completely");
}

QString TransferFailure(ProgramCodeTransfer::Outcome outcome)
{
    // Completed, and any outcome not named here, give empty text.
    switch (outcome) {
    case ProgramCodeTransfer::Outcome::Cancelled:
        return QStringLiteral("the write was cancelled");
    case ProgramCodeTransfer::Outcome::Aborted:
        return QStringLiteral("the write was aborted after a failed exchange");
    case ProgramCodeTransfer::Outcome::SendFailed:
        return QStringLiteral("a command could not be sent; the write stopped");
    case ProgramCodeTransfer::Outcome::NotResponding:
        return QStringLiteral("the device does not answer");
    case ProgramCodeTransfer::Outcome::NoSelection:
        return QStringLiteral("no folder is selected");
    case ProgramCodeTransfer::Outcome::NotEnabled:
        return QStringLiteral("the device does not grant program-mode access");
    case ProgramCodeTransfer::Outcome::Unrecorded:
        return QStringLiteral("the write stopped before the next command");
    case ProgramCodeTransfer::Outcome::Completed:
        break;
    }
    return QString();
}

} // namespace

SelectiveWrite::SelectiveWrite(DeviceConnection& connection, SafeWriteOptions options)
    : m_connection(connection)
    , m_options(std::move(options))
{
    // With no address text given, it is built from the document. The text names the backup, its
    // title and the history's device.
    if (m_options.device.isEmpty())
        m_options.device = BackupStore::DeviceText(connection.Document());
}

std::optional<std::vector<SelectiveWrite::CodeRef>> SelectiveWrite::ParseList(const QString& list, QString* error)
{
    // One or two digits for the section and one to four for the code, with spaces allowed around
    // each part. For example, " 11 / 701 " matches as 11 and 701.
    static const QRegularExpression item(QStringLiteral("^\\s*(\\d{1,2})\\s*/\\s*(\\d{1,4})\\s*$"));
    std::vector<CodeRef> codes;
    // An empty list, or one with a trailing comma, yields an empty item. That item fails the
    // pattern and the whole list is rejected.
    const QStringList items = list.split(QLatin1Char(','));
    for (const QString& text : items) {
        const QRegularExpressionMatch m = item.match(text);
        if (!m.hasMatch()) {
            *error = QStringLiteral("'%1' is not SECTION/CODE (e.g. 11/701)").arg(text.trimmed());
            return std::nullopt;
        }
        const CodeRef ref{m.captured(1).toInt(), m.captured(2).toInt()};
        // The pattern allows digits only, so the section cannot be negative; only the upper bound
        // needs a check.
        if (ref.section >= kSectionCount) {
            *error = QStringLiteral("'%1': the section must be 0-%2").arg(text.trimmed()).arg(kSectionCount - 1);
            return std::nullopt;
        }
        // Repeats are dropped and the first occurrence keeps its place. "11/701,11/0701" gives one
        // reference, because both texts parse to 701.
        const bool repeated = std::any_of(codes.begin(), codes.end(), [&](const CodeRef& c) {
            return c.section == ref.section && c.code == ref.code;
        });
        if (!repeated)
            codes.push_back(ref);
    }
    return codes;
}

std::vector<DBParam*> SelectiveWrite::Resolve(const CquillTrakDoc& doc, const std::vector<CodeRef>& codes, QString* error)
{
    std::vector<DBParam*> params;
    for (const CodeRef& c : codes) {
        // The first reference the document does not hold ends the resolution with an empty vector
        // and the error text.
        DBParam* p = doc.Sections().Find(c.section, c.code);
        if (!p) {
            *error = QStringLiteral("section %1 \"%2\" has no program code %3")
                         .arg(c.section)
                         .arg(QLatin1String(Section(c.section)->title))
                         .arg(c.code);
            return {};
        }
        params.push_back(p);
    }
    return params;
}

QString SelectiveWrite::Label(const DBParam& p)
{
    // A code without a definition gets an empty name, so the label ends with a space, as in
    // "11/701 ".
    return QStringLiteral("%1/%2 %3").arg(p.DisplaySection()).arg(p.number).arg(p.def ? p.def->DisplayName() : QString());
}

SelectiveWrite::Result SelectiveWrite::Dump(DocumentCommand command)
{
    // An empty code list with changedOnly false makes Write walk the whole range of command,
    // without a verify.
    return Write({}, false, false, command);
}

SelectiveWrite::Result SelectiveWrite::WriteCodes(const std::vector<DBParam*>& codes, bool verify)
{
    // Here DumpAll is only the command that Write checks for program-mode access. A non-empty list
    // is then written code by code.
    return Write(codes, false, verify, DocumentCommand::DumpAll);
}

SelectiveWrite::Result SelectiveWrite::WriteChanged(bool verify)
{
    // Write fills codes itself from the comparison with a fresh read of the device.
    return Write({}, true, verify, DocumentCommand::DumpAll);
}

QString SelectiveWrite::DumpQuestion(const QStringList& differing, int total)
{
    constexpr int kListed = 15; // more would push the buttons off a small screen
    // With nothing differing, the question reports the total the device already holds.
    if (differing.isEmpty())
        return QStringLiteral("No program code differs from the device: it holds all %1 already.").arg(total);
    QString text = differing.size() == 1 ? QStringLiteral("1 program code differs from the device:\n")
                                         : QStringLiteral("%1 program codes differ from the device:\n").arg(differing.size());
    // Lists at most the first 15 labels, each indented. With 20 differing codes, 15 are listed,
    // followed by "... and 5 more".
    text += QStringLiteral("    ") + differing.mid(0, kListed).join(QStringLiteral("\n    "));
    if (differing.size() > kListed)
        text += QStringLiteral("\n    ... and %1 more").arg(differing.size() - kListed);
    return text;
}

std::vector<DBParam*> SelectiveWrite::CodesToSend(CquillTrakDoc& doc, DocumentCommand command)
{
    std::vector<DBParam*> codes = DumpRange(doc, command);
    // Leaves exactly what the dump will send, so an empty result means the dump would write
    // nothing.
    std::erase_if(codes, [](const DBParam* p) { return !p->programmed || p->IsReadOnly(); });
    return codes;
}

bool SelectiveWrite::TakeBackup(const BackupStore& store, const std::vector<DBParam*>& codes,
                                const std::vector<DBParam*>& toSend, CquillTrakDoc& before, Result& result)
{
    CquillTrakDoc& doc = m_connection.Document();
    UserInterface& ui = m_connection.Ui();
    // The backup document takes the link settings and revision of the connection's document, so it
    // can be read through the same connection and saved under the device.
    before.port = doc.port;
    before.deviceAddress = doc.deviceAddress;
    before.deviceRevision = doc.deviceRevision;
    before.title = QStringLiteral("backup of %1").arg(m_options.device);

    // What the dump will overwrite: the codes it sends (programmed, not read-only) of its
    // range. A write of named codes, and a dump when the options ask for it, backs up the
    // whole device.
    const bool whole = m_options.fullBackup || !codes.empty();
    if (!whole && toSend.empty())
        return true; // nothing will be written, so nothing is overwritten
    // A partial backup reads only the counterparts, in before, of the codes to be sent. The read
    // fills before's own program codes, not doc's.
    const std::vector<DBParam*> toRead = whole ? std::vector<DBParam*>() : DocumentChains::Counterparts(doc, toSend, before);

    // The backup is the first step of the write: one progress window, its own text, no Close
    // before the writes begin.
    ProgramCodeTransfer read(m_connection, before);
    read.SetProgress(ProgramCodeTransfer::DumpTitle(), QStringLiteral("Backing up the device..."), true);
    const ProgramCodeTransfer::Outcome outcome = whole ? read.ReadAll() : read.ReadCodes(toRead);
    // Closes the progress window, logs the device off and sets BackupFailed. It returns false so
    // that each caller can return its result directly.
    const auto fail = [&](const QString& message) {
        ui.ProgressEnd();
        // The write ends here: the device, in program mode since the contact, leaves it.
        m_connection.LogOff();
        result.outcome = Outcome::BackupFailed;
        result.message = message + QStringLiteral(", nothing was written");
        return false;
    };
    // Any read outcome other than Completed stops the write before anything is sent.
    if (outcome != ProgramCodeTransfer::Outcome::Completed)
        return fail(QStringLiteral("the backup of %1 could not be taken: %2").arg(m_options.device, BackupFailure(outcome)));

    // A code whose failed exchange was ignored is not in the backup (it is not programmed
    // there): the backup is kept without it and the write says so.
    if (whole) {
        // A whole backup checks every code in the chain. A partial backup checks only the codes it
        // read, because the rest were never meant to be in it.
        for (const DBParam* p = before.Sections().Chain(); p; p = p->next) {
            if (!p->programmed)
                result.backupLacks << Label(*p);
        }
    } else {
        for (const DBParam* p : toRead) {
            if (!p->programmed)
                result.backupLacks << Label(*p);
        }
    }
    QString error;
    // An empty path means the save failed, and error holds the reason.
    result.backupPath = store.SaveDocument(m_options.device, before, &error);
    if (result.backupPath.isEmpty())
        return fail(error);
    return true;
}

SelectiveWrite::Result SelectiveWrite::Write(std::vector<DBParam*> codes, bool changedOnly, bool verify,
                                             DocumentCommand command)
{
    CquillTrakDoc& doc = m_connection.Document();
    // Can be reset further down when the user chooses to write only the codes that differ.
    bool whole = !changedOnly && codes.empty(); // Dump All or Dump Selected Folder
    Result result;
    // Checked first: when access is refused, the device is neither read nor logged off.
    if (!IsCommandEnabled(doc, command)) {
        result.outcome = Outcome::NotEnabled;
        result.message = QStringLiteral("the device does not grant program-mode access, nothing was written");
        return result;
    }
    // A history that is not open stops the write before the device is touched.
    if (m_options.history && !m_options.history->IsOpen()) {
        result.outcome = Outcome::HistoryFailed;
        result.message = QStringLiteral("the change history is not open, nothing was written");
        return result;
    }

    // A dump whose range programs nothing has nothing to write: it says so instead of walking
    // the range. (A selected-folder dump without a selection lets the walk say that.)
    const std::vector<DBParam*> toSend = whole ? CodesToSend(doc, command) : std::vector<DBParam*>();
    // A selected-folder dump with no valid current section skips the early exit below, so the
    // transfer itself reports NoSelection.
    const bool selection = command != DocumentCommand::DumpSelectedFolder
        || (doc.currentSection >= 0 && doc.currentSection < kSectionCount);
    if (whole && toSend.empty() && selection) {
        // The device, in program mode since the contact, leaves it.
        m_connection.LogOff();
        result.outcome = Outcome::NothingToWrite;
        result.message = command == DocumentCommand::DumpSelectedFolder
            ? QStringLiteral("nothing to write: the document programs no program code in the selected folder")
            : QStringLiteral("nothing to write: the document programs no program code");
        return result;
    }

    // The device's state before the write: the backup, or for a write of the changed codes
    // alone a plain read, saved as the backup only when there is something to write.
    CquillTrakDoc before;
    bool haveBefore = false;
    const BackupStore store(m_options.backupRoot.isEmpty() ? BackupStore::DefaultRoot() : m_options.backupRoot);
    if (changedOnly) {
        before.port = doc.port;
        before.deviceAddress = doc.deviceAddress;
        before.deviceRevision = doc.deviceRevision;
        before.title = QStringLiteral("backup of %1").arg(m_options.device);
        ProgramCodeTransfer read(m_connection, before);
        // A read with any ignored code is treated as failed, because that code's device value
        // would be unknown to the comparison.
        if (read.ReadAll() != ProgramCodeTransfer::Outcome::Completed || !read.Counts().ignored.isEmpty()) {
            m_connection.LogOff();
            result.outcome = Outcome::BackupFailed;
            result.message = QStringLiteral("the device could not be read completely, nothing was written");
            return result;
        }
        before.SetModifiedFlag(false);
        haveBefore = true;
        // Only what the document holds is written: a code it does not program is left alone.
        for (const ConfigComparison::Difference& d : ConfigComparison::Compare(doc, before)) {
            // Only differences the document programs are written. d.param points into doc, the
            // first argument of Compare, so the cast gives back a code of the document this write
            // holds mutably.
            if (d.a.programmed)
                codes.push_back(const_cast<DBParam*>(d.param));
        }
        // With no differences, it returns without saving a backup and without a message.
        if (codes.empty()) {
            result.outcome = Outcome::NothingToWrite;
            return result;
        }
    }
    if (m_options.backup && changedOnly) {
        QString error;
        // The backup is the state already read for the comparison, saved without a second read.
        result.backupPath = store.Save(m_options.device, before.Store(), &error);
        if (result.backupPath.isEmpty()) {
            // The write ends here: the device, in program mode since the contact, leaves it.
            m_connection.LogOff();
            result.outcome = Outcome::BackupFailed;
            result.message = QStringLiteral("the backup of %1 could not be written: %2, nothing was written")
                                 .arg(m_options.device, error);
            return result;
        }
        haveBefore = true;
    } else if (m_options.backup) {
        // A failed backup has already set the result, closed the progress window and logged the
        // device off.
        if (!TakeBackup(store, codes, toSend, before, result))
            return result;
        // An empty path means nothing needed backing up, so there is no device state to compare
        // against.
        haveBefore = !result.backupPath.isEmpty();
    }

    // With the device's values at hand, the user may choose to write only what differs.
    if (whole && haveBefore && m_options.askDump) {
        std::vector<DBParam*> differing;
        QStringList labels;
        for (DBParam* p : toSend) {
            const DBParam* old = DocumentChains::Counterpart(doc, *p, before);
            // A level counts only when the command carries it and the document's level is not 0.
            const bool levelSent = CommandAddress::CarriesSecurityLevel(*p) && doc.GetSecurityLevel(*p) != 0;
            // A code differs when the backup has no counterpart for it, does not program it, holds
            // a different value text ignoring surrounding spaces, or holds a different level that
            // would be sent.
            if (!old || !old->programmed
                || FormatValue(*p, doc.Image()).trimmed() != FormatValue(*old, before.Image()).trimmed()
                || (levelSent && doc.GetSecurityLevel(*p) != before.GetSecurityLevel(*old))) {
                differing.push_back(p);
                labels << Label(*p);
            }
        }
        const int total = int(toSend.size());
        // Choice 0 writes all codes. Choice 1, offered only when something differs, writes the
        // differing codes.
        QStringList choices{QStringLiteral("Write all %1").arg(total)};
        if (!differing.empty()) {
            choices << (differing.size() == 1 ? QStringLiteral("Write only the 1 that differs")
                                              : QStringLiteral("Write only the %1 that differ").arg(differing.size()));
        }
        // Writing less is the safer default; with nothing differing, writing nothing is.
        const int choice = m_connection.Ui().AskChoice(DumpQuestion(labels, total), choices, differing.empty() ? -1 : 1);
        // Writing only the differing codes turns the dump into a list walk over them.
        if (choice == 1) {
            whole = false;
            codes = differing;
        }
        const bool cancelled = choice < 0;
        // A negative choice means the user cancelled. The progress window, kept open since the
        // backup, is closed here.
        if (cancelled || (!whole && codes.empty())) {
            m_connection.Ui().ProgressEnd();
            // The device, in program mode since the contact, leaves it.
            m_connection.LogOff();
            result.outcome = cancelled ? Outcome::Stopped : Outcome::NothingToWrite;
            result.message = cancelled ? QStringLiteral("the dump was cancelled after the backup, nothing was written")
                                       : QStringLiteral("nothing differs from the device, nothing was written");
            return result;
        }
    }

    // A recorder exists only with a history. When the device's earlier state is known, the
    // recorder also gets that state and the backup's path.
    std::optional<ChangeRecorder> recorder;
    if (m_options.history) {
        recorder.emplace(*m_options.history, m_options.device);
        recorder->SetDocument(&doc);
        if (haveBefore)
            recorder->SetBackup(&before, result.backupPath);
    }
    ProgramCodeTransfer::Outcome outcome;
    ProgramCodeTransfer transfer(m_connection);
    {
        // The recorder is on the link only for the walk and is taken off before the results are
        // read.
        const RecorderScope scope(m_connection, recorder ? &*recorder : nullptr);
        outcome = whole ? transfer.Run(command) : transfer.DumpCodes(codes);
    }
    const ProgramCodeTransfer::Tally& tally = transfer.Counts();
    if (whole) {
        // The walk covered the whole chain or the selected folder: list what it visited.
        codes = DumpRange(doc, command);
    }
    const auto in = [](const std::vector<const DBParam*>& list, const DBParam* p) {
        return std::find(list.begin(), list.end(), p) != list.end();
    };
    // The codes the walk reached: up to the written, refused and skipped it counted.
    const size_t reached = std::min(codes.size(), size_t(tally.written + tally.refused + tally.skipped));
    std::vector<DBParam*> sent;
    for (size_t i = 0; i < reached; ++i) {
        const DBParam* p = codes[i];
        // Skipped codes go to the skipped list. Every other reached code counts as sent, whether
        // the device took it or refused it.
        if (in(tally.skippedCodes, p)) {
            result.skipped << Label(*p);
        } else {
            sent.push_back(codes[i]);
            (in(tally.refusedCodes, p) ? result.refused : result.written) << Label(*p);
        }
    }
    result.ignored = tally.ignored;
    // The history's failure is noted first, so that a stop reason can be placed in front of it
    // below.
    if (recorder && recorder->Failed())
        result.message = QStringLiteral("the change history could not keep every command: %1").arg(recorder->Error());
    if (outcome != ProgramCodeTransfer::Outcome::Completed) {
        // A command the history could not keep gives HistoryFailed; any other stop gives Stopped.
        result.outcome = outcome == ProgramCodeTransfer::Outcome::Unrecorded ? Outcome::HistoryFailed : Outcome::Stopped;
        QString why = TransferFailure(outcome);
        // Names the code whose command may have reached the device without being recorded.
        if (outcome == ProgramCodeTransfer::Outcome::Unrecorded && tally.stoppedAt)
            why += QStringLiteral(" (the device may hold the unrecorded command for %1)").arg(Label(*tally.stoppedAt));
        // Joins the stop reason and any history message with "; ".
        result.message = result.message.isEmpty() ? why : why + QStringLiteral("; ") + result.message;
        return result;
    }
    result.outcome = Outcome::Completed;

    // Only a completed walk is verified. Refused codes are among those sent, so they are read back
    // as well.
    if (verify && !sent.empty()) {
        CquillTrakDoc readBack;
        readBack.port = doc.port;
        readBack.deviceAddress = doc.deviceAddress;
        // The read-back goes into a fresh document. back[i] is paired with sent[i] by position in
        // the chain.
        const std::vector<DBParam*> back = DocumentChains::Counterparts(doc, sent, readBack);
        ProgramCodeTransfer read(m_connection, readBack);
        // A failed read-back leaves the outcome Completed, with verified false and a message.
        if (read.ReadCodes(back) != ProgramCodeTransfer::Outcome::Completed || !read.Counts().ignored.isEmpty()) {
            result.message = QStringLiteral("the written program codes could not be read back");
            return result;
        }
        result.verified = true;
        for (size_t i = 0; i < sent.size() && i < back.size(); ++i) {
            const DBParam& want = *sent[i];
            const DBParam& got = *back[i];
            const QString valueRead = FormatValue(got, readBack.Image()).trimmed();
            const bool valueTook = FormatValue(want, doc.Image()).trimmed() == valueRead;
            // A level of 0, or one the command does not carry, is not compared.
            const int level = CommandAddress::CarriesSecurityLevel(want) ? doc.GetSecurityLevel(want) : 0;
            const bool levelTook = level == 0 || readBack.GetSecurityLevel(got) == level;
            if (valueTook && levelTook)
                continue;
            result.notTaken << Label(want);
            // A refused command's record says so already.
            if (recorder && !in(tally.refusedCodes, &want))
                recorder->RecordNotTaken(want, valueTook, valueRead, levelTook, readBack.GetSecurityLevel(got));
        }
        if (recorder && recorder->Failed())
            result.message = QStringLiteral("the change history could not keep the read-back: %1").arg(recorder->Error());
    }
    return result;
}
