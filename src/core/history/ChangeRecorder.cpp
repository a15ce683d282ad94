// Turning the commands a link sends into change records (see ChangeRecorder.h).
#include "ChangeRecorder.h"

#include "ChangeHistory.h"
#include "CommStatusText.h"
#include "CommandAddress.h"
#include "CquillTrakDoc.h"
#include "SectionLists.h"
#include "ValueFormat.h"
#include "VandtProtocol.h"

#include <QSysInfo>
#include <vector>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

constexpr int kValueOffset = 10;

int ExchangeStatus(VandtProtocol& link, const QByteArray& command, QByteArray& reply)
{
    if (!link.Send(command))
        return link.Status() != CommOk ? link.Status() : CommIoError;
    return link.Receive(reply);
}

// The login name: from the environment where it is set, else (Unix) the password database.
QString OsUser()
{
    for (const char* name : {"USER", "LOGNAME", "USERNAME"}) {
        const QString user = qEnvironmentVariable(name);
        if (!user.isEmpty())
            return user;
    }
#ifdef Q_OS_UNIX
    if (const passwd* entry = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(entry->pw_name);
#endif
    return QString();
}

// The program codes as the program-code table builds them, for commands sent without a
// document.
const SectionLists& TableCodes()
{
    static const SectionLists codes;
    return codes;
}

// The program code a command addresses ("dd nnn"): the inverse of the command directory. The
// number is compared first, so only its few instances have their address text made: this
// runs for every command a dump sends.
const DBParam* Find(const SectionLists& codes, const ChangeCommand& command)
{
    const QString key = command.Key();
    for (const DBParam* p = codes.Chain(); p; p = p->next) {
        if (p->number == command.number && CommandAddress::Text(*p) == key)
            return p;
    }
    return nullptr;
}

} // namespace

ChangeRecorder::ChangeRecorder(ChangeHistory& history, QString device)
    : m_history(&history)
    , m_device(std::move(device))
    , m_user(OsUser())
    , m_host(QSysInfo::machineHostName())
{
}

ChangeRecorder::ChangeRecorder(HistorySource source, QString device)
    : m_source(std::move(source))
    , m_device(std::move(device))
    , m_user(OsUser())
    , m_host(QSysInfo::machineHostName())
{
}

void ChangeRecorder::SetBackup(const CquillTrakDoc* backup, const QString& path)
{
    m_backup = backup;
    m_backupPath = backup ? path : QString();
}

void ChangeRecorder::SetOld(const DBParam& p, const Old& old)
{
    m_oldKey = CommandAddress::Text(p);
    m_old = old;
}

std::optional<ChangeRecorder::Old> ChangeRecorder::ReadOld(VandtProtocol& link, const DBParam& p)
{
    const QByteArray address = CommandAddress::Text(p).toLatin1();
    QByteArray reply;
    if (ExchangeStatus(link, "PV " + address, reply) != CommOk)
        return std::nullopt;
    Old old;
    old.value = QString::fromLatin1(reply.mid(kValueOffset));
    if (CommandAddress::CarriesSecurityLevel(p)) {
        QByteArray levelReply;
        if (ExchangeStatus(link, "XV " + address, levelReply) == CommOk && levelReply.size() > kValueOffset) {
            const int level = levelReply[kValueOffset] - '0';
            if (level >= 0 && level <= 3)
                old.level = level;
        }
    }
    return old;
}

void ChangeRecorder::PrepareEdit(const CquillTrakDoc& doc, VandtProtocol& link, const DBParam& p)
{
    m_doc = &doc;
    m_oldKey.clear();
    // A value and level the document holds from this device are what the edit overwrites:
    // nothing needs to be asked.
    if (doc.FromDevice(p)) {
        Old old;
        old.value = FormatValue(p, doc.Image());
        old.level = CommandAddress::CarriesSecurityLevel(p) ? doc.GetSecurityLevel(p) : -1;
        SetOld(p, old);
        return;
    }
    if (!m_readOld)
        return;
    // A value that could not be read is recorded as unknown; the edit goes on.
    if (const std::optional<Old> old = ReadOld(link, p))
        SetOld(p, *old);
}

QString ChangeRecorder::BeforeSend(const ComProtocol& link, QByteArrayView command)
{
    m_pending.reset();
    std::optional<ChangeCommand> change = ChangeCommand::Parse(command);
    if (!change)
        return QString();
    if (Failed())
        return QStringLiteral("the change history could not keep the last command (%1), so no further \"PC\" or "
                              "\"XC\" is sent")
            .arg(m_error);
    if (change->IsAccessCode())
        return QString();
    if (!m_history) {
        QString why;
        m_history = m_source ? m_source(&why) : nullptr;
        if (!m_history)
            return QStringLiteral("the change history cannot be opened (%1), so no \"PC\" or \"XC\" is sent").arg(why);
    }
    m_pending = Pending{std::move(*change), link.UnitAddress()};
    return QString();
}

