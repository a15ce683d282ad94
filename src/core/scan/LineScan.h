// Finds the devices on a serial line or in a range of TCP/IP addresses by sending each one the
// identify command ("PV SY 111") with a short wait. On a serial line the unit addresses are
// asked one after the other over the one open line, with the line's wait for a byte cut to the
// scan's wait for the time of the scan. A range of addresses is asked concurrently by a
// bounded number of worker threads, each with its own connection, so a host that does not
// answer costs one wait for its worker only. A device that rejects the command still answers.
#pragma once

#include "DeviceAddress.h"
#include "ScanHit.h"

#include <QList>
#include <chrono>
#include <optional>
#include <vector>

class LineScan {
public:
    static constexpr int kMaxRange = 1024;
    static constexpr int kDefaultJobs = 32;

    // "tcp:A.B.C.D-A.B.C.E[:PORT]" or "tcp:A.B.C.D-E[:PORT]": the addresses from the first to
    // the last, both included (at most kMaxRange). nullopt with *error when the text is no range
    // or holds 0.0.0.0 or 255.255.255.255.
    static std::optional<QList<DeviceAddress>> ParseRange(const QString& text, QString* error);

    // Asks units first..last (0..99) on the serial line of line. Fails (nullopt with *error)
    // only when the line cannot be opened; units that stay silent are left out.
    static std::optional<std::vector<ScanHit>> ScanUnits(const DeviceAddress& line, int first, int last,
                                                         std::chrono::milliseconds wait,
                                                         const DeviceAddress::LinkOptions& options, QString* error);

    // Asks every host with at most jobs connections at a time; hits in the order of hosts.
    static std::vector<ScanHit> ScanHosts(const QList<DeviceAddress>& hosts, int jobs, std::chrono::milliseconds wait);
};
