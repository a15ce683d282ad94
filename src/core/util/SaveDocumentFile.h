// Writes the files a user keeps. A regular file (or a new one) is written under a temporary
// name beside it and moved into its place only when every byte was written and flushed to the
// disk, so a failed, short or interrupted write (a full disk, a file size limit) leaves the old
// file as it was and is reported. A character device or a FIFO (/dev/null, /dev/stdout, a pipe)
// is written in place, never replaced by a regular file. A directory, a block device or a socket
// is refused. Every document kind, export and download saves through here, with the same
// messages on failure.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

enum class SaveTarget {
    Replace, // a regular file or none yet: written beside it, then moved into its place
    InPlace, // a character device or a FIFO: opened and written as it is
    Refused, // a directory or another kind of special file
};

// How path would be written; for Refused *why says what it is ("is a directory", ...).
SaveTarget ClassifySaveTarget(const QString& path, QString* why);

// False (and *error set when given) when the file could not be written completely; a replaced
// file is then unchanged.
bool SaveDocumentFile(const QString& path, const QByteArray& bytes, QString* error);

// Copies everything source holds into the character device or FIFO path, in blocks. False with
// *error (the system's text) when a read or a write fails or is short.
bool WriteInPlace(const QString& path, QIODevice& source, QString* error);
