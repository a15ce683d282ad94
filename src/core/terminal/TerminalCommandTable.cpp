// The terminal's command menus (see TerminalCommandTable.h).
#include "TerminalCommandTable.h"

#include <algorithm>
#include <vector>

namespace {

// Joined by literal concatenation, so "EQ" CR is the one string "EQ\r", a prefix that runs at once
// when chosen; the macro is undefined right after the two tables that use it.
#define CR "\r"

// Listed in menu order, not id order (18305 sits among the System Data items, 18804 among
// Transaction Data), because MenuItems hands this array out as it stands while BuildPrefixes sorts
// its own copy; each id plus 1000 is a prefix id, and only the DY item has a separator before it.
constexpr TerminalMenuItem kItems[] = {
    {18101, "Status", "EQ - Status Bitmap (F4)", "EQ" CR, "Returns the state of condition flags in the Corvantix as a bit field.", false},
    {18102, "Status", "EA - Alarm Bitmap", "EA ", "Returns alarm states in a bit field format (EA dd) where dd=directory)", false},
    {18103, "Status", "RS - Status Codes", "RS" CR, "Returns condition flags in a text string consisting of two-character mnemonic codes.", false},
    {18104, "Status", "RA - Alarm Codes", "RA ", "Returns active alarms in string of two-character mnemonics. (RA dd) where dd=dir", false},
    {18106, "Status", "RR - Show Current Recipe", "RR" CR, "Returns the currently selected recipe", false},
    {18107, "Status", "GP - Get EPROM CRC32", "GP" CR, "Returns a hexadecimal 32 bit value uniquely identifying the installed firmware revision (crc)", false},
    {18108, "Status", "LO - Immediate Program Mode Log Off", "LO" CR, "Exit program mode via communications; begin checking entries (LO)", false},
    {18201, "System Data", "GD - Get Date and Time", "GD" CR, "Returns the date and time in text format", false},
    {18202, "System Data", "PV - Program Code Value", "PV ", "Retrieves a program code value from the Corvantix (PV xx yyy) where xx=dir yyy=param#", false},
    {18203, "System Data", "FL - Flow Pulse Count", "FL" CR, "Returns current flow count (in meter pulses) (FL VVVVVVVVVV)", false},
    {18305, "System Data", "RD - Current Analog Input Data", "RD ", "Returns current analog input data (RD y) where y=T Temp P Press D Dens", false},
    {18204, "System Data", "RQ - Flow Rate", "RQ" CR, "Returns current flow rate (in selected volume/time units, such as GPM)", false},
    {18205, "System Data", "PF - Time of Power Fail", "PF" CR, "Returns the time the last interruption in power occurred", false},
    {18206, "System Data", "VT - Request Non-reset Data", "VT ", "Returns nonresettable totalizer data (VT t)(VT t rr)(VT Ay) where t=vol type, rr=recipe y=additive #", false},
    {18221, "System Data", "SD - Set Date and Time", "SD ", "Sets the date and time (SD mmddyyyy hhMM a)", false},
    {18222, "System Data", "PC - Change Program Value", "PC ", "Sets the value of a program code (PC xx yyy n...n) where xx=dir, yyy=param#, n...n=value {HC}(P/P)", false},
    {18224, "System Data", "XV - Read Program Code Securlty Level", "XV ", "Retrieve security level for program code (XV dd ppp where dd=directory, ppp=program code#)", false},
    {18223, "System Data", "XC - Set Program Code Security Level", "XC ", "Set security level for program code (XC DD PPP S where s is new level 1-3) {HC}", false},
    {18226, "System Data", "IC - Send Injector Command", "IC ", "Send command to smart injector (IC cmd) where cmd is passed to injector", false},
    {18225, "System Data", "IR - Get Injector Response", "IR" CR, "Retrieve response to injector command (IR)", false},
    {18230, "System Data", "MC - Send Mass Meter Command", "MC ", "Sends a command to an K-Drum or Zephan meter (MC m...m)", false},
    {18229, "System Data", "MR - Get Mass Meter Response", "MR" CR " ", "Retrieves responses to K-Drum or Zephan meter commands (MR)", false},
    {18301, "Transaction Data", "AT - Additive Totals by Transaction", "AT ", "Retrieves Transaction Additive volumes (AT x) where x=additive", false},
    {18303, "Transaction Data", "LT - Load Average Temp", "LT ", "Returns Load Average Temperature (LT R)(LT yy[ nnn]) yy=batch# nnn=Trans#", false},
    {18311, "Transaction Data", "LP - Load Average Pressure", "LP ", "Returns Load Average Pressure data (LP R)(LP yy[ nnn]) yy=batch#)", false},
    {18310, "Transaction Data", "LD - Load Average Density", "LD ", "Returns load average density value (LD R)(LD yy[ nnn]) yy=batch#)", false},
    {18804, "Transaction Data", "RL - Recipes Loaded", "RL", "Returns a bitmap of recipes loaded for transaction (RL[ nnn])", false},
    {18307, "Transaction Data", "RT - Request Batch Volume", "RT ", "Returns current batch volume (RT t[ nnn])(RT t rr[ nnn]) t=vol type, rr=rec)", false},
    {18309, "Transaction Data", "TN - Batch Number  Stop Date/Time", "TN", "Returns transaction end date and time (TN[ nnn])", false},
    {18401, "Historical Data", "ER - Event Recall", "ER ", "Retrieves data from the event log (ER sss..s) where s is seq. no.", false},
    {18402, "Historical Data", "ES - Latest Event Sequence Number", "ES" CR, "Retrieve the sequence number of the latest event in the event log", false},
    {18403, "Historical Data", "PR - Program Change Recall", "PR ", "Retrieves data from the program change log (PR sss..s) where s is seq. no.", false},
    {18404, "Historical Data", "PS - Latest Program Change Sequence Number", "PS" CR, "Retrieves the sequence number of the latest event in the program change log", false},
    {18405, "Historical Data", "TR - Batch Recall", "TR ", "Retrieves transaction data requested (TR sss..s) where s is seq. #", false},
    {18408, "Historical Data", "TU - Recall of Archived User Data", "TU ", "Retrieves transaction archived user data requested (TU sss..s) where s is seq. #", false},
    {18407, "Historical Data", "TS - Latest Batch Number", "TS" CR, "Returns sequence number of most recent transaction", false},
    {18501, "User Data", "BR - Read User Register", "BR ", "Read from the user data area (BR x yyy) where x=B(bool) F(float) T(Timer) S(String), yyy=register", false},
    {18502, "User Data", "BW - Write User Register", "BW ", "Write to the user data area (BW x yyy d..d) where x=B(bool) F(float) T(Timer) S(String) or A(Alarm), yyy=reg d..d=data", false},
    {18624, "Run Time Display", "DY - Dynamic Display Data", "DY ", "Retrieve dynamic display data (DY xxyy)  xx=dir index, yy is item #)", true},
    {18708, "Control", "AR - Alarm Reset", "AR", "Resets an alarm (AR), (AR xx dd), (AR xx IN yy) where xx=alarm, dd=dir, yy=inj {HC}", false},
    {18706, "Control", "OR - Set Output Relay", "OR ", "Sets state of general purpose output relay (OR xx y) where xx is output #, y is 0 (off) or 1 (on)", false},
    {18707, "Control", "RE - Reset Status Flag", "RE ", "Reset condition flag (RE xx) where xx=PC, PF, TD, etc.)", false},
    {18731, "Control", "PP - Print Report at Printer", "PP", "Forces a reprint of a stored transaction (PP[ NNN])", false},
    {18732, "Control", "PT - Print Batch to Host", "PT", "Returns a transaction report to the requesting host (PT[ nnn])", false},
    {18722, "Control", "SB - Reset Batch", "SB ", "Authorizes and presets a batch (SB[ v...v])(SB a1 v...v) where v...v=vol, a1=inj map {HC}", false},
};

// Prefixes that have no menu item; they only select a help topic while typing.
constexpr TerminalPrefix kHelpOnlyPrefixes[] = {
    {19105, "SR" CR}, {19109, "TS"}, {19110, "TR"}, {19121, "CV" CR}, {19122, "CF" CR}, {19123, "SW" CR},
    {19227, "OA" CR}, {19228, "BA" CR}, {19302, "AV"}, {19304, "RB"}, {19306, "RP" CR}, {19308, "TI"},
    {19312, "CP"}, {19313, "DS"}, {19314, "LS"}, {19406, "TB"}, {19503, "SV"}, {19601, "WA"},
    {19602, "WB"}, {19603, "WC"}, {19604, "WD"}, {19605, "WE"}, {19606, "WF"}, {19607, "WG"},
    {19608, "WP"}, {19609, "WQ"}, {19610, "WX"}, {19621, "RK" CR}, {19622, "GK" CR}, {19623, "DA" CR},
    {19625, "FS" CR}, {19626, "SS" CR}, {19701, "AB"}, {19702, "AU"}, {19703, "AP"}, {19704, "EB" CR},
    {19705, "ET" CR}, {19709, "CT" CR}, {19721, "TA"}, {19723, "SA" CR}, {19724, "ST" CR}, {19725, "SP" CR},
    {19726, "TD"}, {19727, "TW"}, {19728, "AO"}, {19729, "MS"}, {19730, "SF"}, {19805, "RN"},
    {19901, "CD"}, {19902, "DI"}, {19903, "DD"}, {19904, "DU" CR}, {19905, "DQ"},
};

#undef CR

// In help order: the commands a typed line or a macro may hold come first, then the four marked
// fileOnly (the label, GOTO, SHELL and the reserved IF, LET, ENDIF), all returned unchanged by
// Keywords.
constexpr TerminalKeyword kTerminalKeywords[] = {
    {"PLAY [FILE]", "Run a macro file (FILE, else FILE.MAC when the name has no extension). A macro may PLAY another; its lines are indented.", false},
    {"CLS", "Empty the output.", false},
    {"ECHO TEXT", "Show TEXT as a line of the output.", false},
    {"PROMPT TEXT", "Show TEXT in a message and wait for OK.", false},
    {"ADDRESS N", "Send the following device commands to unit address N (until a line is typed by hand).", false},
    {"DELAY N", "Wait N seconds (Cancel ends the wait).", false},
    {"WAITFOR [!]FLAG [TEXT]", "Ask the device's status (EQ) until FLAG is set (with !: clear); TEXT is shown while waiting.", false},
    {"LOG [FILE]", "Start writing every output line to FILE; LOG again stops.", false},
    {"EXIT", "End the terminal (and every running macro).", false},
    {"LABEL:", "A label: a line of its own, ended by a colon.", true},
    {"GOTO LABEL", "Go on after the line LABEL: (searched forward, then from the top); an unknown label ends the macro.", true},
    {"SHELL COMMAND", "Run COMMAND with the system's command interpreter and wait until it ends.", true},
    {"IF, LET, ENDIF", "Reserved: skipped.", true},
};

// Merges the help-only prefixes with one entry per menu item whose id is the item's plus 1000
// (18101 EQ becomes 19101), then sorts by id; no id occurs in both tables, so the order is fully
// fixed although std::sort is not stable, while some texts do occur twice, such as TS at 19109 and
// 19407.
std::vector<TerminalPrefix> BuildPrefixes()
{
    std::vector<TerminalPrefix> all(std::begin(kHelpOnlyPrefixes), std::end(kHelpOnlyPrefixes));
    // The item's prefix text is kept as it is, trailing carriage return or blank included; only
    // its id is shifted.
    for (const TerminalMenuItem& item : kItems)
        all.push_back({item.id + 1000, item.prefix});
    std::sort(all.begin(), all.end(), [](const TerminalPrefix& a, const TerminalPrefix& b) { return a.id < b.id; });
    return all;
}

} // namespace

