// What one device's part of a fleet run came to: the row of the summary table. A device
// either succeeded (read written, log written, or compared: equal or with differences) or
// failed, with the reason in `result`.
#pragma once

#include "ConfigComparison.h"

#include <QString>
#include <vector>

// One program code in which a device departs from what its template and overrides expect.
struct FleetDifference {
    int section = 0;
    int code = 0;
    int instance = 0;
    QString name;
    ConfigComparison::Side expected;
    ConfigComparison::Side device;
};

struct FleetResult {
    QString name;
    QString address;
    QString state;              // the connection state reached ("Online", "Offline", ...)
    bool failed = true;
    QString result;             // "read", "equal", "differs", "N entries" or the failure reason
    int differences = -1;       // compare only
    std::vector<FleetDifference> differenceList;
    qint64 milliseconds = 0;
};
