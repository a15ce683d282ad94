// The line language of an equation line: separating the typed text into tokens, parsing the
// tokens into operand and operator slots with the order rules, and the target checks (see
// CEquation.h).
#include "CEquation.h"

#include "CEquationDoc.h"
#include "RegisterTable.h"

#include <QRegularExpression>
#include <cfloat>
#include <cmath>

using namespace Equation;

namespace {

// What the previous token was, for the order rules.
enum class Previous { Nothing, Operand, ArithmeticOp, BooleanOp, IfOp, ComparisonOp };

Previous OperatorPrevious(OperatorClass cls)
{
    switch (cls) {
    case OperatorClass::Arithmetic: return Previous::ArithmeticOp;
    case OperatorClass::Boolean: return Previous::BooleanOp;
    case OperatorClass::If: return Previous::IfOp;
    case OperatorClass::Comparison: return Previous::ComparisonOp;
    }
    return Previous::Nothing;
}

const char* const kKeywordEndings[] = {"TRUE", "FALSE", "ON", "OFF", "PI", "E"};

bool EndsWithKeyword(const QString& text, qsizetype end)
{
    const QStringView before = QStringView(text).left(end);
    for (const char* k : kKeywordEndings) {
        if (before.endsWith(QLatin1String(k)))
            return true;
    }
    return false;
}

// True when a longer operator name than name starts at position at.
bool StartsLongerOperator(const QString& text, qsizetype at, const QLatin1String& name)
{
    for (int i = 0; i < kOperatorCount; ++i) {
        const QLatin1String other(FindOperator(i)->name);
        if (other.size() > name.size() && other.startsWith(name) && QStringView(text).mid(at).startsWith(other))
            return true;
    }
    return false;
}

// The decimal number at the start of text (0 when it has no digits), capped well above any
// valid target number.
int LeadingNumber(QStringView text)
{
    int n = 0;
    for (QChar c : text) {
        if (!c.isDigit())
            break;
        n = std::min(n * 10 + c.digitValue(), 1000000);
    }
    return n;
}

struct TargetPrefix {
    const char* prefix;
    int kind;
};
// Checked in this order; "DIGOUT" names outputs, which cannot be read.
const TargetPrefix kTargetPrefixes[] = {
    {"TEMPBOOL", TempBool}, {"USERBOOL", UserBool}, {"TEMPFLOAT", TempFloat},
    {"USERFLOAT", UserFloat}, {"DIGOUT", DigOut1},  {"TIMER", Timer1},
};

constexpr uint32_t kFirstNumericRegister = 16777216; // value type 1 and above

} // namespace

void CEquation::SeparateTokens(QString& text)
{
    text = text.toUpper();
    for (int number = 0; number < kOperatorCount; ++number) {
        const QLatin1String name(FindOperator(number)->name);
        qsizetype from = 0;
        qsizetype at = 0;
        while ((at = text.indexOf(name, from)) >= 0) {
            const qsizetype end = at + name.size();
            bool after = true;
            if (end >= text.size() || text[end] == QLatin1Char(' ') || text[end] == QLatin1Char('=')
                || (name == QLatin1String("-") && text[end].isDigit()) || StartsLongerOperator(text, at, name))
                after = false;
            const bool before = at > 0 && text[at - 1] != QLatin1Char(' ')
                && (text[at - 1].isDigit() || EndsWithKeyword(text, at));
            if (after)
                text.insert(end, QLatin1Char(' '));
            if (before)
                text.insert(at, QLatin1Char(' '));
            from = end + (before ? 1 : 0);
        }
    }
}

