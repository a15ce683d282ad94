// A fleet file: the devices of a site as JSON,
//   {"devices": [{"name": "arm1", "device": "tcp:127.0.1.1", "template": "base.qcf",
//                 "overrides": [{"section": 11, "code": 701, "value": "4", "level": 2}]}],
//    "keep": ["11/705"]}
// Loading checks the whole file before any device is touched: unknown or repeated keys (in
// any object), missing or mistyped fields, names that are not unique or not usable as file
// names (case is ignored, as some file systems do), addresses that do not parse or name a
// device another entry already names, templates that cannot be read, overrides that name no
// program code or hold a value its checks refuse, and "keep" entries that name no program
// code are all refused with the entry's name and the reason. Template paths are taken
// relative to the fleet file.
//
// Every device keeps the codes that identify it (FleetIdentityCodes) and those of "keep":
// the template does not carry them, only the device's own overrides do.
#pragma once

#include "FleetDevice.h"

#include <QString>
#include <optional>
#include <vector>

class CquillTrakDoc;

class FleetFile {
public:
    // The devices in file order, or nullopt with *error (one line naming the entry).
    static std::optional<std::vector<FleetDevice>> Load(const QString& path, QString* error);

    // The device's template with the codes it keeps left unprogrammed and its overrides
    // applied, loaded into *doc; false with *error.
    static bool BuildExpected(const FleetDevice& device, CquillTrakDoc& doc, QString* error);

    // Whether a name can be a file name on every system the tool runs on.
    static bool IsUsableName(const QString& name);
};
