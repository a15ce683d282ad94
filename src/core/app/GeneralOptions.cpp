// Reading and writing the General Options; see GeneralOptions.h.
#include "GeneralOptions.h"

#include <QSettings>

// Reads each key with the struct's own default, so a missing key leaves the field as it starts (8
// recent files, backups and the dump question on, the rest off or 0). Flags are stored as numbers
// and count as on for any nonzero value, so FullBackup=2 reads as true. A stored value that is not
// a number converts to 0, not to the default: MRUFileCount=abc gives 0.
void GeneralOptions::Load(QSettings& s)
{
    mruFileCount = s.value(QStringLiteral("General/MRUFileCount"), 8).toInt();
    showSecLvl = s.value(QStringLiteral("ParamView/ShowSecLvl"), 0).toInt() != 0;
    showUnused = s.value(QStringLiteral("ParamView/ShowUnused"), 0).toInt() != 0;
    textCharSet = s.value(QStringLiteral("ParamView/TextCharSet"), 0).toInt();
    printSecLvl = s.value(QStringLiteral("ParamPrint/ShowSecLvl"), 0).toInt() != 0;
    suppressBelowLvl = s.value(QStringLiteral("ParamPrint/SuppressBelowLvl"), 0).toInt();
    suppressUnused = s.value(QStringLiteral("ParamPrint/SuppressUnused"), 0).toInt() != 0;
    backupBeforeWrite = s.value(QStringLiteral("History/BackupBeforeWrite"), 1).toInt() != 0;
    fullBackup = s.value(QStringLiteral("History/FullBackup"), 0).toInt() != 0;
    askBeforeDump = s.value(QStringLiteral("History/AskBeforeDump"), 1).toInt() != 0;
}

// Writes every key whether or not it changed. Flags go out as 0 or 1 so that Load's nonzero test
// reads them back unchanged; the numbers are written as held, without being held to their ranges.
void GeneralOptions::Save(QSettings& s) const
{
    s.setValue(QStringLiteral("General/MRUFileCount"), mruFileCount);
    s.setValue(QStringLiteral("ParamView/ShowSecLvl"), int(showSecLvl));
    s.setValue(QStringLiteral("ParamView/ShowUnused"), int(showUnused));
    s.setValue(QStringLiteral("ParamView/TextCharSet"), textCharSet);
    s.setValue(QStringLiteral("ParamPrint/ShowSecLvl"), int(printSecLvl));
    s.setValue(QStringLiteral("ParamPrint/SuppressBelowLvl"), suppressBelowLvl);
    s.setValue(QStringLiteral("ParamPrint/SuppressUnused"), int(suppressUnused));
    s.setValue(QStringLiteral("History/BackupBeforeWrite"), int(backupBeforeWrite));
    s.setValue(QStringLiteral("History/FullBackup"), int(fullBackup));
    s.setValue(QStringLiteral("History/AskBeforeDump"), int(askBeforeDump));
}
