// The equation line language: separating typed text, the parse results with every order rule,
// and the target checks with the messages the user sees.
#include "CEquationDoc.h"
#include "EquationTestLines.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace Equation;

TEST(EquationParse, SeparateTokens)
{
    const struct {
        const char* typed;
        const char* separated;
    } cases[] = {
        {"TEMPFLOAT1*2", "TEMPFLOAT1 * 2"}, {"pi/2", "PI / 2"},    {"5<=3", "5 <= 3"},
        {"5!=3", "5 != 3"},                 {"5-2", "5 -2"},        {"SQRT 4", "SQRT 4"},
        {"sqrt4", "SQRT 4"},                {"5+3", "5 + 3"},       {"1 IFF 2", "1 IFF 2"},
        {"5>=3", "5 >= 3"},                 {"TRUE AND FALSE", "TRUE AND FALSE"},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.typed);
        CEquation::SeparateTokens(text);
        EXPECT_EQ(text, QString::fromLatin1(c.separated)) << c.typed;
    }
}

struct ParseCase {
    int target;
    const char* expression;
    int code;
    const char* layout; // operand kinds then '/' then operator slots, for accepted lines
};

class EquationParseCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(EquationParseCases, CodeAndSlots)
{
    const ParseCase& c = GetParam();
    CEquationDoc doc;
    AddLine(doc, TempBool, 2, QStringLiteral("1"));
    int code = -1;
    QString message;
    const CEquation line = CheckedLine(doc, c.target, 1, QString::fromLatin1(c.expression), &message, &code);
    EXPECT_EQ(code, c.code) << c.expression << " -> " << qPrintable(message);
    if (c.code != 0)
        EXPECT_TRUE(message.startsWith(CEquation::ErrorMessage(c.code))) << qPrintable(message);
    else // the list shows an accepted line as the check showed it
        EXPECT_EQ(line.DisplayText(doc), message) << c.expression;
    if (c.layout) {
        QStringList kinds;
        for (int i = 0; i < line.OperandCount(); ++i)
            kinds << QString::number(line.operandKinds[size_t(i)]);
        QStringList ops;
        for (int i = 0; i < line.OperatorCount(); ++i)
            ops << QString::number(line.operators[size_t(i)]);
        EXPECT_EQ(kinds.join(QLatin1Char(' ')) + QStringLiteral(" / ") + ops.join(QLatin1Char(' ')),
                  QString::fromLatin1(c.layout))
            << c.expression;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Language, EquationParseCases,
    ::testing::Values(
        ParseCase{TempBool, "", 1, nullptr}, ParseCase{TempBool, "   ", 1, nullptr},
        ParseCase{TempBool, "5 AND NOT 3", 0, "2 2 / 259"}, ParseCase{TempBool, "NOT 5", 0, "2 / 2"},
        ParseCase{TempBool, "5 NOT 3", 5, nullptr}, ParseCase{TempBool, "5 + + 3", 6, nullptr},
        ParseCase{TempBool, "5 3", 5, nullptr}, ParseCase{TempBool, "5 +", 6, nullptr},
        ParseCase{TempBool, "+ 5", 6, nullptr}, ParseCase{TempBool, "ABS 5", 0, "2 / 20"},
        ParseCase{TempBool, "5 >", 0, "2 / 12"}, ParseCase{TempBool, "5 AND NOT", 6, nullptr},
        ParseCase{TempFloat, "1 + 2 + 3 + 4 + 5", 0, "2 2 2 2 2 / 15 15 15 15"},
        ParseCase{UserFloat, "1 + 2 + 3 + 4 + 5", 8, nullptr},
        ParseCase{TempFloat, "1 + 2 + 3 + 4 + 5 + 6", 8, nullptr},
        // The end rules run in order: an operator at the end (6) before too many operators
        // (8); an operand after an operand is refused where it stands, however many came before.
        ParseCase{TempFloat, "1 + 2 + 3 + 4 + 5 +", 6, nullptr},
        ParseCase{TempFloat, "1 + 2 + 3 + 4 + 5 + 6 7", 5, nullptr},
        ParseCase{TempBool, "3 IF 1", 0, "2 2 / 6"}, ParseCase{TempBool, "1 > 2 IF 3", 10, nullptr},
        ParseCase{TempBool, "IF 3", 6, nullptr}, ParseCase{TempBool, "3 IF NOT 1", 0, "2 2 / 6 2"},
        ParseCase{TempBool, "3 IF + 1", 6, nullptr}, ParseCase{TempBool, "5 > NOT 3", 6, nullptr},
        ParseCase{TempBool, "5 > ABS 3", 6, nullptr}, ParseCase{TempBool, "1 + 2 NOT 3", 5, nullptr},
        ParseCase{TempBool, "8 = + 1", 6, nullptr}, ParseCase{TempBool, "5 > > 3", 6, nullptr},
        ParseCase{TempBool, "5 > -3", 0, "2 3 / 12"},
        ParseCase{TempBool, "1 AND NOT XOR 0", 6, nullptr}, ParseCase{TempBool, "7 * > 8", 6, nullptr}, ParseCase{TempBool, "1 AND NOT + 0", 6, nullptr},
        ParseCase{TempFloat, "256", 0, "3 / "}, ParseCase{TempFloat, "2.0", 0, "3 / "},
        ParseCase{TempFloat, "255", 0, "2 / "}, ParseCase{TempFloat, "5 -2", 0, "2 3 / 16"},
        ParseCase{TempFloat, "-2", 0, "3 / "}, ParseCase{TempFloat, "1E999", 4, nullptr},
        ParseCase{TempFloat, "USERFLOAT51", 4, nullptr}, ParseCase{TempFloat, "USERFLOAT0", 4, nullptr},
        ParseCase{TempFloat, "TIMER9", 4, nullptr}, ParseCase{TempFloat, "TIMER8", 0, "5 / "},
        ParseCase{TempFloat, "DIGOUT2", 2, nullptr}, ParseCase{TempFloat, "TEMPBOOL7", 9, nullptr},
        ParseCase{TempFloat, "TEMPBOOL2", 0, "6 / "}, ParseCase{TempFloat, "BANANA", 2, nullptr},
        ParseCase{TempFloat, "NULL", 2, nullptr}, ParseCase{TempFloat, "5 := 3", 2, nullptr},
        ParseCase{TempBool, "NOT NOT 5", 5, nullptr}, ParseCase{TempFloat, "@00000001", 3, nullptr},
        ParseCase{TempFloat, "@69140483", 0, "4 / "}, ParseCase{TempFloat, "@69140480", 3, nullptr},
        ParseCase{TempFloat, "@69140533", 3, nullptr}, ParseCase{TempFloat, "@99999999999", 3, nullptr},
        ParseCase{TempFloat, "@12AB", 2, nullptr}, ParseCase{TempFloat, "PI*2", 0, "1 2 / 17"},
        ParseCase{TempFloat, "SQRT 4", 0, "2 / 21"}, ParseCase{TempFloat, "5 ABS 3", 5, nullptr},
        ParseCase{TempFloat, "6 IF 6 SQRT 3", 5, nullptr}, ParseCase{TempFloat, "2 * 6 SQRT 3", 0, "2 2 2 / 17 21"}, ParseCase{TempBool, "TRUE XOR NOT OFF", 0, "1 1 / 260"}));

TEST(EquationParse, TargetChecksAndTheirMessages)
{
    CEquationDoc doc;
    const struct {
        int target;
        int number;
        const char* expression;
        const char* message;
    } cases[] = {
        {UserAlarm, 0, "7", "Error 4 - INDEX OUT OF RANGE (User Alarms 1-5 only)"},
        {UserAlarm, 0, "5", "Set User Alarm 5"},
        {UserFloat, 51, "1", "Error 4 - INDEX OUT OF RANGE (Max range for USERFLOAT is 50)"},
        {TempBool, 0, "1", "Error 4 - INDEX OUT OF RANGE (Max range for TEMPBOOL is 50)"},
        {DigOut1, 1, "1 + 2 + 3 + 4 + 5", "Error 8 - MAXIMUM ALLOWED OPERATIONS (4) EXCEEDED"},
        {DigOut1, 1, "1 + 2 + 3 + 4", "DIGOUT1 = 1 + 2 + 3 + 4"},
        {Timer1 + 2, 3, "5++3", "Error 6 - MISSING OPERAND"},
        {TempBool, 1, "", "Error 1 - NO VALUE SPECIFIED"},
        {Comment, 1, "caf\xc3\xa9 \xe2\x82\xac", "Error 2 - UNRECOGNIZED ENTRY"},
        {Comment, 1, "caf\xc3\xa9", ";  caf\xc3\xa9"},
    };
    for (const auto& c : cases) {
        QString message;
        CheckedLine(doc, c.target, c.number, QString::fromUtf8(c.expression), &message);
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.expression;
    }
}

TEST(EquationParse, ErrorPositionIsTheFailingToken)
{
    CEquationDoc doc;
    CEquation line;
    EXPECT_EQ(line.ParseLine(QStringLiteral("5 + BANANA"), doc), UnrecognizedEntry);
    EXPECT_EQ(line.errorPosition, 4);
    // A failed parse keeps the tokens before the failing one.
    EXPECT_EQ(line.operandKinds[0], ByteConstant);
    EXPECT_EQ(line.operators[0], 15);
    line.errorPosition = 1;
    EXPECT_EQ(line.ParseLine(QStringLiteral("5 + @00000001"), doc), InvalidRegisterId);
    EXPECT_EQ(line.errorPosition, 1);
}

TEST(EquationParse, ExpandedExpression)
{
    EXPECT_EQ(CEquation::ExpandExpression(QStringLiteral("@69140483 + 2")),
              QStringLiteral("User Data(3) User Float Register + 2"));
    EXPECT_EQ(CEquation::ExpandExpression(QStringLiteral("@01000000 and x")), QStringLiteral("??? AND X"));
    EXPECT_EQ(CEquation::ExpandExpression(QString()), QStringLiteral("0"));
}

TEST(EquationParse, ListShowsQuestionMarkForLinesThatFailWithoutChangingThem)
{
    CEquationDoc doc;
    AddLine(doc, TempBool, 1, QStringLiteral("1"));
    CEquation& user = AddLine(doc, TempFloat, 1, QStringLiteral("TEMPBOOL1 + 2"));
    EXPECT_EQ(user.DisplayText(doc), QStringLiteral("TEMPFLOAT1 = TEMPBOOL1 + 2"));
    doc.RemoveLine(0);
    const QByteArray before = user.ToClipboard().left(92);
    EXPECT_EQ(user.DisplayText(doc), QStringLiteral("?"));
    EXPECT_EQ(user.ToClipboard().left(92), before);
}
