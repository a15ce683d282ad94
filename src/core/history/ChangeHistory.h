// The change history: one row per device-changing command in an SQLite database, through
// QtSql's SQLite driver. Every Record is its own transaction, committed before it returns, and
// the database runs in WAL mode, so a crash of the program loses at most the row in flight
// (the log is synced to the disk at checkpoints, not per row) and several
// processes (or fleet worker threads, each with its own ChangeHistory) may write at once.
// The schema carries its version in PRAGMA user_version; Open brings an older schema up to
// date step by step and refuses a newer one. The class is the only place that knows the
// storage, so another store can take its place behind the same calls.
//
// A store opened for writing is one that can keep records: Open checks it (quick_check, the
// version and the table's columns) and makes one committed write, so a store that is damaged,
// of another schema, read-only, on a full disk or locked by another program (waited for
// kBusyTimeoutMs) is refused before anything is sent to a device. Every failure names the
// store's path. The store and its folder are the user's own (0600 and 0700).
//
// A ChangeHistory is used from the thread that opened it: each instance has its own uniquely
// named database connection, removed again by the destructor.
#pragma once

#include "ChangeRecord.h"

#include <QDateTime>
#include <QString>
#include <vector>

class ChangeHistory {
public:
    static constexpr int kSchemaVersion = 1;
    // How long a writer waits for another one (another process or fleet worker) holding the
    // lock; a record takes milliseconds, so a longer wait means a program keeps the store.
    static constexpr int kBusyTimeoutMs = 2000;

    // Write: checked, made when missing and proven writable. ReadOnly: for listing; a missing
    // store is an empty one, nothing is made or changed.
    enum class Access { Write, ReadOnly };

    struct Filter {
        QString device;  // empty: every device; else the address as recorded (tcp:..., comN:UNIT, ...)
        QDateTime since; // invalid: from the start; else records at or after this time
    };

    ChangeHistory();
    ~ChangeHistory();
    ChangeHistory(const ChangeHistory&) = delete;
    ChangeHistory& operator=(const ChangeHistory&) = delete;

    // AppDataLocation + "/history.sqlite".
    static QString DefaultPath();

    // Opens (making the folder and the database when missing), migrates and checks the store.
    // Returns an empty text on success, else the reason, for the user.
    QString Open(const QString& path = DefaultPath(), Access access = Access::Write);
    // Makes, converts and checks the store once, before several workers open it (a fleet):
    // a store that cannot be kept is then reported once. Empty on success, else the reason.
    static QString Prepare(const QString& path = DefaultPath());
    bool IsOpen() const { return m_open; }
    QString Path() const { return m_path; }

    // Stores and commits one record (its row number in *id when given); empty on success,
    // else the reason.
    QString Record(const ChangeRecord& record, qint64* id = nullptr);
    // Replaces the outcome of a stored record (a read-back found the value did not take).
    QString SetOutcome(qint64 id, ChangeRecord::Outcome outcome, const QString& text);
    // The records that pass the filter, oldest first; *error (when given) is set on failure.
    std::vector<ChangeRecord> Query(const Filter& filter = {}, QString* error = nullptr) const;

private:
    // Brings the schema from version `from` to kSchemaVersion; empty on success.
    QString Migrate(int from);
    // The checks of an open store: quick_check, version, columns; empty when it passes.
    QString Check(Access access);
    void Close();

    QString m_connectionName;
    QString m_path;
    bool m_open = false;
    bool m_empty = false; // opened read-only where no store (or no table) is: no records
};
