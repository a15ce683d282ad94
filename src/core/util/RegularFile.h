// Reading a whole file that a user named: only a regular file is read (a device such as
// /dev/zero never ends and a FIFO blocks until someone writes to it), and never more than a
// bound, so a file cannot grow the program's memory without limit.
#pragma once

#include <QByteArray>
#include <QString>

enum class FileRead { Ok, NotRegular, CannotOpen, TooLarge };

// The bound for the documents and exchange files a user names: far above any real one.
constexpr qint64 kMaxUserFileSize = 16 * 1024 * 1024;

// Reads all of path into *data. On failure *error says why (a lower-case phrase such as
// "is a directory" or "not a regular file", or the system's text when it cannot be opened or
// read).
FileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* data, QString* error);

// "Cannot open "PATH": WHY", the message for a failed ReadRegularFile.
QString CannotOpenText(const QString& path, const QString& why);
