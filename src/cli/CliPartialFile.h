// A file the command line writes for the user, built under a temporary name beside its
// target and moved into the target's place only when it is complete: a failed or interrupted
// command leaves the target as it was (or absent). The temporary file is removed unless it
// replaced the target. A replaced target keeps its permissions; a new one gets rw-r--r--.
// A target that is a character device or a FIFO (/dev/stdout, a pipe) is never replaced: the
// file is built in the temporary folder and copied into the target in place when complete.
#pragma once

#include <QString>
#include <QTemporaryFile>

class CliPartialFile {
public:
    explicit CliPartialFile(const QString& target);

    // Creates the temporary file (empty, closed again so a writer can open it by name). False
    // with *error when the target cannot be written (a folder) or the file cannot be made.
    bool Create(QString* error);
    // The temporary file's name, to write to.
    QString Path() const { return m_partial.fileName(); }
    // Moves the finished file into the target's place; false with *error on failure.
    bool Replace(QString* error);

private:
    QString m_target;
    bool m_inPlace = false;
    QTemporaryFile m_partial;
};
