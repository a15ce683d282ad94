// The SQLite change history (see ChangeHistory.h).
#include "ChangeHistory.h"

#include "PrivateStorage.h"

#include <QAtomicInteger>
#include <QFile>
#include <QMutex>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QVariant>

namespace {

// Every column of a record but the row number, in the order of the table and of Bind.
constexpr const char* kColumns[] = {"time", "user", "host", "device", "unit", "firmware", "section", "code",
                                    "instance", "key", "name", "command", "old_known", "old_value", "old_level",
                                    "new_value", "new_level", "outcome", "outcome_text", "backup"};

// The schema of version 1: one table of records, indexed by device and time for the queries.
constexpr const char* kSchemaV1[] = {
    "CREATE TABLE changes (id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL, user TEXT NOT NULL, "
    "host TEXT NOT NULL, device TEXT NOT NULL, unit INTEGER NOT NULL, firmware TEXT NOT NULL, "
    "section INTEGER NOT NULL, code INTEGER NOT NULL, instance INTEGER NOT NULL, key TEXT NOT NULL, "
    "name TEXT NOT NULL, command TEXT NOT NULL, old_known INTEGER NOT NULL, old_value TEXT NOT NULL, "
    "old_level INTEGER NOT NULL, new_value TEXT NOT NULL, new_level INTEGER NOT NULL, outcome TEXT NOT NULL, "
    "outcome_text TEXT NOT NULL, backup TEXT NOT NULL)",
    "CREATE INDEX changes_device_time ON changes (device, time)",
    "CREATE INDEX changes_time ON changes (time)",
};

// The files SQLite keeps beside the store in WAL mode.
constexpr const char* kCompanions[] = {"", "-wal", "-shm"};

// Times are stored as ISO 8601 UTC with milliseconds, so text order is time order.
QString TimeText(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QString SqlError(const QString& what, const QSqlError& error)
{
    return QStringLiteral("%1: %2").arg(what, error.text().trimmed());
}

} // namespace

ChangeHistory::ChangeHistory()
{
    static QAtomicInteger<quint64> counter;
    m_connectionName = QStringLiteral("quarrant-history-%1").arg(counter.fetchAndAddRelaxed(1));
}

ChangeHistory::~ChangeHistory()
{
    Close();
}

QString ChangeHistory::DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/history.sqlite");
}

void ChangeHistory::Close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_open = false;
}

QString ChangeHistory::Prepare(const QString& path)
{
    ChangeHistory history;
    return history.Open(path, Access::Write);
}

QString ChangeHistory::Open(const QString& path, Access access)
{
    // Making the store and turning on write-ahead logging from two connections at once fails
    // one of them ("database is locked", with no wait): the threads of this process (fleet
    // workers) open one after the other. Records are written concurrently as before.
    static QMutex opening;
    const QMutexLocker lock(&opening);
    Close();
    m_path = path;
    m_empty = false;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return QStringLiteral("the change history needs Qt's SQLite driver (QSQLITE), which is not installed");
    const bool write = access == Access::Write;
    if (!write && !QFileInfo::exists(path)) {
        m_empty = m_open = true;
        return QString();
    }
    if (write) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!PrivateStorage::MakeFolder(folder))
            return QStringLiteral("cannot make the folder %1 for the change history").arg(folder);
        // Made here with owner-only permissions, which SQLite gives its log files as well.
        QFile file(path);
        if (!QFileInfo::exists(path) && !file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
            return QStringLiteral("cannot make the change history %1: %2").arg(path, file.errorString());
        file.close();
        for (const char* suffix : kCompanions)
            PrivateStorage::RestrictFile(path + QLatin1String(suffix));
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
    db.setDatabaseName(path);
    if (!write) {
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        // On a read-only medium SQLite cannot make the shared-memory file a WAL store needs;
        // with no log left to read, the store is read as an unchanging file instead.
        if (!QFileInfo(QFileInfo(path).absolutePath()).isWritable() && !QFileInfo::exists(path + QLatin1String("-wal"))) {
            options += QStringLiteral(";QSQLITE_OPEN_URI");
            db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                               + QStringLiteral("?immutable=1"));
        }
    }
    db.setConnectOptions(options);
    if (!db.open())
        return SqlError(QStringLiteral("cannot open the change history %1").arg(path), db.lastError());

    QSqlQuery q(db);
    if (write) {
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.next()
            || q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            return SqlError(QStringLiteral("the change history %1 cannot use write-ahead logging").arg(path), q.lastError());
        // In WAL mode NORMAL writes every commit to the log before the next command goes out,
        // so a crash of the program loses nothing committed; the log is synced to the disk at
        // checkpoints rather than at every row (a sync per row would cost more than many a
        // device exchange), so a power loss may lose the last rows since then.
        if (!q.exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
            return SqlError(QStringLiteral("cannot set up the change history %1").arg(path), q.lastError());
    }
    q.finish();
    if (const QString error = Check(access); !error.isEmpty())
        return error;
    if (write) {
        // One committed write proves the store takes records now: not read-only, not locked
        // by another program beyond the wait, room on the disk for the log.
        const bool ok = q.exec(QStringLiteral("BEGIN IMMEDIATE"))
            && q.exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion)) && q.exec(QStringLiteral("COMMIT"));
        if (!ok) {
            const QString error = SqlError(QStringLiteral("the change history %1 cannot be written").arg(path), q.lastError());
            q.exec(QStringLiteral("ROLLBACK"));
            return error;
        }
    }
    m_open = true;
    return QString();
}

