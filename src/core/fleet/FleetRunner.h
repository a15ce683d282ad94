// Runs one piece of work for every device of a fleet through a bounded pool of worker
// threads. Devices reached over TCP/IP run concurrently, up to `jobs` at a time; units that
// share one serial line (the same COM port or device path) run one after the other on that
// line, in fleet order, while other lines and TCP devices go on beside them.
//
// The work function runs in a worker thread and must make every connection and document it
// uses itself, in that thread (Qt objects belong to the thread that makes them). One device's
// failure is its own result and never stops the others. Results come back in fleet order;
// `finished` (optional) is called for each device as it ends, one call at a time.
#pragma once

#include "FleetDevice.h"
#include "FleetResult.h"

#include <functional>
#include <vector>

class FleetRunner {
public:
    using Work = std::function<FleetResult(const FleetDevice&)>;
    using Finished = std::function<void(const FleetResult&, int done, int total)>;

    // The default bound of concurrent devices.
    static constexpr int kDefaultJobs = 16;
    static constexpr int kMaxJobs = 256;

    static std::vector<FleetResult> Run(const std::vector<FleetDevice>& devices, int jobs, const Work& work,
                                        const Finished& finished = {});

    // The devices grouped by line: each TCP device alone, the units of one serial line
    // together; indexes into `devices`, in fleet order.
    static std::vector<std::vector<size_t>> Lines(const std::vector<FleetDevice>& devices);
};
