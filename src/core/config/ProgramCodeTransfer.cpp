// Read and dump walks over the document's program codes (see ProgramCodeTransfer.h).
#include "ProgramCodeTransfer.h"

#include "CommStatusText.h"
#include "history/ChangeRecorder.h"
#include "history/CommandAddress.h"
#include "CquillTrakDoc.h"
#include "DeviceConnection.h"
#include "Section.h"
#include "UserInterface.h"
#include "ValueFormat.h"
#include "WaitCursor.h"

namespace {

constexpr int kReplyValueOffset = 10;
constexpr uint8_t kHighestSecurityLevel = 3;

QString Name(const DBParam& p)
{
    return QString::fromLatin1(p.def->name);
}

// "XV" and "XC" go out for program codes with a level, in the first two recipe instances and
// outside the recipes (instance 0).
bool CarriesSecurityLevel(const DBParam& p)
{
    return p.def->HasSecurityLevel() && p.instance <= 1;
}

} // namespace

ProgramCodeTransfer::ProgramCodeTransfer(DeviceConnection& connection)
    : ProgramCodeTransfer(connection, connection.Document())
{
}

ProgramCodeTransfer::ProgramCodeTransfer(DeviceConnection& connection, CquillTrakDoc& target)
    : m_connection(connection)
    , m_state(connection.Document())
    , m_doc(target)
    , m_ui(connection.Ui())
{
}

void ProgramCodeTransfer::SetProgress(const QString& title, const QString& text, bool step)
{
    m_title = title;
    m_text = text;
    m_step = step;
}

QString ProgramCodeTransfer::DumpTitle()
{
    return QStringLiteral("Writing to Corvantix.net Liquid...");
}

ProgramCodeTransfer::Outcome ProgramCodeTransfer::ReadCodes(const std::vector<DBParam*>& codes)
{
    return Transfer(Kind::ReadList, &codes);
}

ProgramCodeTransfer::Outcome ProgramCodeTransfer::DumpCodes(const std::vector<DBParam*>& codes)
{
    return Transfer(Kind::DumpList, &codes);
}

ProgramCodeTransfer::Outcome ProgramCodeTransfer::ReadSelectedFolder()
{
    return Transfer(Kind::ReadSelected);
}

ProgramCodeTransfer::Outcome ProgramCodeTransfer::ReadAll()
{
    return Transfer(Kind::ReadAll);
}

ProgramCodeTransfer::Outcome ProgramCodeTransfer::DumpSelectedFolder()
{
    return Transfer(Kind::DumpSelected);
}

ProgramCodeTransfer::Outcome ProgramCodeTransfer::DumpAll()
{
    return Transfer(Kind::DumpAll);
}

ProgramCodeTransfer::Outcome ProgramCodeTransfer::Run(DocumentCommand command)
{
    switch (command) {
    case DocumentCommand::ReadSelectedFolder:
        return ReadSelectedFolder();
    case DocumentCommand::ReadAll:
        return ReadAll();
    case DocumentCommand::DumpSelectedFolder:
        return DumpSelectedFolder();
    case DocumentCommand::DumpAll:
        return DumpAll();
    default:
        return Outcome::NotEnabled;
    }
}

ProgramCodeTransfer::Range ProgramCodeTransfer::SelectedRange(const CquillTrakDoc& doc, int section)
{
    const SectionLists& lists = doc.Sections();
    Range range;
    if (section < 0 || section >= kSectionCount)
        return range;

    int from = section;
    int to = section; // last section included
    if (section == 0) {
        from = 1;
        to = 4;
    } else if (section == kFirstRecipeSection - 1) {
        from = kFirstRecipeSection;
        to = kSectionCount - 1;
    }
    for (int s = from; s <= to && !range.first; ++s)
        range.first = lists.First(s);
    if (!range.first)
        return range;
    for (int s = to + 1; s < kSectionCount && !range.end; ++s)
        range.end = lists.First(s);
    for (int s = from; s <= to; ++s) {
        if (const DBParam* first = lists.First(s))
            range.size += first->sectionSize;
    }
    return range;
}

