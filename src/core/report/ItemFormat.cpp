// Format check, default format and safe application of item formats (see ItemFormat.h).
#include "ItemFormat.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// Indexed by error code; entry 0 unused.
const std::array<const char*, 8> kFormatMessages = {
    "",
    "Invalid frame (percent char missing or duplicated).",
    "Format string exceeds maximum length.",
    "Missing or invalid type specifier",
    "Missing required modifier.(ld for Long Integer?).",
    "Type specifier does not match item data type",
    "Illegal flag character - must be <SPACE>,+, or -",
    "Entered width/precision value out of range.",
};

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsSizeModifier(char c)
{
    // These are the length modifiers the format check recognises. Parsing skips them, and the
    // rebuilt conversion supplies its own.
    return c == 'F' || c == 'L' || c == 'N' || c == 'h' || c == 'l';
}

bool IsIntegerConversion(char c)
{
    return c == 'd' || c == 'i' || c == 'o' || c == 'u' || c == 'x' || c == 'X';
}

bool IsFloatConversion(char c)
{
    return c == 'f' || c == 'e' || c == 'E' || c == 'g' || c == 'G';
}

// The C library's atoi over a bounded part of a text, without overflow.
long BoundedAtoi(const QByteArray& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        value = std::min<long>(value * 10 + (text[i] - '0'), 1000000);
    return negative ? -value : value;
}

// One conversion: the text around it and its parsed parts.
struct ItemConversion {
    QByteArray prefix;
    QByteArray flags;
    int width = -1;
    int precision = -1;
    char conversion = 0;
    QByteArray suffix;
};

// Splits a format with exactly one conversion; false for anything else (no '%', a second
// '%', '*', missing conversion letter).
bool ParseItemConversion(const QByteArray& format, ItemConversion& out)
{
    const qsizetype percent = format.indexOf('%');
    // A format is refused when it has no '%' or a second one, or when it contains '*' anywhere,
    // since '*' would make printf take an extra argument.
    if (percent < 0 || format.indexOf('%', percent + 1) >= 0 || format.contains('*'))
        return false;
    out.prefix = format.left(percent);
    qsizetype i = percent + 1;
    while (i < format.size() && QByteArrayView("-+ #0").contains(format[i]))
        out.flags.append(format[i++]);
    auto number = [&format, &i]() {
        int value = -1;
        while (i < format.size() && IsDigit(format[i])) {
            // An absent number stays -1 so it can be told apart from an explicit 0. The cap of
            // 100000 stops overflow on long digit runs.
            value = std::min((value < 0 ? 0 : value) * 10 + (format[i] - '0'), 100000);
            ++i;
        }
        return value;
    };
    out.width = number();
    if (i < format.size() && format[i] == '.') {
        ++i;
        // A '.' with no digits means precision 0, as in printf, so "%.f" parses with precision 0.
        out.precision = std::max(number(), 0);
    }
    while (i < format.size() && IsSizeModifier(format[i]))
        ++i;
    // The conversion is taken as the byte after the skipped modifiers, whatever it is; callers
    // check it against the conversions they support.
    if (i >= format.size())
        return false;
    out.conversion = format[i];
    out.suffix = format.mid(i + 1);
    return true;
}

QByteArray RebuiltConversion(const ItemConversion& c, const char* lengthModifier)
{
    QByteArray rebuilt = "%" + c.flags;
    if (c.width >= 0)
        rebuilt += QByteArray::number(std::min(c.width, kMaxItemFormatWidth));
    if (c.precision >= 0)
        rebuilt += "." + QByteArray::number(std::min(c.precision, kMaxItemFormatWidth));
    // The caller chooses the length modifier to match the argument it passes, for example "ll" for
    // long long, and the user's own modifier is dropped.
    return rebuilt + lengthModifier + c.conversion;
}

QString Assemble(const ItemConversion& c, const char* formatted)
{
    return QString::fromLatin1(c.prefix + QByteArray(formatted) + c.suffix);
}

} // namespace

int ValidateItemFormat(int registerType, const QString& format)
{
    const QByteArray f = format.toLatin1();
    const qsizetype percent = f.indexOf('%');
    // The checks run in this order, so the first failure decides the code: "%%d" gives 1 before
    // its length is checked.
    if (percent < 0 || f.indexOf('%', percent + 1) >= 0 || f.contains('*'))
        return 1;
    if (f.size() > kMaxItemFormatLength)
        return 2;
    qsizetype letter = percent + 1;
    while (letter < f.size() && !IsAsciiLetter(f[letter]))
        ++letter;
    if (letter >= f.size())
        return 3;
    const bool hasModifier = IsSizeModifier(f[letter]);
    // With a modifier, the conversion is the byte after it; "%5ld" gives 'd' with a modifier, and
    // "%5l" at the end gives '\0'.
    const char conversion = hasModifier ? (letter + 1 < f.size() ? f[letter + 1] : '\0') : f[letter];
    const char first = f[percent + 1];
    // The byte after '%' must be a digit, a flag or the conversion letter itself. '0' passes as a
    // digit, but "%.2f" gives 6 because '.' is none of these.
    if (!(IsDigit(first) || first == ' ' || first == '+' || first == '-' || first == '#' || percent + 1 == letter))
        return 6;
    const qsizetype dot = f.indexOf('.', percent + 1);
    const bool hasDot = dot >= 0 && dot < letter;
    // Width is read from the text between '%' and the dot or letter, so a leading '-' or '+' flag
    // counts as a sign: "%-12.3f" gives -12. Only values above 80 give code 7.
    const long width = BoundedAtoi(f.mid(percent + 1, (hasDot ? dot : letter) - percent - 1));
    const long precision = hasDot ? BoundedAtoi(f.mid(dot + 1, letter - dot - 1)) : 0;
    if (width > kMaxItemFormatWidth || precision > kMaxItemFormatWidth)
        return 7;
    if (registerType > 9)
        return 0;
    // Type 0 is text and accepts only 's'; types above 9 accept anything that got this far.
    if (registerType == 0)
        return conversion == 's' ? 0 : 5;
    const bool acceptsChar = registerType == 1 || registerType == 6 || registerType == 9;
    if (conversion == 'c' && acceptsChar)
        return 0;
    if (IsIntegerConversion(conversion) && registerType != 4 && registerType != 5) {
        // Types 3 and 8 need the 'l' modifier, so "%5d" gives 4 and "%5ld" gives 0. Types 4 and 5
        // take only floating conversions.
        if ((registerType == 3 || registerType == 8) && !(hasModifier && f[letter] == 'l'))
            return 4;
        return 0;
    }
    if (IsFloatConversion(conversion) && (registerType == 4 || registerType == 5))
        return 0;
    return 5;
}

