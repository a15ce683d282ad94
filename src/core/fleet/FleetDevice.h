// One device of a fleet file: its name (unique in the fleet, usable as a file name), its
// address as --device takes it, the template its configuration should follow (an absolute
// path, empty when the entry names none), the values in which it departs from the template
// and the program codes it keeps as it holds them (the codes that identify one device and
// those the fleet file adds) unless an override names them.
#pragma once

#include "DeviceAddress.h"

#include <QString>
#include <optional>
#include <vector>

struct FleetOverride {
    int section = 0;            // 0..17 as the tree shows it (14 to 17 for the recipes)
    int code = 0;               // program code number
    QString value;              // as `quarrant set` takes it
    std::optional<int> level;   // security level 1..3
};

// A program code by section (0..17 as the tree shows it) and number.
struct FleetCode {
    int section = 0;
    int code = 0;
};

struct FleetDevice {
    QString name;
    DeviceAddress address;
    QString templatePath;
    std::vector<FleetOverride> overrides;
    std::vector<FleetCode> keep;
};