ProgramCodeTransfer::Outcome ProgramCodeTransfer::Transfer(Kind kind, const std::vector<DBParam*>* list)
{
    const bool read = kind == Kind::ReadSelected || kind == Kind::ReadAll || kind == Kind::ReadList;
    const bool selected = kind == Kind::ReadSelected || kind == Kind::DumpSelected;
    // A list is enabled as the whole walk of its kind is.
    static constexpr DocumentCommand kCommands[] = {DocumentCommand::ReadSelectedFolder, DocumentCommand::ReadAll,
                                                    DocumentCommand::DumpSelectedFolder, DocumentCommand::DumpAll,
                                                    DocumentCommand::ReadAll,            DocumentCommand::DumpAll};
    if (!IsCommandEnabled(m_state, kCommands[int(kind)]))
        return Outcome::NotEnabled;
    if (selected && (m_doc.currentSection < 0 || m_doc.currentSection >= kSectionCount)) {
        m_ui.MessageBox(QStringLiteral("No folder is selected. Select a folder in the directory tree first."));
        return Outcome::NoSelection;
    }

    QString title;
    if (kind == Kind::ReadSelected)
        title = QStringLiteral("Reading Corvantix.net Liquid ...");
    else if (read)
        title = QStringLiteral("Reading Corvantix.net Liquid...");
    else
        title = DumpTitle();
    QString message =
        (read ? QStringLiteral("Reading data to %1") : QStringLiteral("Writing data from %1")).arg(m_doc.title);
    if (!m_title.isEmpty())
        title = m_title;
    if (!m_text.isEmpty())
        message = m_text;

    m_ui.ProgressBegin(title, message, 0, m_doc.programCodeCount);
    if (m_connection.Connect(false) < CquillTrakDoc::ReadOnly) {
        m_ui.MessageBox(QStringLiteral("Corvantix.net Liquid not responding"));
        if (!m_step)
            m_ui.ProgressEnd();
        return Outcome::NotResponding;
    }
    WaitCursor wait(m_ui);

    std::vector<DBParam*> codes;
    if (list) {
        codes = *list;
        m_ui.ProgressBegin(title, message, 0, int(codes.size()));
    } else {
        Range range{m_doc.Sections().Chain(), nullptr, m_doc.programCodeCount};
        if (selected) {
            range = SelectedRange(m_doc, m_doc.currentSection);
            m_ui.ProgressBegin(title, message, 0, range.size);
        }
        for (DBParam* p = range.first; p && p != range.end; p = p->next)
            codes.push_back(p);
    }

    m_stored = false;
    m_tally = Tally();
    Outcome outcome = Outcome::Completed;
    for (size_t i = 0; i < codes.size();) {
        DBParam* p = codes[i];
        const Step step = read ? ReadOne(kind, *p, outcome) : DumpOne(kind, *p, outcome);
        if (step == Step::Retry) {
            // A connection that dropped is made anew (the retries asked of the user bound
            // this), so the walk goes on where it stopped; a dump asks for program mode again.
            if (m_connection.LinkLost()) {
                m_connection.DropLink();
                m_connection.Connect(!read);
            }
            continue;
        }
        if (step == Step::Stop) {
            m_tally.stoppedAt = p;
            break;
        }
        ++i;
        m_ui.ProgressStep();
        m_ui.Pump();
        if (m_ui.ProgressCancelled()) {
            outcome = Outcome::Cancelled;
            m_tally.stoppedAt = i < codes.size() ? codes[i] : nullptr;
            break;
        }
    }

    // However a dump ended (completed, cancelled, aborted, a command that did not go out),
    // the device is logged out of program mode: a dump that stopped half-way must not leave
    // it there. A connection that dropped is made anew for the log-off.
    if (!read) {
        const int failure = outcome != Outcome::Completed && m_connection.Link() ? m_connection.Link()->Status() : CommOk;
        m_connection.LogOff();
        // What stopped the walk stays the link's last status for whoever reports the failure.
        if (failure != CommOk && m_connection.Link())
            m_connection.Link()->Port().SetStatus(failure);
    }
    if (outcome == Outcome::Completed) {
        m_doc.UpdateAllViews();
        if (read)
            m_doc.SetModifiedFlag(true);
        if (!m_step)
            m_ui.ProgressFinish(QStringLiteral("Transfer Complete!"), true);
    } else if (read && m_stored) {
        // Whatever was read is in the document now, however the walk ended.
        m_doc.UpdateAllViews();
        m_doc.SetModifiedFlag(true);
    } else if (outcome == Outcome::Aborted) {
        m_doc.UpdateAllViews();
    }
    if (!m_step)
        m_ui.ProgressEnd();
    return outcome;
}

