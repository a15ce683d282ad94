// What the terminal window has shown, kept so that it can be shown again in another way: the
// echo lines with the local time each was added, and the bytes exchanged with the device (sent
// and received) with the time they began. Rendered plain, with time stamps before each line
// ("HH:mm:ss.zzz "), as a hex view in which the hex dump lines of the bytes exchanged ("TX " or
// "RX ", up to 16 bytes in hex, then the same bytes as characters) stand before the echo line
// they belong to, or both. Nothing here writes the terminal's log: a view option changes only
// what the window shows.
//
// Invariants: consecutive bytes of one direction with no echo line between them form one
// entry; once the traffic kept passes twice kMaxTrafficBytes, the oldest bytes go until
// kMaxTrafficBytes are left (in steps, so bytes told one at a time cost little); after
// FollowOutput the echo lines kept are those of the session's output that are whole (a line
// cut at the output's start, and everything before it, is dropped; an empty output drops all).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

class TerminalTranscript {
public:
    static constexpr qsizetype kMaxTrafficBytes = 16384;
    static constexpr int kHexBytesPerLine = 16;

    // An echo line as the session tells it (without its line end).
    void AddLine(const QString& line, const QDateTime& when = QDateTime::currentDateTime());
    // Bytes that went to the device (sent) or came from it. A run of bytes keeps the time of
    // its first bytes; without a time the clock is read only when a run begins, so a tap may
    // tell bytes one at a time.
    void AddTraffic(bool sent, QByteArrayView bytes, const QDateTime& when = QDateTime());
    // Keeps the echo lines (and the traffic among them) that fit in the session's output of
    // outputSize characters: every echo line took its length plus a carriage return and line
    // feed there, and the output keeps only its newest characters.
    void FollowOutput(qsizetype outputSize);
    void Clear() { m_entries.clear(); m_lineChars = 0; m_trafficBytes = 0; }

    // The text to show: one line per echo line (and per hex dump line in the hex view), each
    // ended by a line feed.
    QString Render(bool timeStamps, bool hexView) const;

    // The hex dump lines of one run of bytes, without line ends.
    static QStringList HexLines(bool sent, QByteArrayView bytes);
    // "HH:mm:ss.zzz " in local time.
    static QString Stamp(const QDateTime& when);

private:
    enum class Kind { Line, Sent, Received };
    struct Entry {
        Kind kind;
        QDateTime when;
        QString line;     // Kind::Line
        QByteArray bytes; // Kind::Sent, Kind::Received
    };
    void DropFirst();

    QList<Entry> m_entries;
    qsizetype m_lineChars = 0; // the echo lines' share of the session's output
    qsizetype m_trafficBytes = 0;
};
