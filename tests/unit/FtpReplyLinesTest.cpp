// Assembling the FTP server's replies from control-connection lines: single and multi-line
// replies, lines that belong to no reply, and the bounds that keep an endless reply small.
#include "FtpReplyLines.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

struct ReplyCase {
    const char* name;
    QList<QByteArray> lines;
    QList<int> codes;   // what Take returned, line by line
    QByteArray last;    // the last complete reply afterwards
};

class FtpReplyLinesTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(FtpReplyLinesTest, AssemblesReplies)
{
    const ReplyCase& c = GetParam();
    FtpReplyLines reader;
    QList<int> codes;
    // Take returns a reply code only for the line that completes a reply, and -1 for every other
    // line.
    for (const QByteArray& line : c.lines)
        codes << reader.Take(line);
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(reader.LastReplyBytes(), c.last);
}

// A multi-line reply closes only on a line that starts with its code and a space; lines without
// three leading digits are ignored outside a reply, and the kept reply joins its lines with a bare
// newline.
INSTANTIATE_TEST_SUITE_P(
    Lines, FtpReplyLinesTest,
    ::testing::Values(
        ReplyCase{"single", {"220 Ready.\r\n"}, {220}, "220 Ready."},
        ReplyCase{"bare code", {"226\r\n"}, {226}, "226"},
        ReplyCase{"several lines", {"211-Features:\r\n", " SIZE\r\n", "211-not the end\r\n", "211 End\r\n"},
                  {-1, -1, -1, 211}, "211-Features:\n SIZE\n211-not the end\n211 End"},
        ReplyCase{"stray lines", {"hello\r\n", "12 short\r\n", "230 In\r\n", "junk\r\n"}, {-1, -1, 230, -1}, "230 In"},
        ReplyCase{"last reply kept", {"150 Opening\r\n", "226 Done\r\n"}, {150, 226}, "226 Done"}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) {
        // Spaces become underscores because gtest parameter names allow only letters, digits and
        // underscores.
        QString name = QString::fromLatin1(info.param.name);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

TEST(FtpReplyLinesBoundTest, AnEndlessReplyStaysWithinItsBound)
{
    FtpReplyLines reader;
    reader.Take("211-Start\r\n");
    const QByteArray longLine(100000, 'x');
    // 1000 lines of 100000 bytes each, about 100 MB in all, far beyond the reader's bound.
    for (int i = 0; i < 1000; ++i)
        reader.Take(longLine + "\r\n");
    EXPECT_TRUE(reader.ReplyOpen());
    EXPECT_EQ(reader.Take("211 " + longLine), 211);
    const QByteArray reply = reader.LastReplyBytes();
    // The kept reply is at most kMaxReplyBytes, plus the closing line cut to kMaxLineBytes, plus
    // its newline.
    EXPECT_LE(reply.size(), FtpReplyLines::kMaxReplyBytes + FtpReplyLines::kMaxLineBytes + 1);
    EXPECT_TRUE(reply.startsWith("211-Start\nxxx"));
    // The closing line is cut to kMaxLineBytes including the "211 " prefix, which leaves four
    // fewer x's.
    EXPECT_EQ(reply.mid(reply.lastIndexOf('\n') + 1), "211 " + longLine.left(FtpReplyLines::kMaxLineBytes - 4));
    EXPECT_FALSE(reader.ReplyOpen());
}

} // namespace