ProgramCodeTransfer::Step ProgramCodeTransfer::ReadOne(Kind kind, DBParam& p, Outcome& outcome)
{
    VandtProtocol* link = m_connection.Link();
    const QString command = QStringLiteral("PV ") + CommandAddress::Text(p);
    if (!link || !link->Send(command.toLatin1())) {
        if (link)
            link->ShowErrorBox(m_ui, QStringLiteral("Error in transmission of %1").arg(Name(p)),
                               UserInterface::Buttons::OkCancel);
        outcome = Outcome::SendFailed;
        return Step::Stop;
    }

    QByteArray reply;
    QString valueText;
    const int status = link->Receive(reply);
    // Known to be the device's again only once value and level were read.
    if (&m_doc == &m_state)
        m_doc.UnmarkFromDevice(p);
    if (status == CommRejected) {
        const QString text = QStringLiteral("Unable to read %1").arg(Name(p));
        if (kind == Kind::ReadSelected)
            m_ui.MessageBox(text);
        else
            link->ShowErrorBox(m_ui, text, UserInterface::Buttons::OkCancel);
    } else if (status != CommOk) {
        switch (m_ui.MessageBox(CommStatusText(status), QString(), UserInterface::Buttons::AbortRetryIgnore,
                                UserInterface::Icon::Warning)) {
        case UserInterface::Retry:
            return Step::Retry;
        case UserInterface::Ignore:
            // Nothing was read: the code keeps what it had, programmed or not.
            m_tally.ignored << Name(p);
            return Step::Next;
        default:
            outcome = Outcome::Aborted;
            return Step::Stop;
        }
    } else {
        valueText = QString::fromLatin1(reply.mid(kReplyValueOffset));
    }

    StoreValue(m_doc.Image(), p, valueText);
    p.programmed = 1;
    m_stored = true;
    const bool own = &m_doc == &m_state && status == CommOk;

    if (!CarriesSecurityLevel(p)) {
        if (own)
            m_doc.MarkFromDevice(p);
        return Step::Next;
    }
    QByteArray levelCommand = command.toLatin1();
    levelCommand[0] = 'X';
    if (!link->Send(levelCommand)) {
        link->ShowErrorBox(m_ui, QStringLiteral("Error in transmission of %1").arg(Name(p)),
                           UserInterface::Buttons::OkCancel);
        outcome = Outcome::SendFailed;
        return Step::Stop;
    }
    QByteArray levelReply;
    const int levelStatus = link->Receive(levelReply);
    if (levelStatus == CommOk) {
        const int level = levelReply.size() > kReplyValueOffset ? levelReply[kReplyValueOffset] - '0' : -1;
        if (level >= 0 && level <= kHighestSecurityLevel) {
            m_doc.SetSecurityLevel(p, uint8_t(level));
            if (own)
                m_doc.MarkFromDevice(p);
        }
    } else if (levelStatus != CommRejected) {
        // A rejected or ignored "XV" leaves the level as it was: there is no new reply to take
        // it from.
        // A dropped connection is offered a retry as well (it is made anew before it); the
        // port's own box for it only informs.
        const int answer = levelStatus == CommIoError
            ? m_ui.MessageBox(CommStatusText(levelStatus), QString(), UserInterface::Buttons::AbortRetryIgnore,
                              UserInterface::Icon::Warning)
            : link->ShowErrorBox(m_ui, QString(), UserInterface::Buttons::AbortRetryIgnore, UserInterface::Icon::Warning);
        switch (answer) {
        case UserInterface::Retry:
            return Step::Retry;
        case UserInterface::Ignore:
            break;
        default:
            outcome = Outcome::Aborted;
            return Step::Stop;
        }
    }
    return Step::Next;
}

