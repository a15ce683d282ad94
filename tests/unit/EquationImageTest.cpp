// The equation set image: compiled records byte for byte, the whole image of a one-line set,
// the constant pools and limits, and reading images back into sets (named registers,
// temporaries renumbered, IF moved back), including damaged images.
#include "CEquationDoc.h"
#include "Crc32.h"
#include "EquationImage.h"
#include "EquationPools.h"
#include "EquationTestLines.h"
#include "ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QtEndian>

using namespace Equation;

namespace {

QByteArray Image(const CEquationDoc& doc, QString* error = nullptr)
{
    QByteArray image;
    QString message;
    EXPECT_TRUE(EquationImage::Build(doc, &image, &message)) << qPrintable(message);
    if (error)
        *error = message;
    return image;
}

QByteArray Record(const QByteArray& image, int line)
{
    return image.mid(EquationImage::kHeaderSize + EquationImage::kRecordSize * (line - 1), EquationImage::kRecordSize);
}

QStringList ReadBack(const QByteArray& image, ScriptedUserInterface& ui, CEquationDoc& doc)
{
    QString error;
    EXPECT_TRUE(EquationImage::Read(image, doc, ui, &error)) << qPrintable(error);
    QStringList texts;
    for (int i = 0; i < doc.LineCount(); ++i)
        texts << doc.Line(i).DisplayText(doc);
    return texts;
}

} // namespace

TEST(EquationImage, CompiledRecordsByteForByte)
{
    struct Case {
        const char* name;
        int kind;
        int number;
        const char* expression;
        const char* record; // operand types, values, operator codes (line number and flags checked apart)
    } const cases[] = {
        {"assignment", UserFloat, 1, "@69140483 + 2",
         "fd19fd0000" "041f0002" "00000000" "041f0000" "00000000" "00000000" "0000013d" "00000102" "00000100" "00000100"},
        {"single register", TempBool, 1, "@69140483",
         "fd00000000" "041f0002" "00000000" "00000000" "00000000" "00000000" "0000010c" "00000100" "00000100" "00000100"},
        {"single float", TempFloat, 1, "2.5",
         "1400000000" "00000000" "00000000" "00000000" "00000000" "00000000" "00000157" "00000100" "00000100" "00000100"},
        {"IF moved", TempBool, 2, "7 IF @69140483 > 5",
         "fd19190000" "041f0002" "00000001" "00000000" "00000000" "00000000" "0000012b" "0000010c" "0000010c" "00000100"},
        {"IF moved behind four operators", TempBool, 1, "1 IF 2 + 3 + 4 + 5",
         "1919191919" "00000001" "00000002" "00000003" "00000004" "00000000" "0000013d" "0000013d" "0000013d" "0000010c"},
    };
    for (const Case& c : cases) {
        CEquationDoc doc;
        AddLine(doc, c.kind, c.number, QString::fromLatin1(c.expression));
        const QByteArray record = Record(Image(doc), 1);
        EXPECT_EQ(record.left(5).toHex(), QByteArray("0001000101")) << c.name;
        EXPECT_EQ(record.mid(5, 41).toHex(), QByteArray(c.record)) << c.name;
        EXPECT_EQ(record.mid(46), QByteArray(4, '\0')) << c.name;
    }

    // A temporary names its defining line by position - 1; DIGOUT1 is instance 3 of the outputs.
    CEquationDoc doc;
    AddLine(doc, TempBool, 1, QStringLiteral("1"));
    CEquation& disabled = AddLine(doc, DigOut1, 1, QStringLiteral("TEMPBOOL1"));
    disabled.disabled = 1;
    const QByteArray record = Record(Image(doc), 2);
    EXPECT_EQ(record.left(30).toHex(), QByteArray("0002000200" "0afd000000" "00000000" "091e0003" "00000000"
                                                  "00000000" "00000000"));
    EXPECT_EQ(record.mid(30, 16).toHex(), QByteArray("00000102" "00000100" "00000100" "00000100"));
}

