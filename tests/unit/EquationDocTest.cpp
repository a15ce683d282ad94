// The equation set document: display texts of lines, the temporary lookup, the .EQF file
// byte for byte and its loader against damaged files, and the clipboard block.
#include "CEquationDoc.h"
#include "EquationTestLines.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Equation;

namespace {

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

} // namespace

TEST(EquationDoc, LineTextsByTarget)
{
    CEquationDoc doc;
    struct Case {
        int kind;
        int number;
        const char* expression;
        const char* text;
    } const cases[] = {
        {DigOut1 + 2, 3, "1", "DIGOUT3 = 1"},
        {Timer1 + 1, 2, "5", "TIMER2 = 5"},
        {UserAlarm, 0, "3", "Set User Alarm 3"},
        {UserFloat, 3, "@69140483 + 2", "USERFLOAT3 = User Data(3) User Float Register + 2"},
        {TempBool, 1, "5+3", "TEMPBOOL1 = 5 + 3"},
        {TempFloat, 4, "pi*2", "TEMPFLOAT4 = PI * 2"},
        {TempFloat, 4, "3.14159", "TEMPFLOAT4 = 3.14159"},
        {NotUsed, 10, "TRUE", "<NOT USED> = TRUE"},
        {Comment, 1, "check arm 1", ";  check arm 1"},
    };
    for (const Case& c : cases) {
        QString message;
        const CEquation line = CheckedLine(doc, c.kind, c.number, QString::fromLatin1(c.expression), &message);
        EXPECT_EQ(message, QString::fromLatin1(c.text)) << c.expression;
        EXPECT_EQ(line.LineText(), QString::fromLatin1(c.text)) << c.expression;
    }
}

TEST(EquationDoc, KeywordAndNumberKeepTheirKindThroughExpressionText)
{
    CEquationDoc doc;
    const CEquation pi = CheckedLine(doc, TempFloat, 1, QStringLiteral("PI"));
    EXPECT_EQ(pi.operandKinds[0], Keyword);
    EXPECT_EQ(pi.ExpressionText(), QStringLiteral("PI"));
    const CEquation number = CheckedLine(doc, TempFloat, 1, QStringLiteral("3.14159"));
    EXPECT_EQ(number.operandKinds[0], FloatConstant);
    EXPECT_EQ(number.ExpressionText(), QStringLiteral("3.14159"));
    // A value %G would round, or print with an exponent, is written so it reads back the same.
    for (const char* typed : {"1234567.5", "0.000001", "1E20"}) {
        CEquation line = CheckedLine(doc, TempFloat, 1, QString::fromLatin1(typed));
        const double stored = line.operandValues[0];
        QString again = line.ExpressionText();
        QString message;
        ASSERT_TRUE(line.Check(again, doc, &message)) << typed << ": " << qPrintable(message);
        EXPECT_EQ(float(line.operandValues[0]), float(stored)) << typed;
    }
}

TEST(EquationDoc, FindTempDefinitionCountsLinesThatAreNotComments)
{
    CEquationDoc doc;
    doc.AppendLine(CEquation::CommentLine(QStringLiteral("first")));
    AddLine(doc, TempBool, 2, QStringLiteral("1"));
    AddLine(doc, TempFloat, 1, QStringLiteral("2.5"));
    EXPECT_EQ(doc.FindTempDefinition(TempBool, 2), 1);
    EXPECT_EQ(doc.FindTempDefinition(TempFloat, 1), 2);
    EXPECT_EQ(doc.FindTempDefinition(TempBool, 1), 0);
}