int CEquation::ParseLine(const QString& separated, const CEquationDoc& doc)
{
    static const QRegularExpression kNumber(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)(E[-+]?\\d+)?$"));
    static const QRegularExpression kDigits(QStringLiteral("^\\d+$"));

    int operands = 0;
    int operatorsTaken = 0;
    Previous previous = Previous::Nothing;
    int previousOperator = -1;      // number of the operator token before, -1 after an operand
    bool lastWasOperator = false;   // for the end rules: the last token was a (non-comparison) operator
    bool firstWasOperator = false;
    bool notTookSlot = false;
    int tokens = 0;

    refusedAt = -1;
    auto fail = [this](int code, qsizetype at) {
        errorPosition = int(at);
        refusedAt = int(at);
        return code;
    };
    // Operators and operands beyond the slots are counted but not stored: the limit on
    // operations is an end rule, so a line that also breaks an earlier end rule (ending with
    // an operator, say) reports that one.
    auto takeOperator = [&](int op) {
        if (operatorsTaken < kOperatorSlots)
            operators[size_t(operatorsTaken)] = op;
        ++operatorsTaken;
    };
    auto takeOperand = [&](int kind, double value) {
        if (operands < kSlots) {
            operandKinds[size_t(operands)] = kind;
            operandValues[size_t(operands)] = value;
        }
        ++operands;
    };

    qsizetype at = 0;
    const qsizetype size = separated.size();
    qsizetype lastAt = 0;
    while (true) {
        while (at < size && separated[at] == QLatin1Char(' '))
            ++at;
        if (at >= size)
            break;
        qsizetype end = at;
        while (end < size && separated[end] != QLatin1Char(' '))
            ++end;
        const QString token = separated.mid(at, end - at);
        const QByteArray latin = token.toLatin1();
        const qsizetype tokenAt = at;
        lastAt = at;
        at = end;
        const bool first = tokens++ == 0;

        if (const std::optional<int> op = OperatorByName(latin.constData())) {
            // The empty operator and the assignment are the compiler's, not the user's.
            if (*op == OpNull || *op == OpAssign)
                return fail(UnrecognizedEntry, tokenAt);
            const OperatorInfo& info = *FindOperator(*op);
            if (*op == OpNot && previous == Previous::BooleanOp) {
                if (previousOperator == OpNot)
                    return fail(SyntaxError, tokenAt); // NOT NOT
                if (operatorsTaken <= kOperatorSlots)
                    operators[size_t(operatorsTaken - 1)] |= kNegated;
                // The negated operator still waits for its operand: another operator after
                // "AND NOT" would leave it without one.
                previous = Previous::BooleanOp;
                previousOperator = OpNot;
                lastWasOperator = true;
                continue;
            }
            const bool boolOrArith = info.cls == OperatorClass::Boolean || info.cls == OperatorClass::Arithmetic;
            if (boolOrArith && (previous == Previous::BooleanOp || previous == Previous::ArithmeticOp))
                return fail(MissingOperand, tokenAt);
            if (boolOrArith && previous == Previous::IfOp && *op != OpNot)
                return fail(MissingOperand, tokenAt);
            if (*op == OpIf && operatorsTaken != 0)
                return fail(NoOperatorsBeforeIf, tokenAt);
            // A comparison may end the line, but no operator may follow another one (but NOT
            // after IF): the operator before would be left without its operand, and the line
            // would be shown, stored and sent with its operands out of place.
            const bool afterOperator = previous != Previous::Nothing && previous != Previous::Operand;
            if (afterOperator && !(*op == OpNot && previous == Previous::IfOp))
                return fail(MissingOperand, tokenAt);
            // A prefix operator right after an operand, in the first slot or right after IF,
            // would be shown and stored as if it stood before that operand, and the operand
            // after it would be lost ("5 ABS 3" as "ABS 5"): refuse it like a stray NOT.
            if (info.prefix && *op != OpNot && previous == Previous::Operand &&
                (operatorsTaken == 0 || (operatorsTaken == 1 && (operators[0] & 0xFF) == OpIf)))
                return fail(SyntaxError, tokenAt);
            takeOperator(*op);
            if (*op == OpNot)
                notTookSlot = true;
            if (first)
                firstWasOperator = true;
            previous = OperatorPrevious(info.cls);
            previousOperator = *op;
            lastWasOperator = info.cls != OperatorClass::Comparison;
            continue;
        }

        // Everything else is an operand.
        int kind = NoOperand;
        double value = 0.0;
        bool negativeAfterOperand = false;
        if (const std::optional<int> keyword = FindKeyword(latin.constData())) {
            kind = Keyword;
            value = *keyword;
        } else if (token.startsWith(QLatin1Char('@'))) {
            const QString digits = token.mid(1);
            if (!kDigits.match(digits).hasMatch())
                return fail(UnrecognizedEntry, tokenAt);
            bool ok = false;
            const qulonglong id = digits.toULongLong(&ok);
            if (ok && id < kFirstNumericRegister) {
                refusedAt = int(tokenAt);
                return InvalidRegisterId; // the error position stays where it was
            }
            const ParamDef* def = ok && id <= 0xFFFFFFFFull ? FindRegister(RegisterId(id)) : nullptr;
            const int instance = int(id & 0xFF);
            if (!def || instance > def->instanceCount || (instance == 0 && def->instanceCount > 0))
                return fail(InvalidRegisterId, tokenAt);
            kind = Register;
            value = double(id);
        } else {
            bool isTarget = false;
            for (const TargetPrefix& t : kTargetPrefixes) {
                if (!token.startsWith(QLatin1String(t.prefix)))
                    continue;
                isTarget = true;
                const int n = LeadingNumber(QStringView(token).mid(qsizetype(std::strlen(t.prefix))));
                if (t.kind == DigOut1)
                    return fail(UnrecognizedEntry, tokenAt);
                if (t.kind == TempBool || t.kind == TempFloat) {
                    if (doc.FindTempDefinition(t.kind, n) == 0)
                        return fail(TempUsedBeforeDefinition, tokenAt);
                    kind = t.kind == TempBool ? TempBoolOperand : TempFloatOperand;
                    value = n;
                } else {
                    const int limit = t.kind == Timer1 ? kTimerCount : kMaxTargetNumber;
                    if (n < 1 || n > limit)
                        return fail(IndexOutOfRange, tokenAt);
                    kind = NamedRegister;
                    value = t.kind * 256 + n;
                }
                break;
            }
            if (!isTarget) {
                if (!kNumber.match(token).hasMatch())
                    return fail(UnrecognizedEntry, tokenAt);
                value = token.toDouble();
                if (!std::isfinite(value) || std::fabs(value) > double(FLT_MAX))
                    return fail(IndexOutOfRange, tokenAt);
                if (kDigits.match(token).hasMatch() && value <= 255.0) {
                    kind = ByteConstant;
                } else {
                    kind = FloatConstant;
                    if (value < 0 && previous == Previous::Operand) {
                        negativeAfterOperand = true;
                        value = -value;
                    }
                }
            }
        }
        if (negativeAfterOperand)
            takeOperator(OpSubtract);
        else if (previous == Previous::Operand)
            return fail(SyntaxError, tokenAt);
        takeOperand(kind, value);
        previous = Previous::Operand;
        previousOperator = -1;
        lastWasOperator = false;
    }

    if (tokens == 0) {
        refusedAt = 0;
        return NoValueSpecified;
    }
    if (lastWasOperator)
        return fail(MissingOperand, lastAt);
    const OperatorInfo* firstOp = FindOperator(operators[0] & 0xFF);
    if (firstWasOperator && !(firstOp && firstOp->prefix))
        return fail(MissingOperand, lastAt);
    if (operatorsTaken > kOperatorSlots)
        return fail(TooManyOperations, lastAt);
    if (operands == operatorsTaken + 1 && notTookSlot)
        return fail(SyntaxError, lastAt);
    for (int i = operands; i < kSlots; ++i) {
        operandKinds[size_t(i)] = NoOperand;
        operandValues[size_t(i)] = 0.0;
    }
    for (int i = operatorsTaken; i < kSlots; ++i)
        operators[size_t(i)] = OpNull;
    return ParseOk;
}