TEST(EquationImage, OneFloatLineGivesThe147ByteImage)
{
    CEquationDoc doc;
    AddLine(doc, TempFloat, 1, QStringLiteral("2.5"));
    const EquationImage::Size size = EquationImage::EstimateSize(doc);
    EXPECT_EQ(size.records, 130);
    EXPECT_EQ(size.constants, 12);
    EXPECT_EQ(size.total, 143);
    const QByteArray image = Image(doc);
    ASSERT_EQ(image.size(), 147);
    EXPECT_EQ(image.left(30).toHex(), QByteArray("4551554154494f4e5300" "00000000000000000000" "0105008f00010"
                                                 "1f40000"));
    EXPECT_EQ(image.mid(80, 50), QByteArray(50, '\0'));
    EXPECT_EQ(image.mid(130, 13).toHex(), QByteArray("00140001" "40200000" "00000000" "00"));
    EXPECT_EQ(uint32_t(qFromBigEndian<uint32_t>(image.constData() + 143)), Crc32(image.constData(), 143));
}

TEST(EquationImage, BytePoolIsPaddedToAnEvenCount)
{
    CEquationDoc doc;
    AddLine(doc, TempBool, 1, QStringLiteral("1 AND TRUE OR 9"));
    const QByteArray image = Image(doc);
    const int pool = 30 + 50 + 50;
    EXPECT_EQ(image.mid(pool, 8 + 4 + 1).toHex(), QByteArray("00190004" "01010900" "00000000" "00"));
    EXPECT_EQ(EquationImage::EstimateSize(doc).total, image.size() - 4);
}

TEST(EquationImage, RefusalsBeforeBuilding)
{
    CEquationDoc empty;
    CEquationDoc comments;
    comments.AppendLine(CEquation::CommentLine(QStringLiteral("just words")));
    CEquationDoc constants;
    for (int i = 1; i <= 50; ++i)
        AddLine(constants, TempFloat, i, QStringLiteral("1.5 + 2.5 + 3.5 + 4.5 + 5.5"));
    CEquationDoc large;
    for (int i = 0; i < 240; ++i)
        large.AppendLine(CheckedLine(large, TempBool, 1, QStringLiteral("@69140483")));
    // Four operators leave no cell for the assignment of a register target (a file may hold
    // such a line; the editor refuses it).
    CEquationDoc crowded;
    crowded.AppendLine(CheckedLine(crowded, TempFloat, 1, QStringLiteral("1 + 2 + 3 + 4 + 5"))).targetKind = UserFloat;
    CEquationDoc orphan;
    AddLine(orphan, TempBool, 1, QStringLiteral("1"));
    AddLine(orphan, UserBool, 1, QStringLiteral("TEMPBOOL1"));
    orphan.RemoveLine(0);

    EXPECT_EQ(EquationImage::EstimateSize(constants).constants, 1008);
    const struct {
        const CEquationDoc* doc;
        const char* message;
    } cases[] = {
        {&empty, "No Entries Defined. Nothing to download."},
        {&comments, "All lines contain comments. Nothing to download."},
        {&constants, "Constant data exceeds allowable size... reduce number of constants"},
        {&large, "Equation set too large for destination buffer - reduce size/simplify"},
        {&orphan, "Equation line 1 cannot be sent: Error 9 - TEMP USED BEFORE DEFINITION"},
        {&crowded, "Equation line 1 cannot be sent: Error 8 - MAXIMUM ALLOWED OPERATIONS (4) EXCEEDED"},
    };
    for (const auto& c : cases) {
        QByteArray image;
        QString error;
        EXPECT_FALSE(EquationImage::Build(*c.doc, &image, &error));
        EXPECT_EQ(error, QString::fromLatin1(c.message));
        EXPECT_TRUE(image.isEmpty());
    }
}

