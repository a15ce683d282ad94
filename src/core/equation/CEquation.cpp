// An equation line: its texts, its clipboard block and its file record (see CEquation.h).
// The line language is in CEquationParse.cpp, the image record in CEquationCompile.cpp.
#include "CEquation.h"

#include "EquationBytes.h"

#include "Directory.h"
#include "RegisterTable.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Equation;

namespace {

// A slot value as an integer; values that no integer holds count as 0.
int64_t SlotInteger(double value)
{
    // Below 9.0e15, which is under 2^53, every integral double is exact; larger, infinite or NaN
    // values give 0. The cast truncates toward zero, so 2.9 gives 2 and -2.9 gives -2.
    if (!std::isfinite(value) || std::fabs(value) > 9.0e15)
        return 0;
    return static_cast<int64_t>(value);
}

// "%G" of a float constant, unless that text loses the single-precision value the device
// gets or carries an exponent (which the tokenizer would split): then the shortest plain
// decimal text of that single-precision value, so a line edited again keeps its value.
QString FloatText(double value)
{
    const QString g = QString::asprintf("%G", value);
    if (!std::isfinite(value))
        return g;
    bool ok = false;
    const double back = g.toDouble(&ok);
    // "%G" is kept only when it has no exponent and reads back to the same float: 0.1 gives "0.1".
    if (ok && !g.contains(QLatin1Char('E')) && static_cast<float>(back) == static_cast<float>(value))
        return g;
    char buffer[96];
    // This gives the shortest fixed text that round-trips the float: 1e-5, whose "%G" is "1E-05",
    // becomes "0.00001", and 1234567, whose "%G" is "1.23457E+06", becomes "1234567".
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value), std::chars_format::fixed);
    if (r.ec != std::errc())
        return g;
    return QString::fromLatin1(buffer, int(r.ptr - buffer));
}

// Texts of lines on the clipboard, found by the reference their block carries. Only the most
// recent copies are kept; a block from another program names none of them.
class ClipboardTexts {
public:
    static ClipboardTexts& Instance()
    {
        static ClipboardTexts texts;
        return texts;
    }
    // Serials count up, and storing serial n drops n-64, so at most 64 texts stay: after serial
    // 70, serials 1 to 6 are gone. For the first 64 serials the subtraction wraps to a serial that
    // is not held, and nothing is removed.
    uint32_t Keep(const QString& text)
    {
        QMutexLocker lock(&m_mutex);
        const uint32_t serial = ++m_serial;
        m_texts.insert(serial, text);
        m_texts.remove(serial - kKept);
        return serial;
    }
    std::optional<QString> Find(uint32_t serial)
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_texts.constFind(serial);
        if (it == m_texts.constEnd())
            return std::nullopt;
        return *it;
    }

private:
    static constexpr uint32_t kKept = 64;
    QMutex m_mutex;
    uint32_t m_serial = 0;
    QHash<uint32_t, QString> m_texts;
};

// The process id tags each block, so a block pasted from another process never looks up this
// process's table.
uint32_t ProcessTag()
{
    return static_cast<uint32_t>(QCoreApplication::applicationPid());
}

// The block begins with an 8-byte head: a 32-bit target kind, a 16-bit number and 2 zero bytes. It
// then holds the operand values, kinds and operators by slot, then disabled, the process tag and
// the text serial; the static_assert ties this layout to kClipboardSize.
constexpr int kClipValues = 8;
constexpr int kClipKinds = kClipValues + 8 * kSlots;
constexpr int kClipOperators = kClipKinds + 4 * kSlots;
constexpr int kClipDisabled = kClipOperators + 4 * kSlots;
constexpr int kClipProcess = kClipDisabled + 4;
constexpr int kClipSerial = kClipProcess + 4;
static_assert(kClipSerial + 4 == CEquation::kClipboardSize);

} // namespace

CEquation CEquation::NewLine()
{
    CEquation line;
    line.targetNumber = 1;
    line.operandKinds[0] = ByteConstant;
    line.text = QStringLiteral("TEMPBOOL1 = 0");
    return line;
}

CEquation CEquation::CommentLine(const QString& comment)
{
    CEquation line;
    line.targetKind = Comment;
    line.targetNumber = 1;
    // The prefix is added only when missing, so passing a prefixed text does not double it.
    line.text = comment.startsWith(QLatin1String(kCommentPrefix)) ? comment : QLatin1String(kCommentPrefix) + comment;
    return line;
}

int CEquation::OperandCount() const
{
    int n = kSlots;
    // Only trailing NoOperand slots are dropped; an empty slot before a used one still counts.
    while (n > 0 && operandKinds[size_t(n - 1)] == NoOperand)
        --n;
    return n;
}

