// The connection state texts (see ConnectionStateText.h).
#include "ConnectionStateText.h"

#include <iterator>

namespace {

const char* const kStateTexts[] = {
    " ? Comm ", " Offline  ", " *READ ONLY* ", " *ONLINE/ARM* ", " *ONLINE* ",
};

const char* const kStateWords[] = {"no-link", "offline", "read-only", "online-arm", "online"};
// Both tables are indexed by the same state value, so this keeps them the same length and stops a
// state from having a text but no word.
static_assert(std::size(kStateWords) == std::size(kStateTexts));

} // namespace

QString ConnectionStateText(int state)
{
    // Any state outside 0 to 4, such as -1 (none yet) or 5, gets an empty text instead of reading
    // past the table.
    if (state < 0 || state >= int(std::size(kStateTexts)))
        return QString();
    return QString::fromLatin1(kStateTexts[state]);
}

QString ConnectionStateWord(int state)
{
    // Out-of-range states, -1 included, give "none" rather than an empty word.
    if (state < 0 || state >= int(std::size(kStateWords)))
        return QStringLiteral("none");
    return QString::fromLatin1(kStateWords[state]);
}
