// The fleet's worker pool (see FleetRunner.h).
#include "FleetRunner.h"

#include <QElapsedTimer>
#include <QHash>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace {

// The key of the serial line a device sits on; empty for TCP/IP.
QString LineKey(const DeviceAddress& address)
{
    // A TCP device gets an empty key, so Lines puts each one in a group of its own. COM ports are
    // keyed by port number and device paths by path; the different prefixes keep a port and a path
    // from sharing a key.
    switch (address.AddressKind()) {
    case DeviceAddress::Kind::Tcp:
        return QString();
    case DeviceAddress::Kind::ComPort:
        return QStringLiteral("com%1").arg(address.PortNumber());
    case DeviceAddress::Kind::DevicePath:
        return QStringLiteral("path:") + address.Path();
    }
    return QString();
}

} // namespace

// One pass over the devices. A hash maps each serial key to the index of its group, so later units
// join the group their line's first unit opened. Example: TCP, COM3, TCP, COM3 gives {0}, {1,3},
// {2}.
std::vector<std::vector<size_t>> FleetRunner::Lines(const std::vector<FleetDevice>& devices)
{
    std::vector<std::vector<size_t>> lines;
    QHash<QString, size_t> serial;
    for (size_t i = 0; i < devices.size(); ++i) {
        const QString key = LineKey(devices[i].address);
        if (key.isEmpty()) {
            lines.push_back({i});
            continue;
        }
        const auto found = serial.constFind(key);
        if (found != serial.constEnd()) {
            lines[*found].push_back(i);
        } else {
            serial.insert(key, lines.size());
            lines.push_back({i});
        }
    }
    return lines;
}

std::vector<FleetResult> FleetRunner::Run(const std::vector<FleetDevice>& devices, int jobs, const Work& work,
                                          const Finished& finished)
{
    std::vector<FleetResult> results(devices.size());
    const std::vector<std::vector<size_t>> lines = Lines(devices);
    // fetch_add hands each line to exactly one worker, which runs that line's units in fleet
    // order.
    std::atomic<size_t> nextLine{0};
    std::mutex reportMutex;
    int done = 0;

    auto worker = [&]() {
        for (;;) {
            const size_t line = nextLine.fetch_add(1);
            if (line >= lines.size())
                return;
            for (const size_t index : lines[line]) {
                QElapsedTimer clock;
                clock.start();
                FleetResult result = work(devices[index]);
                result.name = devices[index].name;
                result.address = devices[index].address.Text();
                result.milliseconds = clock.elapsed();
                // The work runs outside the lock. The lock covers the store, the counter and the
                // callback, so `finished` runs one call at a time with `done` counting 1 to total.
                const std::lock_guard<std::mutex> lock(reportMutex);
                results[index] = std::move(result);
                ++done;
                if (finished)
                    finished(results[index], done, int(devices.size()));
            }
        }
    };

    // There are never more threads than lines, at least one even for jobs 0 or an empty fleet, and
    // at most kMaxJobs. Example: jobs 16 with 3 lines gives 3 threads.
    const int count = std::clamp(std::min<int>(jobs, int(lines.size())), 1, kMaxJobs);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back(QThread::create(worker));
        threads.back()->start();
    }
    // Every thread must end before returning, because the workers hold references to this
    // function's locals.
    for (const std::unique_ptr<QThread>& thread : threads)
        thread->wait();
    return results;
}