int CEquation::OperatorCount() const
{
    int n = kOperatorSlots;
    while (n > 0 && operators[size_t(n - 1)] == OpNull)
        --n;
    return n;
}

QString CEquation::OperandText(int slot) const
{
    if (slot < 0 || slot >= kSlots)
        return QString();
    const double value = operandValues[size_t(slot)];
    const int64_t n = SlotInteger(value);
    switch (operandKinds[size_t(slot)]) {
    case Keyword:
        return QString::fromLatin1(KeywordName(int(n)));
    case ByteConstant:
        return QString::number(n);
    case FloatConstant:
        return FloatText(value);
    case Register:
        // A register prints as "@" with 8 zero-padded digits, so 42 gives "@00000042", and a
        // negative value gives 0; ExpandExpression parses these digits back.
        return QString::asprintf("@%08llu", static_cast<unsigned long long>(n < 0 ? 0 : n));
    case NamedRegister:
        // The value packs the target kind in n/256 and the number in n%256: 515 gives
        // TargetName(2) followed by "3".
        return QString::fromLatin1(TargetName(int(n / 256))) + QString::number(n % 256);
    case TempBoolOperand:
        return QStringLiteral("TEMPBOOL") + QString::number(n);
    case TempFloatOperand:
        return QStringLiteral("TEMPFLOAT") + QString::number(n);
    default:
        return QString();
    }
}

QString CEquation::ExpressionText() const
{
    if (IsComment())
        return text.startsWith(QLatin1String(kCommentPrefix)) ? text.mid(3) : text;
    QStringList pieces;
    auto add = [&pieces](const QString& piece) {
        if (!piece.isEmpty())
            pieces << piece;
    };
    if (operators[0] == OpNull)
        return OperandText(0);
    int operand = 0;
    // The first operand comes before the first operator unless that operator is a prefix one, and
    // every operator is followed by the next operand. An IF directly followed by a prefix operator
    // takes that operator's name and uses up its slot. An unknown operator ends the text, and so
    // does an assignment operator in the next slot.
    for (int i = 0; i < kOperatorSlots && operators[size_t(i)] != OpNull; ++i) {
        const int slot = operators[size_t(i)];
        const OperatorInfo* op = FindOperator(slot & 0xFF);
        if (!op)
            break;
        if (i == 0 && !op->prefix)
            add(OperandText(operand++));
        add(QString::fromLatin1(op->name) + ((slot & kNegated) ? QStringLiteral(" NOT") : QString()));
        if ((slot & 0xFF) == OpIf && i + 1 < kOperatorSlots) {
            const OperatorInfo* next = FindOperator(operators[size_t(i + 1)] & 0xFF);
            if (next && next->prefix && operators[size_t(i + 1)] != OpNull) {
                add(QString::fromLatin1(next->name));
                ++i;
            }
        }
        add(OperandText(operand++));
        if (i + 1 < kOperatorSlots && (operators[size_t(i + 1)] & 0xFF) == OpAssign)
            break;
    }
    return pieces.join(QLatin1Char(' '));
}

QString CEquation::ExpandExpression(const QString& expression)
{
    const QStringList tokens = expression.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (tokens.isEmpty())
        return QStringLiteral("0");
    QStringList out;
    for (const QString& token : tokens) {
        if (!token.startsWith(QLatin1Char('@'))) {
            out << token.toUpper();
            continue;
        }
        bool ok = false;
        const uint id = token.mid(1).toUInt(&ok, 10);
        const ParamDef* def = ok ? FindRegister(id) : nullptr;
        if (!def) {
            out << QStringLiteral("???");
            continue;
        }
        const QString title = QString::fromLatin1(DirectoryTitle(def->directory));
        if (def->instanceCount > 0)
            out << QStringLiteral("%1(%2) %3").arg(title).arg(id & 0xFF).arg(def->DisplayName());
        else
            out << title + QLatin1Char(' ') + def->DisplayName();
    }
    return out.join(QLatin1Char(' '));
}

QString CEquation::LineText() const
{
    if (IsComment())
        return text.startsWith(QLatin1String(kCommentPrefix)) ? text : QLatin1String(kCommentPrefix) + text;
    const QString expression = ExpandExpression(ExpressionText());
    const QString name = QString::fromLatin1(TargetName(targetKind));
    // Each target range has its own form: numbered temporaries and user values as "NAME1 = ...",
    // outputs and NotUsed without a number, a user alarm without "=", and timers as "TIMERn"; any
    // other kind gives "?".
    if (targetKind >= TempBool && targetKind <= UserFloat)
        return QStringLiteral("%1%2 = %3").arg(name).arg(targetNumber).arg(expression);
    if ((targetKind >= DigOut1 && targetKind <= DigOut6) || targetKind == NotUsed)
        return name + QStringLiteral(" = ") + expression;
    if (targetKind == UserAlarm)
        return name + QLatin1Char(' ') + expression;
    if (targetKind >= Timer1 && targetKind <= Timer8)
        return QStringLiteral("TIMER%1 = %2").arg(targetNumber).arg(expression);
    return QStringLiteral("?");
}

