// The change history's watch on a link: as the link's ExchangeObserver it sees every command
// before it goes out, whoever sends it (a dump, a selective write, an online edit, the
// terminal, a macro, `quarrant send`). Each "PC" (value) and "XC" (security level) becomes
// one ChangeRecord, stored and committed when its exchange ends, so the row is kept before the
// next command can go out; every other command passes untouched and unrecorded, and so does
// a command to an access code (no record carries one).
//
// After a record could not be stored no further "PC" or "XC" goes out: the link's send fails
// with a text that says so. A history that cannot be opened refuses them the same way, while
// reading commands go on.
//
// With a document (SetDocument) the record takes the program code's name, section, the
// firmware revision and, for "PC", the document's level; without one the program code is
// named from the program-code table. The old value and level come from the backup taken
// before a dump or a selective write (SetBackup), or, for a single edit, from PrepareEdit;
// without either the record says the old value was not read. An accepted "XC" that set the
// level the device is known to have held is not recorded.
#pragma once

#include "ChangeCommand.h"
#include "ChangeRecord.h"
#include "ExchangeObserver.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>

class ChangeHistory;
class CquillTrakDoc;
class VandtProtocol;
struct DBParam;

class ChangeRecorder : public ExchangeObserver {
public:
    struct Old {
        QString value;
        int level = -1; // -1: the program code carries no level, or it could not be read
    };
    // Gives the history when a change is about to go out; nullptr with *error when it cannot
    // be opened.
    using HistorySource = std::function<ChangeHistory*(QString* error)>;

    // device: the address text the records carry.
    ChangeRecorder(ChangeHistory& history, QString device);
    // The history is asked for only when the first "PC" or "XC" is about to go out, so reading
    // commands never touch it; while it cannot be had, each such command is refused.
    ChangeRecorder(HistorySource source, QString device);

    // The address text of the device the next records are about (a window whose document
    // moved to another device).
    void SetDevice(const QString& device) { m_device = device; }
    // The document whose program codes the commands write (not owned); nullptr: none.
    void SetDocument(const CquillTrakDoc* doc) { m_doc = doc; }
    // Old values are taken from this document (the backup) from now on; path is the backup's
    // file, kept in every record. nullptr stops that.
    void SetBackup(const CquillTrakDoc* backup, const QString& path);
    // The old value of the next records of this program code (a single edit).
    void SetOld(const DBParam& p, const Old& old);

    // Reads the program code's value ("PV") and, where it carries one, its level ("XV") from
    // the device; nullopt when the value could not be read.
    static std::optional<Old> ReadOld(VandtProtocol& link, const DBParam& p);

    // Whether a single edit first reads the value it overwrites when the document does not hold
    // it from the device (on by default; off when the user turned backups off).
    void SetReadOldValues(bool on) { m_readOld = on; }
    // Before a single edit of p in doc: doc becomes the recorder's document and p's old value
    // and level are kept, the document's when they came from this device
    // (CquillTrakDoc::FromDevice), else read from the device when asked to. A read that fails
    // leaves the old value unknown; the edit goes on.
    void PrepareEdit(const CquillTrakDoc& doc, VandtProtocol& link, const DBParam& p);

    // ExchangeObserver: a "PC" or "XC" is let out only while the history can keep it.
    QString BeforeSend(const ComProtocol& link, QByteArrayView command) override;
    // Stores the record of the "PC" or "XC" whose exchange ended.
    void AfterExchange(const ComProtocol& link, int status, const QByteArray& reply) override;

    // A read-back after the write found that p did not take: its last "PC" record (value
    // differs) or "XC" record (level differs) becomes "not taken" with what was read. Empty on
    // success, else the reason (also kept as Error()).
    QString RecordNotTaken(const DBParam& p, bool valueTook, const QString& valueRead, bool levelTook, int levelRead);

    // How many records were stored, and the first failure to store one (empty when none).
    // After a failure no further "PC" or "XC" goes out: it would not be recorded.
    int Recorded() const { return m_recorded; }
    QString Error() const { return m_error; }
    bool Failed() const { return !m_error.isEmpty(); }

private:
    // The command let out and waiting for its exchange's end.
    struct Pending {
        ChangeCommand command;
        int unit = 1;
    };

    ChangeRecord MakeRecord(const Pending& pending, const ComProtocol& link, int status) const;
    // Stores the record; its row number, or 0 when it could not be stored.
    qint64 Store(const ChangeRecord& record);
    QString Fail(const QString& error);

    ChangeHistory* m_history = nullptr;
    HistorySource m_source;
    QString m_device;
    QString m_user;
    QString m_host;
    const CquillTrakDoc* m_doc = nullptr;
    const CquillTrakDoc* m_backup = nullptr;
    QString m_backupPath;
    QString m_oldKey; // the program code ("dd nnn") SetOld gave the old value of
    Old m_old;
    bool m_readOld = true;
    std::optional<Pending> m_pending;
    std::map<QString, qint64> m_valueRows; // the last "PC" row of each program code ("dd nnn")
    std::map<QString, qint64> m_levelRows; // ... and "XC" row
    int m_recorded = 0;
    QString m_error;
};