bool CEquation::Check(QString& expression, const CEquationDoc& doc, QString* message, int* code)
{
    auto result = [&](int c, const QString& m, bool ok) {
        if (code)
            *code = c;
        if (message)
            *message = m;
        return ok;
    };
    refusedAt = -1;
    if (IsComment()) {
        // The file keeps comments as 8-bit text: a character it cannot hold is refused.
        if (!FitsLatin1(expression))
            return result(UnrecognizedEntry, ErrorMessage(UnrecognizedEntry), false);
        text = CommentLine(expression).text;
        return result(ParseOk, text, true);
    }
    SeparateTokens(expression);
    while (expression.endsWith(QLatin1Char(' ')))
        expression.chop(1);
    const int parsed = ParseLine(expression, doc);
    if (parsed != ParseOk)
        return result(parsed, ErrorMessage(parsed), false);
    if (!IsTemporaryTarget() && operators[3] != OpNull)
        return result(TooManyOperations, ErrorMessage(TooManyOperations), false);
    if (targetKind >= TempBool && targetKind <= UserFloat && (targetNumber < 1 || targetNumber > kMaxTargetNumber))
        return result(IndexOutOfRange,
                      QStringLiteral("%1 (Max range for %2 is %3)")
                          .arg(ErrorMessage(IndexOutOfRange), QString::fromLatin1(TargetName(targetKind)))
                          .arg(kMaxTargetNumber),
                      false);
    if (targetKind == UserAlarm) {
        const QString expanded = ExpandExpression(ExpressionText());
        static const QRegularExpression kLeadingNumber(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
        const QRegularExpressionMatch m = kLeadingNumber.match(expanded);
        if (m.hasMatch() && m.captured(0).toDouble() > 5.0)
            return result(IndexOutOfRange, ErrorMessage(IndexOutOfRange) + QStringLiteral(" (User Alarms 1-5 only)"),
                          false);
    }
    if (targetKind < 0 || targetKind >= kTargetCount)
        return result(UnrecognizedEntry, ErrorMessage(UnrecognizedEntry), false);
    text = LineText();
    return result(ParseOk, text, true);
}

bool CEquation::FitsLatin1(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

QString CEquation::DisplayText(const CEquationDoc& doc) const
{
    CEquation copy = *this;
    QString expression = ExpressionText();
    QString message;
    return copy.Check(expression, doc, &message) ? message : QStringLiteral("?");
}