TEST(EquationImage, ReadBackNamesRegistersAndRenumbersTemporaries)
{
    CEquationDoc doc;
    AddLine(doc, TempBool, 5, QStringLiteral("1"));
    AddLine(doc, TempBool, 3, QStringLiteral("0"));
    AddLine(doc, TempFloat, 9, QStringLiteral("2.5"));
    AddLine(doc, UserFloat, 2, QStringLiteral("TEMPFLOAT9 * 2"));
    AddLine(doc, DigOut1 + 1, 2, QStringLiteral("TEMPBOOL3 AND TEMPBOOL5"));
    AddLine(doc, TempFloat, 4, QStringLiteral("3.5"));
    AddLine(doc, UserFloat, 1, QStringLiteral("@69140483 + 2"));
    AddLine(doc, Timer1 + 4, 5, QStringLiteral("TIMER2"));
    AddLine(doc, UserAlarm, 0, QStringLiteral("3"));
    ScriptedUserInterface ui;
    CEquationDoc back;
    EXPECT_EQ(ReadBack(Image(doc), ui, back),
              (QStringList{"TEMPBOOL2 = 1", "TEMPBOOL1 = 0", "TEMPFLOAT1 = 2.5", "USERFLOAT2 = TEMPFLOAT1 * 2",
                           "DIGOUT2 = TEMPBOOL1 AND TEMPBOOL2", "<NOT USED> = 3.5", "USERFLOAT1 = USERFLOAT3 + 2",
                           "TIMER5 = TIMER2", "Set User Alarm 3"}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST(EquationImage, BuildReadBuildIsStable)
{
    CEquationDoc doc;
    doc.disableAllInitially = 1;
    const struct {
        int kind;
        int number;
        const char* expression;
    } lines[] = {
        {TempBool, 1, "@69140483 > 5"},
        {TempBool, 2, "7 IF @69140483 > 5"},
        {TempBool, 3, "3 IF 1"},
        {TempBool, 4, "3 IF NOT TEMPBOOL1"},
        {UserFloat, 1, "7 IF @69140483 > 5"},
        {UserFloat, 2, "3 IF 1"},
        {UserBool, 50, "TRUE AND NOT TEMPBOOL2"},
        {TempFloat, 1, "PI * -2.25 + USERFLOAT50"},
        {DigOut6, 6, "NOT TEMPBOOL3 XOR TEMPBOOL4"},
        {Timer8, 8, "TEMPFLOAT1 POW 2"},
        {UserFloat, 5, "SQRT TEMPFLOAT1"},
        {TempBool, 5, "USERBOOL4 OR NOT USERBOOL5"},
        {UserBool, 6, "TEMPBOOL5"},
    };
    for (const auto& l : lines)
        AddLine(doc, l.kind, l.number, QString::fromLatin1(l.expression));
    doc.Line(3).disabled = 1;
    const QByteArray first = Image(doc);

    ScriptedUserInterface ui;
    CEquationDoc back;
    const QStringList texts = ReadBack(first, ui, back);
    EXPECT_EQ(back.disableAllInitially, 1);
    EXPECT_EQ(back.Line(3).disabled, 1);
    EXPECT_FALSE(texts.contains(QStringLiteral("?"))) << qPrintable(texts.join(QLatin1Char('\n')));
    EXPECT_EQ(texts.at(1), QStringLiteral("TEMPBOOL2 = 7 IF USERFLOAT3 > 5"));
    EXPECT_EQ(texts.at(2), QStringLiteral("TEMPBOOL3 = 3 IF 1"));
    EXPECT_EQ(texts.at(3), QStringLiteral("TEMPBOOL4 = 3 IF NOT TEMPBOOL1"));
    EXPECT_EQ(texts.at(5), QStringLiteral("USERFLOAT2 = 3 IF 1"));
    EXPECT_EQ(Image(back), first);
}

// IF and IFF share one code; the read-back tells them apart by where the compiler puts IF, so
// the next dump sends the same records.
TEST(EquationImage, IfAndIffComeBackAsWritten)
{
    const struct {
        int kind;
        int number;
        const char* expression;
    } cases[] = {
        {TempBool, 1, "1 IFF 2"},
        {TempBool, 1, "1 IFF 2 + 3"},
        {UserBool, 1, "1 IFF 2"},
        {TempFloat, 1, "1 IFF 2 * 3 - 4 / 5"},
        {TempBool, 1, "3 IF 1"},
        {TempBool, 1, "7 IF @69140483 > 5"},
        {TempBool, 1, "1 IF 2 + 3 + 4 + 5"},
        {TempFloat, 1, "1 IF NOT 2 + 3 + 4"},
        {UserFloat, 1, "1 IF 2 + 3 + 4"},
    };
    for (const auto& c : cases) {
        CEquationDoc doc;
        AddLine(doc, c.kind, c.number, QString::fromLatin1(c.expression));
        const QByteArray first = Image(doc);
        ScriptedUserInterface ui;
        CEquationDoc back;
        ReadBack(first, ui, back);
        ASSERT_EQ(back.LineCount(), 1) << c.expression;
        EXPECT_EQ(back.Line(0).ExpressionText().replace(QStringLiteral("USERFLOAT3"), QStringLiteral("@69140483")).toStdString(),
                  c.expression);
        EXPECT_EQ(Image(back), first) << c.expression;
    }
}

TEST(EquationImage, DamagedImagesAreRefused)
{
    CEquationDoc doc;
    AddLine(doc, TempBool, 1, QStringLiteral("1 AND 0"));
    const QByteArray good = Image(doc);
    auto withCrc = [](QByteArray body) {
        char crc[4];
        qToBigEndian<uint32_t>(Crc32(body.constData(), size_t(body.size())), crc);
        return body + QByteArray(crc, 4);
    };
    const QByteArray body = good.left(good.size() - 4);
    QByteArray lastByte = good;
    lastByte[lastByte.size() - 1] = char(lastByte.at(lastByte.size() - 1) ^ 1);
    QByteArray hugePool = body;
    hugePool[130 + 3] = char(0xFF);
    const struct {
        QByteArray image;
        const char* message;
    } cases[] = {
        {lastByte, EquationImage::kBadCrc},
        {good.left(3), EquationImage::kBadCrc},
        {withCrc(body.left(20)), EquationImage::kDamaged},
        {withCrc(body.left(100)), EquationImage::kDamaged},
        {withCrc(hugePool), EquationImage::kDamaged},
        {withCrc(body.left(132)), EquationImage::kDamaged},
    };
    for (const auto& c : cases) {
        ScriptedUserInterface ui;
        CEquationDoc back;
        QString error;
        EXPECT_FALSE(EquationImage::Read(c.image, back, ui, &error));
        EXPECT_EQ(error, QString::fromLatin1(c.message));
        EXPECT_EQ(back.LineCount(), 0);
    }

    // A register that names nothing is reported and read as 0.
    QByteArray unknown = body;
    unknown[30 + 5] = char(253);
    qToBigEndian<uint32_t>(0x04FF0000u, unknown.data() + 40);
    ScriptedUserInterface ui;
    CEquationDoc back;
    QString error;
    ASSERT_TRUE(EquationImage::Read(withCrc(unknown), back, ui, &error));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Register referenced by equation line not found"));
    EXPECT_EQ(back.Line(0).DisplayText(back), QStringLiteral("?"));
}

// A set read from a damaged image may carry any number as a named register, keyword or
// temporary operand; building refuses it instead of converting a value no int can hold.
TEST(EquationImage, OperandNumbersBeyondAnIntAreRefused)
{
    for (const int kind : {int(Keyword), int(NamedRegister), int(TempFloatOperand), int(TempBoolOperand)}) {
        for (const double value : {2.99806e9, -3.5e12, 1.0e300}) {
            CEquationDoc doc;
            CEquation& line = AddLine(doc, TempFloat, 1, QStringLiteral("2.5"));
            line.operandKinds[0] = kind;
            line.operandValues[0] = value;
            QByteArray image;
            QString error;
            EXPECT_FALSE(EquationImage::Build(doc, &image, &error)) << kind << " " << value;
        }
    }
}
