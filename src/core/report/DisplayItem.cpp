// Display item: copying and the font texts (see DisplayItem.h).
#include "DisplayItem.h"

#include <array>

namespace {

// Indexed by font number. The blanks pad the two shorter names to the 17 characters of the first,
// and FontText returns them as stored.
const std::array<const char*, DisplayItem::kFontCount> kFontTexts = {
    "System Font (6x8)",
    "Impact (18 pt)   ",
    "VGI Bold (8x10)  ",
};

} // namespace

std::unique_ptr<ReportItem> DisplayItem::CopyAt(int line, int column) const
{
    return std::make_unique<DisplayItem>(*this, line, column);
}

QString DisplayItem::FontText(int font)
{
    // A font outside 0..2, such as -1 or 3 read from a file, gives an empty text instead of
    // indexing past the table.
    return font >= 0 && font < kFontCount ? QString::fromLatin1(kFontTexts[size_t(font)]) : QString();
}

QStringList DisplayItem::FontTexts()
{
    QStringList texts;
    for (const char* text : kFontTexts)
        texts << QString::fromLatin1(text);
    return texts;
}
