// Folders and files that hold what only the user may read (the change history with user and
// host names, backups with whole configurations): folders are made owner-only (0700) and files
// owner read/write (0600). Folders that exist already are tightened, not loosened; a folder
// made on the way gets 0700 at once, so no file in it is readable by others even for a moment.
#pragma once

#include <QString>

class PrivateStorage {
public:
    // Makes the folder (and any missing folder above it) and leaves the folder itself 0700
    // where this user owns it. False when it could not be made.
    static bool MakeFolder(const QString& path);
    // Makes the file 0600 (nothing happens when it does not exist). False when it exists and
    // its permissions could not be set.
    static bool RestrictFile(const QString& path);
};
