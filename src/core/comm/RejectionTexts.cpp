// The four tables of rejection texts, in one place. A number picks its table by range
// (compared unsigned, so negative numbers fall outside every table).
#include "RejectionTexts.h"

#include <iterator>

namespace {

// Index i holds the text of rejection number i, so 4 is "Flow Active". Only 0..39 are covered.
const char* const kNoxx[] = {
    "Invalid Command", "In Program Mode", "PendraLux Released", "Value out of Range", "Flow Active",
    "No Transaction Ever Done", "Operation Not Allowed", "Wrong Control Mode", "Transaction In Progress",
    "Alarm Condition", "Storage Full", "Operation Out of Sequence", "Power Failed During Transaction",
    "Comm Authorized", "Program Code Not Used", "Keypad/Display in Use", "Ticket Not In Printer",
    "No Keypad Data Pending", "No Transaction In Progress", "Option Not Installed", "Start after Stop Delay",
    "Permissive Delay Active", "Print Request Pending", "No Meter Enabled", "Must be in Program Mode",
    "Ticket Alarm During Transaction", "Volume Type Not Selected", "Exactly 1 Recipe Must be Enabled",
    "Batch Limit Reached", "Checking Entries", "Product/Recipe/Additive Not Assigned",
    "Invalid for Current Configuration", "No Key Ever Pressed", "Maximum active arms exceeded",
    "Transaction Not Standby", "Swing Arm out of Position", "Card-In Required", "Data Not Available",
    "Multiple Additives Enabled On Meter", "No Current Batch On This Arm",
};

// Numbers 90..99; for example, 95 gives "Security Access Not Available".
const char* const kNo9x[] = {
    "Minicomputer Protocol Required", "Buffer Allocation Failure", "Keypad Locked", "Data Recall Failure",
    "Not in Program Mode", "Security Access Not Available", "Undefined Error", "Undefined Error",
    "Undefined Error", "Internal Error",
};

// Numbers from 0x8000 up; for example, 0x8005 (32773) gives "Data too large for Target Buffer".
const char* const kCritical[] = {
    "Empty Configuration", "Block Not Found", "Bad Message Format", "Block Out of Sequence",
    "Invalid Flash Data", "Data too large for Target Buffer", "Bad CRC", "No Configuration Available",
    "Download Already in Progress", "Bad Database Identifier", "In Program Mode", "PendraLux Released",
    "Value Out of Range", "Flow Active", "No Transaction Ever Done", "Operation Not Allowed",
    "Wrong Control Mode", "Transaction in Progress", "Alarm Active", "Storage Full",
    "Operation Out of Sequence", "Power Failed During Transaction", "PendraLux Authorized",
    "Program Code Not Used", "Display/Keypad in Remote Control", "No Keypad data pending",
    "No Transaction in Progress", "Option Not Installed", "Start after Stop Delay", "Permissive Delay Active",
    "Print Request Pending", "No Meter Enabled", "Must be in Program Mode", "Ticket Alarm During Transaction",
    "Volume Type Not Selected", "Exactly 1 Recipe Must be Enabled", "Batch Limit Reached", "Checking Entries",
    "Product/Recipe/Additive Not Assigned", "Minicomputer Protocol Required", "Buffer Allocation Error",
    "Keypad Locked", "Data Recall Failed", "Internal Error", "Transmit Reply", "Unknown Error", "Unused Batch",
};

// Numbers 0xC000..0xC006.
const char* const kFatal[] = {
    "Internal Flash Error", "Flash Has Overrun", "Internal Buffer Error", "Buffer Allocation Error",
    "Buffer Overrun", "Flash Erase Error", "Flash Write Error",
};

// This pins each table's length, so adding or dropping a text stops the build until the ranges are
// rechecked. Numbers 40..89 fall between NOxx and NO9x and have no text.
static_assert(std::size(kNoxx) == 40 && std::size(kNo9x) == 10 && std::size(kCritical) == 47 && std::size(kFatal) == 7);

// One numbered range: the number first maps to texts[0], and count texts follow.
struct RejectionTable {
    uint32_t first;
    const char* const* texts;
    uint32_t count;
};

// From the highest range down, as the ranges nest: fatal from 0xC000, critical from 0x8000,
// NO9x from 90, NOxx from 0.
const RejectionTable kTables[] = {
    {0xC000, kFatal, uint32_t(std::size(kFatal))},
    {0x8000, kCritical, uint32_t(std::size(kCritical))},
    {90, kNo9x, uint32_t(std::size(kNo9x))},
    {0, kNoxx, uint32_t(std::size(kNoxx))},
};

} // namespace

QString RejectionTextFor(int32_t number)
{
    // The unsigned cast turns -1 into 0xFFFFFFFF, which reaches the fatal range's start and lies
    // far past its seven texts.
    const uint32_t n = uint32_t(number);
    for (const RejectionTable& t : kTables) {
        // Only the first table whose start the number reaches is tried. For example, 50 reaches
        // NOxx (start 0) but lies past its 40 texts, so the loop breaks instead of looking
        // further.
        if (n >= t.first) {
            if (n - t.first < t.count)
                return QString::fromLatin1(t.texts[n - t.first]);
            break;
        }
    }
    // An unknown number keeps its signed value in the text, as in "Unknown rejection -1".
    return QStringLiteral("Unknown rejection %1").arg(number);
}

// 4 gives "NO04 - Flow Active". A number of three or more digits prints in full, so 0x8000 gives
// "NO32768 - Empty Configuration".
QString FormatRejection(int32_t number)
{
    // Two digits at least, as "NO%02.2d" gives (the 0 flag adds nothing to a precision).
    return QString::asprintf("NO%.2d - ", number) + RejectionTextFor(number);
}
