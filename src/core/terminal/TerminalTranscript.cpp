// The terminal window's record of what it showed (see TerminalTranscript.h).
#include "TerminalTranscript.h"

#include <QLocale>

#include <algorithm>

namespace {

// An echo line's characters in the session's output: the line, a carriage return, a line feed.
qsizetype OutputChars(const QString& line)
{
    return line.size() + 2;
}

} // namespace

void TerminalTranscript::AddLine(const QString& line, const QDateTime& when)
{
    m_entries.append(Entry{Kind::Line, when, line, {}});
    m_lineChars += OutputChars(line);
}

void TerminalTranscript::AddTraffic(bool sent, QByteArrayView bytes, const QDateTime& when)
{
    if (bytes.isEmpty())
        return;
    const Kind kind = sent ? Kind::Sent : Kind::Received;
    if (m_entries.isEmpty() || m_entries.back().kind != kind)
        m_entries.append(Entry{kind, when.isValid() ? when : QDateTime::currentDateTime(), {}, {}});
    m_entries.back().bytes += bytes;
    m_trafficBytes += bytes.size();
    if (m_trafficBytes <= 2 * kMaxTrafficBytes)
        return;
    // The oldest traffic goes first; a single run longer than the whole allowance keeps its end.
    while (m_trafficBytes > kMaxTrafficBytes) {
        qsizetype i = 0;
        while (m_entries[i].kind == Kind::Line)
            ++i;
        const qsizetype excess = m_trafficBytes - kMaxTrafficBytes;
        if (m_entries[i].bytes.size() <= excess) {
            m_trafficBytes -= m_entries[i].bytes.size();
            m_entries.removeAt(i);
        } else {
            m_entries[i].bytes.remove(0, excess);
            m_trafficBytes -= excess;
        }
    }
}

void TerminalTranscript::DropFirst()
{
    const Entry& first = m_entries.front();
    if (first.kind == Kind::Line)
        m_lineChars -= OutputChars(first.line);
    else
        m_trafficBytes -= first.bytes.size();
    m_entries.removeFirst();
}

void TerminalTranscript::FollowOutput(qsizetype outputSize)
{
    // An empty output was cleared: the traffic after its last line goes with it.
    if (outputSize == 0) {
        Clear();
        return;
    }
    while (!m_entries.isEmpty() && m_lineChars > outputSize)
        DropFirst();
}

QString TerminalTranscript::Stamp(const QDateTime& when)
{
    return QLocale::c().toString(when.toLocalTime(), QStringLiteral("HH:mm:ss.zzz "));
}

QStringList TerminalTranscript::HexLines(bool sent, QByteArrayView bytes)
{
    QStringList lines;
    const QString direction = sent ? QStringLiteral("TX ") : QStringLiteral("RX ");
    for (qsizetype at = 0; at < bytes.size(); at += kHexBytesPerLine) {
        const QByteArrayView chunk = bytes.sliced(at, std::min<qsizetype>(kHexBytesPerLine, bytes.size() - at));
        QString hex;
        QString text;
        for (const char c : chunk) {
            const auto byte = static_cast<unsigned char>(c);
            if (!hex.isEmpty())
                hex += QLatin1Char(' ');
            hex += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
            text += byte >= 0x20 && byte < 0x7F ? QLatin1Char(char(byte)) : QLatin1Char('.');
        }
        lines << direction + hex.leftJustified(kHexBytesPerLine * 3 - 1) + QStringLiteral("  ") + text;
    }
    return lines;
}

QString TerminalTranscript::Render(bool timeStamps, bool hexView) const
{
    QString text;
    for (const Entry& e : m_entries) {
        const QString stamp = timeStamps ? Stamp(e.when) : QString();
        if (e.kind == Kind::Line) {
            // As the plain output shows it: a stray carriage return in a reply is no line break.
            QString line = e.line;
            line.remove(QLatin1Char('\r'));
            text += stamp + line + QLatin1Char('\n');
        } else if (hexView) {
            for (const QString& line : HexLines(e.kind == Kind::Sent, e.bytes))
                text += stamp + line + QLatin1Char('\n');
        }
    }
    return text;
}
