// Checks of the parameter edit dialogs (see EditChecks.h).
#include "EditChecks.h"

#include "ValueFormat.h"

#include <QRegularExpression>

#include <cmath>

namespace {

bool InRange(const ParamDef& def, float value)
{
    // NaN and infinities fail here as well: a comparison with NaN is false.
    return value >= def.minimum && value <= def.maximum;
}

// The value that StoreValue will keep for this text, for the integer types.
std::optional<double> StoredInteger(const ParamDef& def, const QString& text)
{
    switch (def.Type()) {
    case 1: case 6: case 9: return static_cast<double>(static_cast<uint32_t>(LeadingInt(text)) & 0xFFu);
    case 2: case 7: return static_cast<double>(static_cast<uint32_t>(LeadingInt(text)) & 0xFFFFu);
    case 3: return static_cast<double>(LeadingInt(text));
    case 8: return static_cast<double>(LeadingUnsigned(text));
    default: return std::nullopt;
    }
}

} // namespace

QString TextLengthMessage(const ParamDef& def)
{
    return QStringLiteral("Enter no more than %1 characters.").arg(static_cast<int>(def.maximum));
}

QString TimeTextMessage()
{
    return QStringLiteral("Must be valid time string of form HH:MMT where T=A (AM), P (PM) or M (Military)");
}

QString TextCharactersMessage()
{
    return QStringLiteral("Enter no line breaks, tabs, control characters or '*'.");
}

QString NumberRangeMessage(const ParamDef& def)
{
    return QStringLiteral("Enter a number between %1 and %2.")
        .arg(FormatSignificant(def.minimum, 6), FormatSignificant(def.maximum, 6));
}

bool IsTimeOfDayCode(const ParamDef& def)
{
    return def.IsProgramCode() && def.Type() == 0 && def.ProgramCodeNumber() == 733;
}

std::optional<QString> CheckTextLength(const ParamDef& def, const QString& text)
{
    if (text.size() > static_cast<qsizetype>(def.maximum))
        return TextLengthMessage(def);
    return std::nullopt;
}

std::optional<QString> CheckTextCharacters(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The device's replies end at CR or LF, separate fields with blanks and tabs and use
        // '*' as a marker, so such a character would cut or empty the value on the device.
        if (u < 0x20 || u == 0x7F || u == u'*')
            return TextCharactersMessage();
        if (u > 0xFF)
            return QStringLiteral("'%1' is not a character the device can hold (Latin-1 only).").arg(c);
    }
    return std::nullopt;
}

std::optional<QString> CheckNumberRange(const ParamDef& def, const QString& text)
{
    const bool real = def.Type() == 4 || def.Type() == 5;
    QString typed = text;
    if (real) {
        const qsizetype comma = typed.indexOf(QLatin1Char(','));
        if (comma >= 0)
            typed[comma] = QLatin1Char('.');
    }
    const double number = LeadingReal(typed);
    if (!InRange(def, ToSingle(number)))
        return NumberRangeMessage(def);
    // A minus sign in a range that starts at zero cannot be stored as typed ("-0" would be 0).
    if (std::signbit(number) && def.minimum >= 0)
        return NumberRangeMessage(def);
    if (const std::optional<double> stored = StoredInteger(def, text)) {
        if (!InRange(def, static_cast<float>(*stored)))
            return NumberRangeMessage(def);
        // The whole number read must be the one stored: "0x10" reads as 16 but stores 0, and
        // 4294967296 or 256 would be clamped or cut to what the type holds. Decimals are
        // dropped as always ("2.7" stores 2).
        if (std::trunc(number) != *stored)
            return NumberRangeMessage(def);
    }
    return std::nullopt;
}

std::optional<QString> CheckOptionNumber(const ParamDef& def, int n)
{
    if (!InRange(def, static_cast<float>(n)))
        return NumberRangeMessage(def);
    return std::nullopt;
}

std::optional<QString> CheckGeneralEdit(const ParamDef& def, QString& text)
{
    if (def.Type() == 0) {
        if (std::optional<QString> message = CheckTextLength(def, text))
            return message;
        if (std::optional<QString> message = CheckTextCharacters(text))
            return message;
        if (IsTimeOfDayCode(def) && !CheckTimeText(text))
            return TimeTextMessage();
        return std::nullopt;
    }
    return CheckNumberRange(def, text);
}

bool IsWholeNumberText(const ParamDef& def, const QString& text)
{
    static const QRegularExpression kInteger(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    static const QRegularExpression kReal(
        QStringLiteral("^\\s*[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)([eE][+-]?[0-9]+)?\\s*$"));
    if (IsIntegralType(def.Type()))
        return kInteger.match(text).hasMatch();
    if (def.Type() == 4 || def.Type() == 5)
        return kReal.match(text).hasMatch();
    return def.Type() == 0;
}

QString NotANumberMessage(const ParamDef& def, const QString& text)
{
    return QStringLiteral("'%1' is not a number. %2").arg(text, NumberRangeMessage(def));
}

std::optional<int> ParseOptionChoice(const ParamDef& def, const QString& text)
{
    const QStringList choices = OptionChoices(def);
    const QString typed = text.simplified();
    bool isNumber = false;
    const int n = typed.toInt(&isNumber);
    if (isNumber)
        return n >= 0 && n < choices.size() ? std::optional<int>(n) : std::nullopt;
    std::optional<int> found;
    for (int i = 0; i < choices.size(); ++i) {
        const QString optionText = OptionText(def, i).simplified();
        // "1 Yes" as typed from the list, with or without the list's leading zeros.
        const QString shown = QString::number(i) + QLatin1Char(' ') + optionText;
        const bool match = typed.compare(optionText, Qt::CaseInsensitive) == 0
            || typed.compare(shown, Qt::CaseInsensitive) == 0
            || typed.compare(choices[i].simplified(), Qt::CaseInsensitive) == 0;
        if (!match)
            continue;
        if (found)
            return std::nullopt; // two options share the text: only the number can tell
        found = i;
    }
    return found;
}
