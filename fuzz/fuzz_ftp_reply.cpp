// Fuzz target: the FTP server's replies as the session reads them, and the failure numbers
// and texts made from them. The first four input bytes are a libcurl result code; the rest is
// what the server sends on the control connection, one line per "\n". Besides the
// sanitizers' checks it asserts:
// - a completed reply ends with its code line and stays within its bound however many lines
//   the server sends;
// - the last reply's lines, sent again, make the same reply;
// - every result code maps to a failure number with a fixed text (none for success).
#include "FtpError.h"
#include "FtpReplyLines.h"

#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool EndsWithCodeLine(const QByteArray& reply)
{
    const QByteArray last = reply.mid(reply.lastIndexOf('\n') + 1);
    if (last.size() < 3 || (last.size() > 3 && last[3] != ' '))
        return false;
    for (int i = 0; i < 3; ++i) {
        if (last[i] < '0' || last[i] > '9')
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    int32_t curlCode = 0;
    std::memcpy(&curlCode, data, 4);
    const int number = FtpError::FromCurl(curlCode);
    if ((number == FtpError::None) != (curlCode == 0) || FtpError::Text(number).isEmpty() != (number == FtpError::None))
        std::abort();

    const QByteArray text(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));
    FtpReplyLines reader;
    for (const QByteArray& line : text.split('\n')) {
        const int code = reader.Take(line);
        const QByteArray reply = reader.LastReplyBytes();
        if (code >= 0 && (!EndsWithCodeLine(reply) || reply.mid(reply.lastIndexOf('\n') + 1, 3).toInt() != code))
            std::abort();
        if (reply.size() > FtpReplyLines::kMaxReplyBytes + FtpReplyLines::kMaxLineBytes + 1)
            std::abort();
    }
    const QByteArray last = reader.LastReplyBytes();
    if (last.isEmpty())
        return 0;
    FtpReplyLines again;
    int code = -1;
    for (const QByteArray& line : last.split('\n'))
        code = again.Take(line);
    if (code < 0 || again.LastReplyBytes() != last || again.ReplyOpen())
        std::abort();
    return 0;
}