void ChangeRecorder::AfterExchange(const ComProtocol& link, int status, const QByteArray& reply)
{
    (void)reply;
    if (!m_pending)
        return;
    const Pending pending = std::move(*m_pending);
    m_pending.reset();
    const ChangeRecord r = MakeRecord(pending, link, status);
    const QString key = pending.command.Key();
    if (pending.command.command == QLatin1String("PC")) {
        m_valueRows[key] = Store(r);
        return;
    }
    // The device took the level it held already: nothing changed, so no row.
    if (status == CommOk && r.oldKnown && r.oldLevel == r.newLevel)
        return;
    m_levelRows[key] = Store(r);
}

ChangeRecord ChangeRecorder::MakeRecord(const Pending& pending, const ComProtocol& link, int status) const
{
    const ChangeCommand& c = pending.command;
    const QString key = c.Key();
    const DBParam* p = Find(m_doc ? m_doc->Sections() : TableCodes(), c);
    ChangeRecord r;
    r.time = QDateTime::currentDateTimeUtc();
    r.user = m_user;
    r.host = m_host;
    r.device = m_device;
    r.unit = pending.unit;
    if (m_doc && m_doc->deviceRevision >= 0)
        r.firmware = QString::asprintf("%.2f", double(m_doc->deviceRevision));
    r.code = c.number;
    if (p) {
        r.section = p->DisplaySection();
        r.instance = p->instance;
        r.name = p->def ? p->def->DisplayName() : QString();
    }
    r.key = key;
    r.command = c.command;
    r.backup = m_backupPath;
    if (m_oldKey == key) {
        r.oldKnown = true;
        r.oldValue = m_old.value.trimmed();
        r.oldLevel = m_old.level;
    } else if (const DBParam* before = m_backup ? Find(m_backup->Sections(), c) : nullptr;
               before && before->programmed) {
        // A code the backup holds no value for (its read was ignored, or it is outside what
        // the backup covers) has no known old value.
        r.oldKnown = true;
        r.oldValue = FormatValue(*before, m_backup->Image()).trimmed();
        r.oldLevel = CommandAddress::CarriesSecurityLevel(*before) ? m_backup->GetSecurityLevel(*before) : -1;
    }
    if (c.command == QLatin1String("PC")) {
        r.newValue = c.value.trimmed();
        r.newLevel = m_doc && p && CommandAddress::CarriesSecurityLevel(*p) ? m_doc->GetSecurityLevel(*p) : -1;
    } else {
        // A level row is about the level alone: the value is the "PC" row's.
        r.oldValue.clear();
        r.newLevel = c.level;
    }
    if (status == CommOk) {
        r.outcome = ChangeRecord::Outcome::Accepted;
    } else {
        r.outcome = status == CommRejected ? ChangeRecord::Outcome::Rejected : ChangeRecord::Outcome::Failed;
        r.outcomeText = link.OutcomeText(status);
    }
    return r;
}

qint64 ChangeRecorder::Store(const ChangeRecord& record)
{
    qint64 id = 0;
    const QString error = m_history->Record(record, &id);
    if (!error.isEmpty()) {
        Fail(error);
        return 0;
    }
    ++m_recorded;
    return id;
}

QString ChangeRecorder::Fail(const QString& error)
{
    if (m_error.isEmpty())
        m_error = error;
    return error;
}

QString ChangeRecorder::RecordNotTaken(const DBParam& p, bool valueTook, const QString& valueRead, bool levelTook,
                                       int levelRead)
{
    const QString key = CommandAddress::Text(p);
    const auto row = [&key](const std::map<QString, qint64>& rows) {
        const auto it = rows.find(key);
        return it == rows.end() ? qint64(0) : it->second;
    };
    const qint64 valueRow = row(m_valueRows);
    const qint64 levelRow = row(m_levelRows);
    struct Update {
        qint64 id;
        QString text;
    };
    std::vector<Update> updates;
    if (!valueTook)
        updates.push_back({valueRow, QStringLiteral("read back \"%1\"").arg(valueRead.trimmed())});
    if (!levelTook) {
        const QString text = QStringLiteral("read back level %1").arg(levelRead);
        // Without a level command of its own the value's record carries it.
        if (levelRow != 0)
            updates.push_back({levelRow, text});
        else if (!updates.empty())
            updates.back().text += QStringLiteral(", ") + text;
        else
            updates.push_back({valueRow, text});
    }
    for (const Update& u : updates) {
        if (u.id == 0)
            return Fail(QStringLiteral("the change history has no record of %1 to mark as not taken").arg(key));
        if (!m_history)
            return Fail(QStringLiteral("the change history is not open"));
        if (const QString error = m_history->SetOutcome(u.id, ChangeRecord::Outcome::NotTaken, u.text); !error.isEmpty())
            return Fail(error);
    }
    return QString();
}
