// Writes to a device made safe: a backup of what the write overwrites first (unless turned
// off; a failure to take it stops the write), every "PC" and "XC" recorded in the change
// history, and, on request, a read-back that names the program codes that did not take.
// A dump backs up the codes it will send (the whole device when the options ask for it), a
// write of named codes the whole device. The backup is the first step of the write's progress
// window and follows the dump's error policy: Retry retries, Ignore leaves the code out of the
// backup (the result lists it), Abort or Cancel stop before the first write. When asked to,
// a dump then asks the user whether to write every code or only those that differ from what
// the backup read. A dump whose range programs nothing writes nothing and says so.
//   Dump           Dump All or Dump Selected Folder of the connection's document
//   WriteCodes     only the given program codes of the document
//   WriteChanged   only those whose value or level differs from the device's (the device is
//                  read first; that read is saved as the backup only when something differs)
// The commands go out through ProgramCodeTransfer's per-code dump and read, so the exchange,
// its messages and its Abort / Retry / Ignore are the ones Dump All has.
//
// Invariants: nothing is written when the backup (where asked for) could not be taken, the
// document is never changed, and the device is logged off however the write ended once it
// had begun (the backup failed, the walk completed or stopped). A verify that finds a code did
// not take marks its record in the history "not taken" with the value read.
#pragma once

#include "DocumentCommand.h"
#include "SafeWriteOptions.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class BackupStore;
class CquillTrakDoc;
class DeviceConnection;
struct DBParam;

class SelectiveWrite {
public:
    // A program code named by the user: section 0..17 as `set` takes it (14 to 17 are the
    // recipe instances) and its number.
    struct CodeRef {
        int section = 0;
        int code = 0;
    };

    enum class Outcome {
        Completed,      // every code was written (or refused: see the lists)
        NothingToWrite, // WriteChanged found no difference, or the dump's range programs no code
        BackupFailed,   // the backup or the device's state could not be read; nothing was written
        HistoryFailed,  // the history is not open (nothing was written) or could not keep a command
                        // (the write stopped before the next one; the lists say what was sent)
        NotEnabled,     // the device does not grant program-mode access
        Stopped,        // the walk stopped (aborted, cancelled, a command could not be sent), or the
                        // user chose not to write after the backup
    };

    struct Result {
        Outcome outcome = Outcome::Stopped;
        QString message;     // why it stopped, for the user
        QString backupPath;  // the backup taken, empty when none
        QStringList written; // "SECTION/CODE name" of the codes the device took
        QStringList refused; // ... the device refused (value or level)
        QStringList skipped; // ... not written (not programmed in the document, read-only, ignored)
        QStringList ignored;  // the names of the skipped codes whose failed exchange was ignored
        QStringList notTaken; // verify: ... whose read-back differs from what was written
        QStringList backupLacks; // ... the backup holds no value for (their read was ignored)
        bool verified = false;
    };

    SelectiveWrite(DeviceConnection& connection, SafeWriteOptions options);

    // The question after a dump's backup: the codes that differ (at most a screenful, then how
    // many more) out of the total the dump would write.
    static QString DumpQuestion(const QStringList& differing, int total);

    // Parses "SECTION/CODE[,SECTION/CODE...]"; nullopt with *error for a bad list.
    static std::optional<std::vector<CodeRef>> ParseList(const QString& list, QString* error);
    // The document's program codes for the references (recipe sections 14..17 pick the
    // instance); empty with *error when one is not there.
    static std::vector<DBParam*> Resolve(const CquillTrakDoc& doc, const std::vector<CodeRef>& codes, QString* error);
    // "SECTION/CODE name" of a program code.
    static QString Label(const DBParam& p);

    Result Dump(DocumentCommand command);
    Result WriteCodes(const std::vector<DBParam*>& codes, bool verify);
    Result WriteChanged(bool verify);

private:
    // codes empty and not changedOnly: the whole walk of command (Dump All or Dump Selected
    // Folder); else the codes (or the changed ones) through a list walk.
    Result Write(std::vector<DBParam*> codes, bool changedOnly, bool verify, DocumentCommand command);
    // Reads and saves the backup before a dump (codes empty) or a write of codes. False with
    // result set (BackupFailed, the progress window closed, the device logged off) when it
    // could not be taken; true with result.backupPath empty when nothing is to be backed up.
    bool TakeBackup(const BackupStore& store, const std::vector<DBParam*>& codes,
                    const std::vector<DBParam*>& toSend, CquillTrakDoc& before, Result& result);
    // The codes a dump (Dump All, or Dump Selected Folder of the document's selected section)
    // sends: programmed and not read-only, in chain order.
    static std::vector<DBParam*> CodesToSend(CquillTrakDoc& doc, DocumentCommand command);

    DeviceConnection& m_connection;
    SafeWriteOptions m_options;
};
