// The program codes that identify one device (see FleetIdentityCodes.h).
#include "FleetIdentityCodes.h"

// The table is a function-local static, built on first call and returned by reference, so every
// caller shares one list.
const std::vector<FleetIdentityCodes::Entry>& FleetIdentityCodes::Table()
{
    static const std::vector<Entry> table{
        {5, 121, "Position ID"},
        {7, 334, "Ultrasonic Address"},
        {7, 362, "Mass Meter Sequence Number"},
        {11, 721, "IP Address"},
        {12, 841, "Add Injector 1 Address"},
        {12, 842, "Add Injector 2 Address"},
        {12, 843, "Add Injector 3 Address"},
        {12, 844, "Add Injector 4 Address"},
    };
    return table;
}

// Copies section and code for each entry in table order, dropping the names.
std::vector<FleetCode> FleetIdentityCodes::Codes()
{
    std::vector<FleetCode> codes;
    for (const Entry& e : Table())
        codes.push_back({e.section, e.code});
    return codes;
}