TEST(EquationDoc, FileRoundTripByteForByte)
{
    CEquationDoc doc;
    doc.name = QStringLiteral("Arm set");
    doc.AppendLine(CheckedLine(doc, Comment, 1, QStringLiteral("check arm 1")));
    AddLine(doc, UserFloat, 3, QStringLiteral("@69140483 + 2"));
    const QByteArray bytes = doc.Store();

    const QByteArray expectedStart = Hex("68770000cdcccc3d");
    EXPECT_EQ(bytes.left(8), expectedStart);
    QByteArray name("Arm set");
    name.resize(43, '\0');
    EXPECT_EQ(bytes.mid(94, 43), name);
    EXPECT_EQ(bytes.mid(137, 4), Hex("00000000"));
    EXPECT_EQ(bytes.mid(141, 2), Hex("0200"));
    EXPECT_EQ(bytes.mid(143, 15), Hex("ffff00000900") + QByteArray("CEquation"));
    // The comment record: kind 19, one length byte, the 14 characters.
    EXPECT_EQ(bytes.mid(158, 19), Hex("130000000e") + QByteArray(";  check arm 1"));
    EXPECT_EQ(bytes.mid(177, 2), Hex("0180"));
    // The line record: kind, then 86 bytes.
    EXPECT_EQ(bytes.size(), 179 + 4 + 86);
    EXPECT_EQ(bytes.mid(183, 2), Hex("0300"));
    // First operand: the register id as a double, kind 4, operator "+" (15).
    EXPECT_EQ(bytes.mid(185, 16), Hex("0000000c007c9041") + Hex("04000000") + Hex("0f000000"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ARM.EQF"));
    ASSERT_TRUE(doc.SaveFile(path));
    CEquationDoc loaded;
    QString error;
    ASSERT_TRUE(loaded.OpenFile(path, &error)) << qPrintable(error);
    EXPECT_EQ(loaded.Store(), bytes);
    EXPECT_EQ(loaded.name, QStringLiteral("Arm set"));
    ASSERT_EQ(loaded.LineCount(), 2);
    EXPECT_EQ(loaded.Line(1).DisplayText(loaded), QStringLiteral("USERFLOAT3 = User Data(3) User Float Register + 2"));
    EXPECT_EQ(loaded.Line(0).DisplayText(loaded), QStringLiteral(";  check arm 1"));
}

TEST(EquationDoc, LongNamesAndCommentsAreStoredWithinTheirFormat)
{
    CEquationDoc doc;
    doc.name = QString(60, QLatin1Char('N'));
    doc.AppendLine(CEquation::CommentLine(QString(300, QLatin1Char('c'))));
    const QByteArray bytes = doc.Store();
    EXPECT_EQ(bytes.at(94 + 42), '\0');
    // 303 characters: 0xFF and a 16-bit length.
    EXPECT_EQ(bytes.mid(158 + 4, 3), Hex("ff2f01"));
    CEquationDoc loaded;
    ASSERT_TRUE(loaded.Load(bytes));
    EXPECT_EQ(loaded.name, QString(42, QLatin1Char('N')));
    EXPECT_EQ(loaded.Line(0).text.size(), 303);
}

TEST(EquationDoc, DamagedFilesAreRefusedAndLeaveTheDocumentAlone)
{
    CEquationDoc source;
    AddLine(source, TempBool, 1, QStringLiteral("1"));
    AddLine(source, TempBool, 2, QStringLiteral("TEMPBOOL1 AND 0"));
    const QByteArray good = source.Store();

    QByteArray wrongMagic = good;
    wrongMagic[0] = 0x39;
    QByteArray hugeCount = good;
    hugeCount[141] = char(0xFF);
    hugeCount[142] = char(0xFF);
    QByteArray badTag = good;
    badTag[143 + 15 + 90] = 0x02;
    QByteArray badKind = good;
    badKind[158] = 21;
    const QByteArray cases[] = {good.left(93), wrongMagic, good.left(good.size() - 1), hugeCount, badTag, badKind,
                                good.left(150)};
    for (const QByteArray& bad : cases) {
        CEquationDoc doc;
        doc.name = QStringLiteral("kept");
        AddLine(doc, TempFloat, 1, QStringLiteral("2.5"));
        EXPECT_FALSE(doc.Load(bad));
        EXPECT_EQ(doc.name, QStringLiteral("kept"));
        EXPECT_EQ(doc.LineCount(), 1);
    }
}

TEST(EquationDoc, ListOperations)
{
    CEquationDoc doc;
    for (int i = 1; i <= CEquationDoc::kMaxLines; ++i)
        ASSERT_NE(doc.InsertLine(doc.LineCount() - 1, CheckedLine(doc, TempBool, i, QStringLiteral("1"))), nullptr);
    EXPECT_EQ(doc.InsertLine(-1, CEquation::NewLine()), nullptr);
    const CEquation* first = &doc.Line(0);
    EXPECT_FALSE(doc.MoveLine(0, -1));
    EXPECT_FALSE(doc.MoveLine(doc.LineCount() - 1, 1));
    EXPECT_TRUE(doc.MoveLine(0, 1));
    EXPECT_EQ(doc.IndexOf(first), 1);
    std::unique_ptr<CEquation> taken = doc.TakeLine(1);
    EXPECT_EQ(taken.get(), first);
    EXPECT_EQ(doc.IndexOf(first), -1);
    EXPECT_NE(doc.InsertLine(-1, *taken), nullptr);
    EXPECT_EQ(doc.Line(0).targetNumber, 1);
}

TEST(EquationDoc, ClipboardBlockCarriesTheLine)
{
    CEquationDoc doc;
    CEquation line = CheckedLine(doc, UserFloat, 7, QStringLiteral("@69140483 AND NOT 3"));
    line.disabled = 1;
    const QByteArray block = line.ToClipboard();
    ASSERT_EQ(block.size(), CEquation::kClipboardSize);
    CEquation pasted;
    ASSERT_TRUE(CEquation::FromClipboard(block, &pasted));
    EXPECT_EQ(pasted.ToClipboard().left(92), block.left(92));
    EXPECT_EQ(pasted.text, line.text);

    QByteArray badKind = block;
    badKind[0] = 30;
    QByteArray badOperator = block;
    badOperator[68] = 40;
    for (const QByteArray& bad : {block.left(99), badKind, badOperator})
        EXPECT_FALSE(CEquation::FromClipboard(bad, &pasted));
}
