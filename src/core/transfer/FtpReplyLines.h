// Assembles the FTP server's replies from the control connection's lines: "NNN text" (or a
// bare "NNN") ends a reply; "NNN-text" opens a reply of several lines that runs until the next
// "NNN text" line; any other line belongs to an open reply and is dropped otherwise.
//
// Invariants: a server cannot make the kept reply grow without limit: each line is cut to
// kMaxLineBytes and an open reply takes no more lines from the first that would take it
// beyond kMaxReplyBytes (its closing line is always kept), so a reply never exceeds
// kMaxReplyBytes + kMaxLineBytes + 1 bytes. The last complete reply stays until the next one
// completes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class FtpReplyLines {
public:
    static constexpr qsizetype kMaxLineBytes = 2048;
    static constexpr qsizetype kMaxReplyBytes = 8192;

    // Takes one line (a CR LF at its end is dropped). Returns the reply code (0..999) when the
    // line completed a reply, else -1.
    int Take(QByteArrayView line);

    // The last complete reply, its lines joined with "\n", as bytes and as UTF-8 text.
    QByteArray LastReplyBytes() const { return m_last; }
    QString LastReply() const { return QString::fromUtf8(m_last); }
    // A reply of several lines has been opened and not yet closed.
    bool ReplyOpen() const { return m_open; }

private:
    QByteArray m_last;
    QByteArray m_pending;
    bool m_open = false;
    bool m_full = false; // the open reply takes no more middle lines
};
