// One command sent to a device that changes it ("PC" for a value, "XC" for a security level),
// as the change history keeps it: when, by whom, to which device, which program code, the
// value and level before and after, and what came of it. The access code is never part of a
// record: no field takes it and nothing that sends it is recorded.
#pragma once

#include <QDateTime>
#include <QString>

struct ChangeRecord {
    // NotTaken: accepted, but the read-back after the write found another value or level.
    enum class Outcome { Accepted, Rejected, Failed, NotTaken };

    qint64 id = 0;            // the store's row number; 0 before the record is stored
    QDateTime time;           // UTC
    QString user;             // the operating-system user who ran the command
    QString host;             // the computer it ran on
    QString device;           // the address as --device takes it (tcp:A.B.C.D, comN:UNIT, /dev/...)
    int unit = 1;             // the unit address the frame carried
    QString firmware;         // the device's firmware revision ("2.10"), empty when unknown
    int section = 0;          // as the tree shows it: 14 to 17 for the recipe instances
    int code = 0;             // the program code number
    int instance = 0;         // the recipe instance, 0 outside the recipes
    QString key;              // the command's address of the program code: "dd nnn"
    QString name;             // the program code's name as the parameter list shows it
    QString command;          // "PC" (value) or "XC" (security level)
    bool oldKnown = false;    // whether the old value and level were read before the command
    QString oldValue;         // the value before the command (value text), when known
    int oldLevel = -1;        // the level before the command, -1 when unknown or without one
    QString newValue;         // the value sent ("PC"), or the old value again for "XC"
    int newLevel = -1;        // the level sent ("XC"), else the level kept, -1 without one
    Outcome outcome = Outcome::Accepted;
    QString outcomeText;      // empty when accepted, else the rejection text, the port's failure text or
                              // what the read-back found
    QString backup;           // the backup file taken before the write, empty when none

    // "accepted", "rejected", "failed" or "not taken": the outcome's name in the store and in --json.
    static QString OutcomeName(Outcome outcome);
    static bool OutcomeFromName(const QString& name, Outcome* outcome);
};
