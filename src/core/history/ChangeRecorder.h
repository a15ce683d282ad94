// The bridge between the code that sends device-changing commands and the change history:
// the dump walk and the online edit hand every "PC" and "XC" they sent, with its status, to
// the connection's recorder, which turns it into a ChangeRecord and stores it at once (so the
// row is committed before the next command goes out).
//
// The old value and level come from the backup document taken before a dump or a selective
// write, or, for a single edit, from the document when it holds them from this device, else
// from the values read from the device just before it (ReadOld).
// Without either the record says the old value is unknown. The recorder never sees the
// access code: only "PC" and "XC" reach it.
#pragma once

#include "ChangeRecord.h"

#include <QString>
#include <map>
#include <optional>

class ChangeHistory;
class CquillTrakDoc;
class VandtProtocol;
struct DBParam;

class ChangeRecorder {
public:
    struct Old {
        QString value;
        int level = -1; // -1: the program code carries no level, or it could not be read
    };

    // device: the address text the records carry.
    ChangeRecorder(ChangeHistory& history, QString device);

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
    // Before a single edit of p in doc: keeps its old value and level, the document's when they
    // came from this device (CquillTrakDoc::FromDevice), else read from the device when asked
    // to. A read that fails leaves the old value unknown; the edit goes on.
    void PrepareEdit(const CquillTrakDoc& doc, VandtProtocol& link, const DBParam& p);

    // One "PC" (value) or "XC" (level) sent for p of doc through link; status is the reply's
    // status (0 accepted, 8 rejected, else the port's failure). newLevel is the level sent for
    // "XC", or the document's level for "PC". A level record carries no value, and none is
    // kept for an accepted "XC" that set the level the device is known to have held.
    void RecordValue(const CquillTrakDoc& doc, const DBParam& p, const VandtProtocol& link,
                     const QString& newValue, int status);
    void RecordLevel(const CquillTrakDoc& doc, const DBParam& p, const VandtProtocol& link, int newLevel,
                     int status);

    // A read-back after the write found that p did not take: its last "PC" record (value
    // differs) or "XC" record (level differs) becomes "not taken" with what was read. Empty on
    // success, else the reason (also kept as Error()).
    QString RecordNotTaken(const DBParam& p, bool valueTook, const QString& valueRead, bool levelTook, int levelRead);

    // How many records were stored, and the first failure to store one (empty when none).
    // After a failure no further command may go out: it would not be recorded.
    int Recorded() const { return m_recorded; }
    QString Error() const { return m_error; }
    bool Failed() const { return !m_error.isEmpty(); }

private:
    ChangeRecord MakeRecord(const CquillTrakDoc& doc, const DBParam& p, const VandtProtocol& link,
                            const QString& command, int status) const;
    // Stores the record; its row number, or 0 when it could not be stored.
    qint64 Store(const ChangeRecord& record);
    QString Fail(const QString& error);

    ChangeHistory& m_history;
    QString m_device;
    QString m_user;
    QString m_host;
    const CquillTrakDoc* m_backup = nullptr;
    QString m_backupPath;
    const DBParam* m_oldParam = nullptr;
    Old m_old;
    bool m_readOld = true;
    std::map<const DBParam*, qint64> m_valueRows; // the last "PC" row of each program code
    std::map<const DBParam*, qint64> m_levelRows; // ... and "XC" row
    int m_recorded = 0;
    QString m_error;
};