std::span<const TerminalMenuItem> TerminalCommandTable::MenuItems()
{
    // A view of the constexpr array itself, valid for the whole run, in the order listed above.
    return kItems;
}

// A linear search over the 45 menu items that returns a pointer into the static table; help-only
// ids and prefix ids (item id + 1000) are not items and give nullptr.
const TerminalMenuItem* TerminalCommandTable::FindItem(int id)
{
    for (const TerminalMenuItem& item : kItems) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

std::span<const TerminalKeyword> TerminalCommandTable::Keywords()
{
    // Like MenuItems, a view of the constexpr array in its listed order.
    return kTerminalKeywords;
}

std::span<const TerminalPrefix> TerminalCommandTable::Prefixes()
{
    // Built on the first call and kept in a function-local static, whose initialisation C++ runs
    // only once even with several threads; the span stays valid to the end of the program.
    static const std::vector<TerminalPrefix> all = BuildPrefixes();
    return all;
}

int TerminalCommandTable::HelpTopicFor(const QString& input)
{
    // Starts from the default and lets each match overwrite it while walking the prefixes by
    // ascending id, so the highest-id match wins: "TS 5" matches 19109 and then 19407, giving
    // 19407 - 11000 = 8407; "EA" gives 8102; "ZZ" keeps 130.
    int topic = kDefaultHelpTopic;
    // A single character or none cannot tell prefixes apart, so the default topic stays.
    if (input.size() < 2)
        return topic;
    const QString head = input.left(2);
    // All 98 prefixes (53 help-only, 45 from items) are walked on every call, since a later match
    // must be able to replace an earlier one.
    for (const TerminalPrefix& p : Prefixes()) {
        // Only the first two characters of each prefix count, so a trailing carriage return or
        // blank is ignored; the comparison is case-sensitive, so lower-case input matches nothing
        // unless TypedText has upper-cased it first.
        if (head == QLatin1String(p.prefix).left(2))
            topic = p.id - 11000;
    }
    return topic;
}

QString TerminalCommandTable::TypedText(const QString& typed)
{
    // Only a text of 8 characters or more keeps its own case, and then only from the eighth
    // character on: "pc 01 002 abc" becomes "PC 01 0" followed by "02 abc", while a text of 7
    // characters is upper-cased whole.
    if (typed.size() >= 8)
        return typed.left(7).toUpper() + typed.mid(7);
    return typed.toUpper();
}
