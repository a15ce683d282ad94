// How a write to a device is made safe: the backup taken first and the history the commands
// go to. The command-line tool fills it from --no-backup, the application from its General
// Options; fleet workers each bring their own history (a store belongs to its thread).
#pragma once

#include <QString>

class ChangeHistory;

struct SafeWriteOptions {
    QString device;                   // the address text; empty: made from the document's link settings
    bool backup = true;               // take a backup (a dump or selective write) first
    bool fullBackup = false;          // a dump backs up the whole device, not only what it overwrites
    QString backupRoot;               // empty: BackupStore::DefaultRoot()
    ChangeHistory* history = nullptr; // where each command is recorded; nullptr: nowhere
    // After a dump's backup, ask the user (through the connection's user interface) whether
    // to write every program code or only those that differ from the device.
    bool askDump = false;
};
