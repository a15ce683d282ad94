// The change history: one row per device-changing command in an SQLite database, through
// QtSql's SQLite driver. Every Record is its own transaction, committed before it returns, and
// the database runs in WAL mode, so a crash of the program loses at most the row in flight
// (the log is synced to the disk at checkpoints, not per row) and several
// processes (or fleet worker threads, each with its own ChangeHistory) may write at once.
// The schema carries its version in PRAGMA user_version; Open brings an older schema up to
// date step by step and refuses a newer one. The class is the only place that knows the
// storage, so another store can take its place behind the same calls.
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

    // Opens (making the folder and the database when missing) and migrates the store. Returns
    // an empty text on success, else the reason, for the user.
    QString Open(const QString& path = DefaultPath());
    bool IsOpen() const { return m_open; }
    QString Path() const { return m_path; }

    // Stores and commits one record; empty on success, else the reason.
    QString Record(const ChangeRecord& record);
    // The records that pass the filter, oldest first; *error (when given) is set on failure.
    std::vector<ChangeRecord> Query(const Filter& filter = {}, QString* error = nullptr) const;

private:
    // Brings the schema from version `from` to kSchemaVersion; empty on success.
    QString Migrate(int from);
    void Close();

    QString m_connectionName;
    QString m_path;
    bool m_open = false;
};
