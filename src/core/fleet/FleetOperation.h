// One device's part of each fleet command, run in a fleet worker thread: every document,
// connection and port is made here, in the calling thread, and dropped before returning.
//   Read     Read All into DIR/NAME.qcf (written only when the read completed; the document
//            links to the device as `quarrant read -o` makes it)
//   Compare  Read All into a scratch document and list where the device departs from what
//            the template with the device's overrides programs (see Departures)
//   Logs     one log into DIR/NAME-event.txt, -audit.txt or -trans.txt
//   Dump     the template with the device's overrides applied (only the codes it programs,
//            never those the device keeps), written with Dump All after
//            a backup of the device (unless backups are off), every command recorded in the
//            change history (each worker opens its own, as a store belongs to its thread)
// A device that granted program-mode access is logged off again at the end. Nothing here
// asks the user anything; a failure is the result's reason, built from what the device
// connection reported.
#pragma once

#include "DeviceAddress.h"
#include "FleetDevice.h"
#include "FleetResult.h"
#include "LogTransfer.h"

#include <QString>
#include <vector>

class CquillTrakDoc;

class FleetOperation {
public:
    // Where the device departs from what is expected of it. A code the expected document
    // does not program is no concern of the template's (a template made from scratch
    // programs a few codes; a kept code is left unprogrammed), and a security level counts
    // only where the expected document holds one (1 to 3): that is what a dump writes.
    // Read-only codes are left out.
    static std::vector<FleetDifference> Departures(const CquillTrakDoc& expected, const CquillTrakDoc& device);

    static FleetResult Read(const FleetDevice& device, const QString& folder, const DeviceAddress::LinkOptions& link);
    static FleetResult Compare(const FleetDevice& device, const DeviceAddress::LinkOptions& link);
    static FleetResult Logs(const FleetDevice& device, LogTransfer::Log log, const QString& folder,
                            const DeviceAddress::LinkOptions& link);
    // backupRoot and historyPath empty: the default places.
    static FleetResult Dump(const FleetDevice& device, const DeviceAddress::LinkOptions& link, bool backup,
                            const QString& backupRoot = QString(), const QString& historyPath = QString());

    // The file a device's log goes to in the folder.
    static QString LogFileName(const QString& name, LogTransfer::Log log);
    // The short text of a connection state for the summary table.
    static QString StateText(int connectionState);
};