QString ItemFormatErrorMessage(int code)
{
    // A code outside 1..7 gives the prefix followed by empty text.
    const char* text = code > 0 && code < int(kFormatMessages.size()) ? kFormatMessages[size_t(code)] : "";
    return QStringLiteral("Invalid Format String - %1").arg(QString::fromLatin1(text));
}

QString MakeDefaultFormat(const ParamDef& def)
{
    const QString own = QString::fromLatin1(def.format ? def.format : "");
    const qsizetype firstStar = own.indexOf(QLatin1Char('*'));
    if (firstStar < 0)
        return own;
    const qsizetype lastStar = own.lastIndexOf(QLatin1Char('*'));
    // Everything from the first '*' to the last is replaced, so "%*.*f" with width 8 and precision
    // 2 becomes "%8.2f". A null format gives an empty text.
    return own.left(firstStar) + QStringLiteral("%1.%2").arg(def.width).arg(def.precision) + own.mid(lastStar + 1);
}

QString ApplyItemFormat(const QString& format, const QString& text)
{
    ItemConversion c;
    // Only 's' takes a text; any other conversion returns the format unchanged.
    if (!ParseItemConversion(format.toLatin1(), c) || c.conversion != 's')
        return format;
    char buffer[512];
    const QByteArray arg = text.toLatin1();
    // snprintf never writes more than the buffer, so a text longer than 511 bytes is cut off.
    std::snprintf(buffer, sizeof buffer, RebuiltConversion(c, "").constData(), arg.constData());
    return Assemble(c, buffer);
}

QString ApplyItemFormat(const QString& format, double value)
{
    ItemConversion c;
    if (!ParseItemConversion(format.toLatin1(), c))
        return format;
    char buffer[512];
    if (IsFloatConversion(c.conversion)) {
        std::snprintf(buffer, sizeof buffer, RebuiltConversion(c, "").constData(), value);
    } else if (IsIntegerConversion(c.conversion) || c.conversion == 'c') {
        // Saturate like a conversion to a 32-bit integer would not: keep the text sane.
        const double limit = double(std::numeric_limits<long long>::max() / 2);
        // NaN and infinities become 0, and other values are cut toward zero within half the long
        // long range, so 3.7 with "%d" prints "3".
        const long long n = std::isfinite(value) ? static_cast<long long>(std::clamp(value, -limit, limit)) : 0;
        // 'c' receives the low byte as an int, so 321 prints as 'A' and -1 prints byte 255.
        if (c.conversion == 'c')
            std::snprintf(buffer, sizeof buffer, RebuiltConversion(c, "").constData(), int(n & 0xFF));
        else
            std::snprintf(buffer, sizeof buffer, RebuiltConversion(c, "ll").constData(), n);
    } else {
        // Conversions such as 's' or 'p' get no numeric argument, so the format is returned
        // unchanged.
        return format;
    }
    return Assemble(c, buffer);
}

QString SampleItemValue(const QString& format, double value, int fallbackWidth)
{
    const QString sample = ApplyItemFormat(format, value);
    ItemConversion c;
    if (!ParseItemConversion(format.toLatin1(), c) || !IsFloatConversion(c.conversion))
        return sample;
    // The field width is counted without the prefix and suffix, which are subtracted from the
    // sample's length because Latin-1 maps one byte to one character.
    const int field = c.width > 0 ? std::min(c.width, kMaxItemFormatWidth) : fallbackWidth;
    const qsizetype around = c.prefix.size() + c.suffix.size();
    if (field <= 0 || sample.size() - around <= field)
        return sample;
    // 9.99..., 99.99..., as long as the conversion stays inside its field.
    const int decimals = c.precision >= 0 ? std::min(c.precision, kMaxItemFormatWidth) : 6;
    QString best;
    for (int digits = 1; digits <= field; ++digits) {
        // These are the nines with the format's decimals. For "%8.2f" the loop tries 9.99, then
        // 99.99 and so on; 99999.99 fits the 8 characters, and 999999.99 ends the loop.
        const double nines = std::pow(10.0, digits) - std::pow(10.0, -decimals);
        const QString text = ApplyItemFormat(format, nines);
        if (text.size() - around > field)
            break;
        best = text;
    }
    // When even 9 with its decimals is wider than the field, the plain sample is kept.
    return best.isEmpty() ? sample : best;
}
