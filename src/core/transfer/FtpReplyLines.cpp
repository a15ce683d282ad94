// Reply assembly from control-connection lines; see FtpReplyLines.h.
#include "FtpReplyLines.h"

#include <algorithm>

int FtpReplyLines::Take(QByteArrayView line)
{
    line = line.first(std::min(line.size(), kMaxLineBytes));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const bool coded = line.size() >= 3 && std::all_of(line.begin(), line.begin() + 3, [](char c) {
        return c >= '0' && c <= '9';
    });
    if (coded && (line.size() == 3 || line[3] == ' ')) {
        m_last = m_open ? m_pending + '\n' + line.toByteArray() : line.toByteArray();
        m_pending.clear();
        m_open = false;
        return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    }
    if (coded && line[3] == '-' && !m_open) {
        m_pending = line.toByteArray();
        m_open = true;
        m_full = false;
    } else if (m_open && !m_full) {
        // The first line that does not fit ends what is kept of the reply's middle.
        m_full = m_pending.size() + 1 + line.size() > kMaxReplyBytes;
        if (!m_full)
            m_pending += '\n' + line.toByteArray();
    }
    return -1;
}
