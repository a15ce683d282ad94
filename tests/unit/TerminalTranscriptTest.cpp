// The terminal window's record: hex dump lines, the order of echo lines and traffic in each
// view, time stamps, following the session's output (a cut start, CLS) and the traffic bound.
#include "TerminalTranscript.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kAt(QDate(2026, 3, 4), QTime(9, 8, 7, 65));

TEST(TerminalTranscriptTest, HexLinesShowDirectionBytesAndCharacters)
{
    const struct {
        bool sent;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {true, "*01EQ\r\n", {"TX 2A 30 31 45 51 0D 0A" + QString(27, QLatin1Char(' ')) + "  *01EQ.."}},
        {false, QByteArray("\x02" "01 7\x03\x31\x7f", 8), {"RX 02 30 31 20 37 03 31 7F" + QString(24, QLatin1Char(' ')) + "  .01 7.1."}},
        {false, "ABCDEFGHIJKLMNOPQ",
         {"RX 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP",
          "RX 51" + QString(45, QLatin1Char(' ')) + "  Q"}},
        {true, QByteArray("\xff\x00", 2), {"TX FF 00" + QString(42, QLatin1Char(' ')) + "  .."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(TerminalTranscript::HexLines(c.sent, c.bytes), c.lines);
    }
}

TEST(TerminalTranscriptTest, ViewsShowTheSameLinesWithStampsAndTrafficBeforeTheirEcho)
{
    TerminalTranscript t;
    const QDateTime later = kAt.addMSecs(1500);
    t.AddLine(QStringLiteral("PLAY A"), kAt);
    t.AddTraffic(true, "*01E", kAt);
    t.AddTraffic(true, "Q\r\n", later); // one run: it keeps its first time
    t.AddTraffic(false, "*01 000000\r\n", later);
    t.AddLine(QStringLiteral("01EQ  000000\r"), later);

    const QString tx = TerminalTranscript::HexLines(true, "*01EQ\r\n").front();
    const QString rx = TerminalTranscript::HexLines(false, "*01 000000\r\n").front();
    EXPECT_EQ(t.Render(false, false), QStringLiteral("PLAY A\n01EQ  000000\n"));
    EXPECT_EQ(t.Render(true, false), QStringLiteral("09:08:07.065 PLAY A\n09:08:08.565 01EQ  000000\n"));
    EXPECT_EQ(t.Render(false, true), QStringLiteral("PLAY A\n") + tx + "\n" + rx + "\n01EQ  000000\n");
    EXPECT_EQ(t.Render(true, true), QStringLiteral("09:08:07.065 PLAY A\n09:08:07.065 ") + tx + "\n09:08:08.565 " + rx
                                        + "\n09:08:08.565 01EQ  000000\n");
}

TEST(TerminalTranscriptTest, FollowsTheSessionsOutputThroughACutStartAndCls)
{
    TerminalTranscript t;
    t.AddLine(QStringLiteral("first"), kAt);   // 7 characters in the output
    t.AddTraffic(true, "EQ", kAt);
    t.AddLine(QStringLiteral("second"), kAt);  // 8
    t.AddLine(QStringLiteral("third"), kAt);   // 7

    t.FollowOutput(22); // all there
    EXPECT_EQ(t.Render(false, false), QStringLiteral("first\nsecond\nthird\n"));
    t.FollowOutput(20); // "first" cut at the start: gone whole, the traffic after it stays
    EXPECT_EQ(t.Render(false, true), TerminalTranscript::HexLines(true, "EQ").front() + "\nsecond\nthird\n");
    t.AddTraffic(false, "x", kAt);
    t.FollowOutput(0); // CLS
    EXPECT_TRUE(t.Render(true, true).isEmpty());
    t.AddLine(QStringLiteral("after"), kAt);
    t.FollowOutput(7);
    EXPECT_EQ(t.Render(false, false), QStringLiteral("after\n"));
}

TEST(TerminalTranscriptTest, KeepsOnlyTheNewestTrafficWithinItsBound)
{
    TerminalTranscript t;
    const qsizetype bound = TerminalTranscript::kMaxTrafficBytes;
    t.AddTraffic(true, QByteArray(100, 'a'), kAt);
    t.AddLine(QStringLiteral("line"), kAt);
    QByteArray big(2 * bound, 'b');
    big[bound - 1] = 'c';
    t.AddTraffic(false, big, kAt); // past twice the bound: back to the bound
    t.AddTraffic(true, "de", kAt);  // within twice the bound: kept
    // The oldest run is gone, the big one kept its newest bytes, the line stays.
    const QStringList lines = t.Render(false, true).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + bound / TerminalTranscript::kHexBytesPerLine + 1);
    EXPECT_EQ(lines[0], QStringLiteral("line"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("RX 62 62 62"))) << lines[1].toStdString();
    EXPECT_FALSE(t.Render(false, true).contains(QStringLiteral(" 63 ")));
    EXPECT_TRUE(lines.back().startsWith(QStringLiteral("TX 64 65  "))) << lines.back().toStdString();
}

} // namespace