QString ChangeHistory::Check(Access access)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA quick_check")))
        return SqlError(QStringLiteral("cannot read the change history %1").arg(m_path), q.lastError());
    QStringList problems;
    while (q.next())
        problems << q.value(0).toString();
    if (problems != QStringList{QStringLiteral("ok")})
        return QStringLiteral("the change history %1 is damaged: %2").arg(m_path, problems.mid(0, 3).join(QStringLiteral("; ")));
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return SqlError(QStringLiteral("cannot read the change history %1").arg(m_path), q.lastError());
    const int version = q.value(0).toInt();
    q.finish();
    if (version > kSchemaVersion)
        return QStringLiteral("the change history %1 was written by a newer release (schema %2, this release knows %3)")
            .arg(m_path)
            .arg(version)
            .arg(kSchemaVersion);
    if (version < kSchemaVersion) {
        if (access == Access::ReadOnly) {
            // Nothing was ever recorded in a store without the schema.
            m_empty = version == 0 && !db.tables().contains(QStringLiteral("changes"));
            if (m_empty)
                return QString();
            return QStringLiteral("the change history %1 has the old schema %2 and is opened read-only").arg(m_path).arg(version);
        }
        if (const QString error = Migrate(version); !error.isEmpty())
            return error;
    }
    // The table must have this release's columns, or no record could be stored or read.
    QStringList columns;
    if (q.exec(QStringLiteral("PRAGMA table_info(changes)"))) {
        while (q.next())
            columns << q.value(1).toString();
    }
    QStringList expected{QStringLiteral("id")};
    for (const char* column : kColumns)
        expected << QString::fromLatin1(column);
    if (columns != expected)
        return QStringLiteral("the change history %1 does not have the table of schema %2 (changes: %3)")
            .arg(m_path)
            .arg(kSchemaVersion)
            .arg(columns.isEmpty() ? QStringLiteral("missing") : columns.join(QLatin1Char(',')));
    return QString();
}

QString ChangeHistory::Migrate(int from)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    const QString failure = QStringLiteral("cannot update the change history %1").arg(m_path);
    QSqlQuery q(db);
    // An immediate transaction takes the write lock at once (waiting for another process or
    // thread that is making the schema too), so the version read inside it is the one to
    // build on. Each step brings the schema one version up.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return SqlError(failure, q.lastError());
    if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
        from = q.value(0).toInt();
    q.finish();
    bool ok = true;
    if (from < 1) {
        for (const char* statement : kSchemaV1)
            ok = ok && q.exec(QString::fromLatin1(statement));
    }
    ok = ok && q.exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion));
    if (!ok) {
        const QString error = SqlError(failure, q.lastError());
        q.exec(QStringLiteral("ROLLBACK"));
        return error;
    }
    if (!q.exec(QStringLiteral("COMMIT")))
        return SqlError(failure, q.lastError());
    return QString();
}

