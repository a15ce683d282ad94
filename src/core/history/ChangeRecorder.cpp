// Turning sent commands into change records (see ChangeRecorder.h).
#include "ChangeRecorder.h"

#include "ChangeHistory.h"
#include "DocumentChains.h"
#include "CommStatusText.h"
#include "CommandAddress.h"
#include "CquillTrakDoc.h"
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

} // namespace

ChangeRecorder::ChangeRecorder(ChangeHistory& history, QString device)
    : m_history(history)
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
    m_oldParam = &p;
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
    m_oldParam = nullptr;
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

ChangeRecord ChangeRecorder::MakeRecord(const CquillTrakDoc& doc, const DBParam& p, const VandtProtocol& link,
                                        const QString& command, int status) const
{
    ChangeRecord r;
    r.time = QDateTime::currentDateTimeUtc();
    r.user = m_user;
    r.host = m_host;
    r.device = m_device;
    r.unit = link.UnitAddress();
    r.firmware = doc.deviceRevision >= 0 ? QString::asprintf("%.2f", double(doc.deviceRevision)) : QString();
    r.section = p.DisplaySection();
    r.code = p.number;
    r.instance = p.instance;
    r.key = CommandAddress::Text(p);
    r.name = p.def ? p.def->DisplayName() : QString();
    r.command = command;
    r.backup = m_backupPath;
    if (m_oldParam == &p) {
        r.oldKnown = true;
        r.oldValue = m_old.value.trimmed();
        r.oldLevel = m_old.level;
    } else if (const DBParam* before = m_backup ? DocumentChains::Counterpart(doc, p, *m_backup) : nullptr;
               before && before->programmed) {
        // A code the backup holds no value for (its read was ignored, or it is outside what
        // the backup covers) has no known old value.
        r.oldKnown = true;
        r.oldValue = FormatValue(*before, m_backup->Image()).trimmed();
        r.oldLevel = CommandAddress::CarriesSecurityLevel(*before) ? m_backup->GetSecurityLevel(*before) : -1;
    }
    if (status == CommOk) {
        r.outcome = ChangeRecord::Outcome::Accepted;
    } else if (status == CommRejected) {
        r.outcome = ChangeRecord::Outcome::Rejected;
        r.outcomeText = link.RejectionText();
    } else {
        r.outcome = ChangeRecord::Outcome::Failed;
        r.outcomeText = CommStatusText(status).trimmed();
        if (!link.Port().LastErrorText().isEmpty())
            r.outcomeText += QStringLiteral(" (%1)").arg(link.Port().LastErrorText());
    }
    return r;
}

void ChangeRecorder::RecordValue(const CquillTrakDoc& doc, const DBParam& p, const VandtProtocol& link,
                                 const QString& newValue, int status)
{
    ChangeRecord r = MakeRecord(doc, p, link, QStringLiteral("PC"), status);
    r.newValue = newValue.trimmed();
    r.newLevel = CommandAddress::CarriesSecurityLevel(p) ? doc.GetSecurityLevel(p) : -1;
    m_valueRows[&p] = Store(r);
}

void ChangeRecorder::RecordLevel(const CquillTrakDoc& doc, const DBParam& p, const VandtProtocol& link, int newLevel,
                                 int status)
{
    ChangeRecord r = MakeRecord(doc, p, link, QStringLiteral("XC"), status);
    // A level row is about the level alone: the value is the "PC" row's.
    r.oldValue.clear();
    r.newValue.clear();
    r.newLevel = newLevel;
    // The device took the level it held already: nothing changed, so no row.
    if (status == CommOk && r.oldKnown && r.oldLevel == newLevel)
        return;
    m_levelRows[&p] = Store(r);
}

qint64 ChangeRecorder::Store(const ChangeRecord& record)
{
    qint64 id = 0;
    const QString error = m_history.Record(record, &id);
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
    const auto row = [](const std::map<const DBParam*, qint64>& rows, const DBParam& code) {
        const auto it = rows.find(&code);
        return it == rows.end() ? qint64(0) : it->second;
    };
    const qint64 valueRow = row(m_valueRows, p);
    const qint64 levelRow = row(m_levelRows, p);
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
            return Fail(QStringLiteral("the change history has no record of %1 to mark as not taken").arg(CommandAddress::Text(p)));
        if (const QString error = m_history.SetOutcome(u.id, ChangeRecord::Outcome::NotTaken, u.text); !error.isEmpty())
            return Fail(error);
    }
    return QString();
}
