// The application's General Options: seven values kept in the settings under "General",
// "ParamView" and "ParamPrint", and whether writes to a device take a backup first
// ("History/BackupBeforeWrite", on unless turned off). Read once at start-up; all are written
// back when the General Options dialog is confirmed, even when nothing changed.
#pragma once

class QSettings;

struct GeneralOptions {
    int mruFileCount = 8;      // General/MRUFileCount
    bool showSecLvl = false;   // ParamView/ShowSecLvl: the "Sec. Lvl" column of the parameter list
    bool showUnused = false;   // ParamView/ShowUnused: kept, not used
    int textCharSet = 0;       // ParamView/TextCharSet: 0 to 4
    bool printSecLvl = false;  // ParamPrint/ShowSecLvl
    int suppressBelowLvl = 0;  // ParamPrint/SuppressBelowLvl: 0 to 2
    bool suppressUnused = false; // ParamPrint/SuppressUnused
    bool backupBeforeWrite = true; // History/BackupBeforeWrite: back up before a dump, old value before an edit
    bool fullBackup = false;       // History/FullBackup: a dump backs up the whole device, not only what it overwrites
    bool askBeforeDump = true;     // History/AskBeforeDump: after a dump's backup, ask whether to write only what differs

    // Reads the keys; a missing key keeps its default.
    void Load(QSettings& settings);
    void Save(QSettings& settings) const;
};
