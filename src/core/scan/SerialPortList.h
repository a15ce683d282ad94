// The serial ports of this computer with their stable /dev/serial/by-id names and the COMn
// settings that point at them. Links and settings are compared by the file they resolve to,
// so a setting that names the by-id link matches its port as well as one naming the device.
#pragma once

#include "SerialPortEntry.h"

#include <vector>

class SerialPortList {
public:
    // Every port the system reports, ordered by name.
    static std::vector<SerialPortEntry> Ports();
};
