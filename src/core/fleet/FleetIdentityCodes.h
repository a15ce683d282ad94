// The program codes that identify one device of a site: its own IP address (whose last octet
// is also its communications address), its position's name, and the addresses or serial
// numbers of the meters and injectors attached to it. A fleet template never carries these
// to another device: `fleet dump` leaves them as each device holds them and `fleet compare`
// leaves them out, unless a device's overrides name them. A fleet file may add to the list
// ("keep"). The netmask and gateway are not here: a site's devices usually share them.
// The unit address of a serial line is a setting of the line, not a program code.
// This table is the one place the list lives; the manual's fleet section mirrors it.
#pragma once

#include "FleetDevice.h"

#include <vector>

class FleetIdentityCodes {
public:
    struct Entry {
        int section; // as the tree shows it
        int code;
        const char* name;
    };

    static const std::vector<Entry>& Table();
    // The table as the program codes a fleet device keeps.
    static std::vector<FleetCode> Codes();
};
