// The one-line requests that a later start of the application hands to the running instance
// over its local socket, and the running instance's answer to a print request. A line is UTF-8
// and ends at its newline (which is not part of it):
//   ""                          open a new configuration document
//   "<path>"                    open the file (an absolute path, so it never starts with a tab)
//   "\tprint\t<file>\t<target>" print the file to the target, both fields percent-encoded
//   "\tcheck-updates"           enable Check for Updates
//   "\tdevice\t<address>"       open a new configuration on the device, percent-encoded
// The answer to a print request is "ok" or "error\t<percent-encoded text>".
//
// Invariants: parsing never fails: a line that starts with the print tag but does not hold two
// fields (or holds no file), or with the device tag but holds no address, is Malformed, and every other line is an open request; Line() of
// a parsed request parses back to the same request.
#pragma once

#include <QByteArray>
#include <QString>

class InstanceRequest {
public:
    enum class Kind { Open, Print, UpdateCheck, Device, Malformed };

    // A request line longer than this is no request: the reader drops the connection.
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;

    static InstanceRequest Open(const QString& path);
    static InstanceRequest Print(const QString& path, const QString& target);
    static InstanceRequest UpdateCheck();
    // A new configuration on the device at address (as --device takes it); Path() holds it.
    static InstanceRequest Device(const QString& address);
    // One line without its newline.
    static InstanceRequest Parse(const QByteArray& line);

    // The line for the request, without its newline (empty for a Malformed request).
    QByteArray Line() const;

    Kind RequestKind() const { return m_kind; }
    QString Path() const { return m_path; }
    QString Target() const { return m_target; }

    // The answers to a print request, each ended by a newline.
    static QByteArray OkAnswer();
    static QByteArray ErrorAnswer(const QString& text);
    // Reads an answer line (without its newline): true for "ok"; otherwise false with *error
    // set to the text of "error\t…" or, for anything else, to a message that no answer came.
    static bool ParseAnswer(const QByteArray& line, QString* error);

private:
    Kind m_kind = Kind::Open;
    QString m_path;
    QString m_target;
};