ProgramCodeTransfer::Step ProgramCodeTransfer::DumpOne(Kind kind, DBParam& p, Outcome& outcome)
{
    if (!p.programmed || p.IsReadOnly()) {
        ++m_tally.skipped;
        m_tally.skippedCodes.push_back(&p);
        return Step::Next;
    }

    // Whatever the exchange's end, the device's value is known again only once it took it.
    if (&m_doc == &m_state)
        m_doc.UnmarkFromDevice(p);
    VandtProtocol* link = m_connection.Link();
    const QString value = FormatValue(p, m_doc.Image());
    const QString command = QStringLiteral("PC %1 %2").arg(CommandAddress::Text(p), value);
    // The connection's recorder, watching the link, keeps the command and its outcome.
    if (!link || !link->Send(command.toLatin1())) {
        m_ui.MessageBox(QStringLiteral("Error in transmission of %1").arg(Name(p)));
        outcome = Outcome::SendFailed;
        return Step::Stop;
    }

    QByteArray reply;
    const int status = link->Receive(reply);
    if (Unrecorded()) {
        outcome = Outcome::Unrecorded;
        return Step::Stop;
    }
    bool levelStep = status == CommOk || kind == Kind::DumpSelected;
    bool refused = false;
    bool ignored = false;
    if (status == CommRejected) {
        refused = true;
        const QString text = QStringLiteral("Unable to write %1").arg(Name(p));
        if (kind == Kind::DumpSelected)
            link->ShowErrorBox(m_ui, text, UserInterface::Buttons::OkCancel);
        else
            m_ui.MessageBox(text);
    } else if (status != CommOk) {
        switch (m_ui.MessageBox(CommStatusText(status), QString(), UserInterface::Buttons::AbortRetryIgnore,
                                UserInterface::Icon::Warning)) {
        case UserInterface::Retry:
            return Step::Retry;
        case UserInterface::Ignore:
            ignored = true;
            break;
        default:
            outcome = Outcome::Aborted;
            return Step::Stop;
        }
    }
    if (levelStep) {
        switch (DumpSecurityLevel(p)) {
        case LevelResult::Set:
            break;
        case LevelResult::Refused:
            refused = true;
            break;
        case LevelResult::Ignored:
            ignored = true;
            break;
        case LevelResult::Retry:
            return Step::Retry;
        case LevelResult::Aborted:
            outcome = Outcome::Aborted;
            return Step::Stop;
        case LevelResult::Unrecorded:
            outcome = Outcome::Unrecorded;
            return Step::Stop;
        }
    }
    if (ignored) {
        m_tally.ignored << Name(p);
        ++m_tally.skipped;
        m_tally.skippedCodes.push_back(&p);
    } else if (refused) {
        ++m_tally.refused;
        m_tally.refusedCodes.push_back(&p);
    } else {
        ++m_tally.written;
    }
    // The device holds the document's value and level when it took both (a level of 0 is not
    // sent, so the device's own level stays unknown).
    if (&m_doc == &m_state && !ignored && !refused && (!CarriesSecurityLevel(p) || m_doc.GetSecurityLevel(p) != 0))
        m_doc.MarkFromDevice(p);
    return Step::Next;
}

bool ProgramCodeTransfer::Unrecorded() const
{
    const ChangeRecorder* recorder = m_connection.Recorder();
    return recorder && recorder->Failed();
}

ProgramCodeTransfer::LevelResult ProgramCodeTransfer::DumpSecurityLevel(const DBParam& p)
{
    const int level = m_doc.GetSecurityLevel(p);
    if (!CarriesSecurityLevel(p) || level == 0)
        return LevelResult::Set;
    VandtProtocol* link = m_connection.Link();
    const QString command = QStringLiteral("XC %1 %2").arg(CommandAddress::Text(p)).arg(level);
    QByteArray reply;
    // A command that did not go out has no reply to wait for; it fails the same way.
    int status = CommIoError;
    if (link->Send(command.toLatin1()))
        status = link->Receive(reply);
    else if (link->Status() != CommOk)
        status = link->Status();
    if (Unrecorded())
        return LevelResult::Unrecorded;
    if (status == CommOk)
        return LevelResult::Set;
    if (status != CommRejected) {
        // The reply was lost or damaged, or the connection dropped: whether the device took
        // the level is unknown, so the code is offered again like a failed value.
        switch (m_ui.MessageBox(CommStatusText(status), QString(), UserInterface::Buttons::AbortRetryIgnore,
                                UserInterface::Icon::Warning)) {
        case UserInterface::Retry:
            return LevelResult::Retry;
        case UserInterface::Ignore:
            return LevelResult::Ignored;
        default:
            return LevelResult::Aborted;
        }
    }
    m_ui.MessageBox(QString::asprintf("Unable to set security level %d for %s %s\n", level,
                                      Section(p.section)->title, p.def->name));
    return LevelResult::Refused;
}