QString CEquation::ErrorMessage(int code)
{
    return QStringLiteral("Error %1 - %2").arg(code).arg(QString::fromLatin1(ResultText(code)));
}

QByteArray CEquation::ToClipboard() const
{
    QByteArray out;
    out.reserve(kClipboardSize);
    AppendLittle<int32_t>(out, targetKind);
    AppendLittle<int16_t>(out, targetNumber);
    // These two zero bytes pad the head so the operand values start at offset 8.
    AppendLittle<int16_t>(out, 0);
    for (double v : operandValues)
        AppendLittle<double>(out, v);
    for (int32_t k : operandKinds)
        AppendLittle<int32_t>(out, k);
    for (int32_t o : operators)
        AppendLittle<int32_t>(out, o);
    AppendLittle<int32_t>(out, disabled);
    AppendLittle<uint32_t>(out, ProcessTag());
    // The line's text is not stored in the block itself: only the process tag and a serial are
    // written, so the text comes back only in this process and only while the serial is among the
    // 64 most recent.
    AppendLittle<uint32_t>(out, ClipboardTexts::Instance().Keep(text));
    return out;
}

bool CEquation::FromClipboard(const QByteArray& block, CEquation* line)
{
    if (block.size() != kClipboardSize || !line)
        return false;
    const char* p = block.constData();
    CEquation l;
    l.targetKind = ReadLittle<int32_t>(p);
    l.targetNumber = ReadLittle<int16_t>(p + 4);
    // Any field out of range rejects the whole block and leaves *line untouched. An operator may
    // carry only its low byte and the kNegated bit.
    if (l.targetKind < 0 || l.targetKind >= kTargetCount)
        return false;
    for (int i = 0; i < kSlots; ++i) {
        l.operandValues[size_t(i)] = ReadLittle<double>(p + kClipValues + 8 * i);
        l.operandKinds[size_t(i)] = ReadLittle<int32_t>(p + kClipKinds + 4 * i);
        l.operators[size_t(i)] = ReadLittle<int32_t>(p + kClipOperators + 4 * i);
        const int32_t op = l.operators[size_t(i)];
        if (!std::isfinite(l.operandValues[size_t(i)]) || l.operandKinds[size_t(i)] < 0
            || l.operandKinds[size_t(i)] >= kOperandKindCount || op < 0 || (op & ~(0xFF | kNegated)) != 0
            || (op & 0xFF) >= kOperatorCount)
            return false;
    }
    l.disabled = ReadLittle<int32_t>(p + kClipDisabled);
    if (l.disabled != 0 && l.disabled != 1)
        return false;
    l.text.clear();
    // When the block is from another process or its text has been dropped, the text stays empty,
    // and a comment is given just the prefix so that it stays a comment line.
    if (ReadLittle<uint32_t>(p + kClipProcess) == ProcessTag()) {
        if (const auto found = ClipboardTexts::Instance().Find(ReadLittle<uint32_t>(p + kClipSerial)))
            l.text = *found;
    }
    if (l.IsComment() && l.text.isEmpty())
        l.text = QLatin1String(kCommentPrefix);
    *line = l;
    return true;
}

void CEquation::AppendRecord(QByteArray& out) const
{
    AppendLittle<int32_t>(out, targetKind);
    // A comment record is the kind, a length and the Latin-1 characters. A length under 255 takes
    // one byte; up to 65534 it is 0xFF followed by a 16-bit length (300 characters give FF 2C 01);
    // longer texts add 0xFFFF and a 32-bit length.
    if (IsComment()) {
        const QByteArray chars = text.toLatin1();
        const qsizetype n = chars.size();
        if (n < 0xFF) {
            out.append(char(n));
        } else if (n < 0xFFFF) {
            out.append(char(0xFF));
            AppendLittle<uint16_t>(out, uint16_t(n));
        } else {
            out.append(char(0xFF));
            AppendLittle<uint16_t>(out, 0xFFFF);
            AppendLittle<uint32_t>(out, uint32_t(n));
        }
        out.append(chars);
        return;
    }
    // Unlike the clipboard block, there is no padding after the number, and each slot's value,
    // kind and operator are written together.
    AppendLittle<int16_t>(out, targetNumber);
    for (int i = 0; i < kSlots; ++i) {
        AppendLittle<double>(out, operandValues[size_t(i)]);
        AppendLittle<int32_t>(out, operandKinds[size_t(i)]);
        AppendLittle<int32_t>(out, operators[size_t(i)]);
    }
    AppendLittle<int32_t>(out, disabled);
}
