// Export value texts that store back to the same bytes (see ExchangeValue.h).
#include "ExchangeValue.h"

#include "ValueFormat.h"
#include "ValueType.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// True when storing text into a copy of the image leaves the value's bytes as they are.
bool StoresBack(const DBParam& p, const ConfigImage& image, const QString& text)
{
    // The trial store runs on a copy, so the caller's image is never touched; a refusal from
    // StoreValue counts as not storing back.
    ConfigImage scratch = image;
    if (!StoreValue(scratch, p, text))
        return false;
    const std::span<const uint8_t> before = image.LocateValue(p);
    const std::span<const uint8_t> after = scratch.LocateValue(p);
    // Only the leading bytes that NumericSize gives for the type are compared, and never more than
    // the located span holds.
    const size_t n = std::min<size_t>(before.size(), static_cast<size_t>(NumericSize(p.def->Type())));
    return std::equal(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(n), after.begin());
}

} // namespace

QString ExchangeValue::Text(const DBParam& p, const ConfigImage& image)
{
    if (!p.def)
        return {};
    const int type = p.def->Type();
    const std::span<const uint8_t> value = image.LocateValue(p);
    if (type == static_cast<int>(ValueType::Text)) {
        size_t capacity = value.size();
        // A positive storage size caps the characters read below the span's size; zero or less
        // leaves the span's size as the bound.
        if (p.def->storage > 0)
            capacity = std::min<size_t>(capacity, static_cast<size_t>(p.def->storage));
        size_t length = 0;
        // Reading stops at the first zero byte or at the cap, so a text that fills its whole
        // capacity has no terminator and still ends there.
        while (length < capacity && value[length] != 0)
            ++length;
        return QString::fromLatin1(reinterpret_cast<const char*>(value.data()), static_cast<qsizetype>(length));
    }
    // The list's own text wins whenever it stores back unchanged.
    const QString shown = FormatValue(p, image).trimmed();
    if (StoresBack(p, image, shown))
        return shown;
    // Otherwise the bits are read as little-endian: 9 significant digits are enough for any float
    // to round-trip, and 17 for any double.
    if (type == static_cast<int>(ValueType::Float) && value.size() >= 4) {
        const float v = std::bit_cast<float>(qFromLittleEndian<uint32_t>(value.data()));
        return FormatSignificant(v, 9);
    }
    if (type == static_cast<int>(ValueType::Double) && value.size() >= 8) {
        const double v = std::bit_cast<double>(qFromLittleEndian<uint64_t>(value.data()));
        return FormatSignificant(v, 17);
    }
    // Other types, or a span too short to decode, keep the list's text even though it did not
    // store back.
    return shown;
}