QString ChangeHistory::Record(const ChangeRecord& r, qint64* id)
{
    if (!m_open || m_empty)
        return QStringLiteral("the change history is not open for writing");
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QStringList names;
    QStringList marks;
    for (const char* column : kColumns) {
        names << QString::fromLatin1(column);
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO changes (%1) VALUES (%2)").arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    const QVariant values[] = {TimeText(r.time.isValid() ? r.time : QDateTime::currentDateTimeUtc()),
                               r.user,
                               r.host,
                               r.device,
                               r.unit,
                               r.firmware,
                               r.section,
                               r.code,
                               r.instance,
                               r.key,
                               r.name,
                               r.command,
                               int(r.oldKnown),
                               r.oldValue,
                               r.oldLevel,
                               r.newValue,
                               r.newLevel,
                               ChangeRecord::OutcomeName(r.outcome),
                               r.outcomeText,
                               r.backup};
    static_assert(std::size(values) == std::size(kColumns));
    for (const QVariant& v : values) {
        // Text columns are NOT NULL: an empty text is stored as such, never as NULL.
        q.addBindValue(v.typeId() == QMetaType::QString && v.toString().isNull() ? QVariant(QStringLiteral("")) : v);
    }
    // Outside a transaction SQLite commits the single statement at once.
    if (!q.exec())
        return SqlError(QStringLiteral("cannot record the change in %1").arg(m_path), q.lastError());
    if (id)
        *id = q.lastInsertId().toLongLong();
    return QString();
}

QString ChangeHistory::SetOutcome(qint64 id, ChangeRecord::Outcome outcome, const QString& text)
{
    if (!m_open || m_empty)
        return QStringLiteral("the change history is not open for writing");
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    q.prepare(QStringLiteral("UPDATE changes SET outcome = ?, outcome_text = ? WHERE id = ?"));
    q.addBindValue(ChangeRecord::OutcomeName(outcome));
    q.addBindValue(text.isNull() ? QStringLiteral("") : text);
    q.addBindValue(id);
    if (!q.exec())
        return SqlError(QStringLiteral("cannot record the read-back in %1").arg(m_path), q.lastError());
    if (q.numRowsAffected() != 1)
        return QStringLiteral("the change history %1 has no record %2").arg(m_path).arg(id);
    return QString();
}

std::vector<ChangeRecord> ChangeHistory::Query(const Filter& filter, QString* error) const
{
    std::vector<ChangeRecord> records;
    if (!m_open) {
        if (error)
            *error = QStringLiteral("the change history is not open");
        return records;
    }
    if (m_empty) {
        if (error)
            error->clear();
        return records;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QStringList names{QStringLiteral("id")};
    for (const char* column : kColumns)
        names << QString::fromLatin1(column);
    QStringList where;
    if (!filter.device.isEmpty())
        where << QStringLiteral("device = ?");
    if (filter.since.isValid())
        where << QStringLiteral("time >= ?");
    QString sql = QStringLiteral("SELECT %1 FROM changes").arg(names.join(QLatin1Char(',')));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY time, id");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    if (!filter.device.isEmpty())
        q.addBindValue(filter.device);
    if (filter.since.isValid())
        q.addBindValue(TimeText(filter.since));
    if (!q.exec()) {
        if (error)
            *error = SqlError(QStringLiteral("cannot read the change history %1").arg(m_path), q.lastError());
        return records;
    }
    while (q.next()) {
        ChangeRecord r;
        int c = 0;
        r.id = q.value(c++).toLongLong();
        r.time = QDateTime::fromString(q.value(c++).toString(), Qt::ISODateWithMs);
        r.user = q.value(c++).toString();
        r.host = q.value(c++).toString();
        r.device = q.value(c++).toString();
        r.unit = q.value(c++).toInt();
        r.firmware = q.value(c++).toString();
        r.section = q.value(c++).toInt();
        r.code = q.value(c++).toInt();
        r.instance = q.value(c++).toInt();
        r.key = q.value(c++).toString();
        r.name = q.value(c++).toString();
        r.command = q.value(c++).toString();
        r.oldKnown = q.value(c++).toInt() != 0;
        r.oldValue = q.value(c++).toString();
        r.oldLevel = q.value(c++).toInt();
        r.newValue = q.value(c++).toString();
        r.newLevel = q.value(c++).toInt();
        if (!ChangeRecord::OutcomeFromName(q.value(c++).toString(), &r.outcome))
            r.outcome = ChangeRecord::Outcome::Failed;
        r.outcomeText = q.value(c++).toString();
        r.backup = q.value(c++).toString();
        records.push_back(std::move(r));
    }
    if (error)
        error->clear();
    return records;
}
