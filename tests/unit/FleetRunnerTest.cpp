// The fleet's worker pool: TCP devices run side by side up to the bound, the units of one
// serial line never overlap and keep their fleet order, and every device gets its result in
// fleet order whatever order they end in. And what a device is compared with: only what its
// template (with its overrides) programs, levels only where the template holds them, never
// the codes the device keeps.
#include "fleet/FleetFile.h"
#include "fleet/FleetIdentityCodes.h"
#include "fleet/FleetOperation.h"
#include "fleet/FleetRunner.h"

#include "CquillTrakDoc.h"
#include "ParamEdit.h"

#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// Devices are named d0, d1 and so on in list order; every address given must be one Parse accepts,
// because its result is dereferenced directly.
std::vector<FleetDevice> Fleet(const QStringList& addresses)
{
    std::vector<FleetDevice> devices;
    for (const QString& text : addresses) {
        QString error;
        FleetDevice d;
        d.name = QStringLiteral("d%1").arg(devices.size());
        d.address = *DeviceAddress::Parse(text, &error);
        devices.push_back(d);
    }
    return devices;
}

TEST(FleetRunnerTest, UnitsOfOneLineShareAGroupAndTcpDevicesStandAlone)
{
    // Each TCP device is its own group even when its address repeats (0 and 4); serial units are
    // grouped by line (com2 gives 1 and 3, /dev/ttyX gives 2 and 5), and groups are listed in
    // order of first appearance.
    const auto lines = FleetRunner::Lines(
        Fleet({"tcp:127.0.1.1", "com2:1", "/dev/ttyX:3", "com2:5", "tcp:127.0.1.1", "/dev/ttyX:4", "com3:1"}));
    const std::vector<std::vector<size_t>> expected{{0}, {1, 3}, {2, 5}, {4}, {6}};
    EXPECT_EQ(lines, expected);
}

TEST(FleetRunnerTest, ConcurrencyIsBoundedAndALineRunsInTurn)
{
    QStringList addresses;
    // Twelve TCP devices plus three units on com4, 15 in all, run with a bound of 4.
    for (int i = 0; i < 12; ++i)
        addresses << QStringLiteral("tcp:127.0.1.%1").arg(i + 1);
    addresses << "com4:1" << "com4:2" << "com4:3";
    const std::vector<FleetDevice> devices = Fleet(addresses);

    std::atomic<int> running{0}, peak{0}, onLine{0};
    std::atomic<bool> lineOverlap{false};
    std::mutex orderMutex;
    QStringList lineOrder;
    int reported = 0;
    const std::vector<FleetResult> results = FleetRunner::Run(
        devices, 4,
        [&](const FleetDevice& d) {
            const int now = ++running;
            // A lock-free maximum: it retries while this call's count is above the recorded peak
            // and another thread changed the peak first; compare_exchange_weak reloads p on each
            // failure.
            for (int p = peak; now > p && !peak.compare_exchange_weak(p, now);) {
            }
            const bool serial = d.address.IsSerial();
            // onLine counts com4 units running at the same moment, so any value above 1 means two
            // units of one line overlapped; their start order is recorded under the mutex.
            if (serial) {
                if (++onLine > 1)
                    lineOverlap = true;
                const std::lock_guard<std::mutex> lock(orderMutex);
                lineOrder << d.name;
            }
            // The 20 ms sleep keeps each call open long enough for any overlap to show.
            QThread::msleep(20);
            if (serial)
                --onLine;
            --running;
            FleetResult r;
            // Only d3 fails, so the test can check that the flag lands at index 3 after
            // reordering.
            r.failed = d.name == QLatin1String("d3");
            r.result = d.name;
            return r;
        },
        [&](const FleetResult&, int done, int total) {
            ++reported;
            EXPECT_EQ(total, 15);
            EXPECT_EQ(done, reported);
        });

    EXPECT_LE(peak.load(), 4);
    // A peak of at least 2 shows the calls ran in parallel, and at most 4 shows the bound held.
    EXPECT_GE(peak.load(), 2) << "TCP devices should run side by side";
    EXPECT_FALSE(lineOverlap.load());
    EXPECT_EQ(lineOrder, (QStringList{"d12", "d13", "d14"}));
    EXPECT_EQ(reported, 15);
    ASSERT_EQ(results.size(), devices.size());
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].name, devices[i].name);
        EXPECT_EQ(results[i].result, devices[i].name) << "results come back in fleet order";
        EXPECT_EQ(results[i].address, devices[i].address.Text());
        EXPECT_EQ(results[i].failed, i == 3);
    }
}

// One code edit: the value text and, when given, the level to store with it.
struct CodeEdit {
    int section;
    int code;
    const char* value;
    std::optional<int> level;
};

// Returns false at the first code that is missing or that StoreOffline refuses by returning a
// message.
bool Apply(CquillTrakDoc& doc, const std::vector<CodeEdit>& edits)
{
    for (const CodeEdit& e : edits) {
        DBParam* p = doc.Sections().Find(e.section, e.code);
        if (!p || ParamEdit::StoreOffline(doc.Image(), *p, QString::fromLatin1(e.value), e.level))
            return false;
    }
    return true;
}

TEST(FleetDeparturesTest, OnlyWhatTheTemplateProgramsCountsAndNeverWhatTheDeviceKeeps)
{
    // Each case saves its template, builds the expected document from it with the overrides and
    // kept codes, then lists departures against a device read. A level counts only where the
    // template set one, identity codes count only when an override names them, and codes in the
    // keep list never count.
    const struct {
        const char* what;
        std::vector<CodeEdit> templ;
        std::vector<FleetOverride> overrides;
        std::vector<FleetCode> keep; // besides the identity codes
        std::vector<CodeEdit> device;
        std::vector<int> departures;
    } cases[] = {
        {"a code the template does not program", {}, {}, {}, {{5, 111, "1", 2}}, {}},
        {"a level the template does not hold", {{5, 111, "1", {}}}, {}, {}, {{5, 111, "1", 2}}, {}},
        {"a level the template holds", {{5, 111, "1", 1}}, {}, {}, {{5, 111, "1", 2}}, {111}},
        {"a value the template programs", {{5, 111, "1", {}}}, {}, {}, {{5, 111, "0", 2}}, {111}},
        {"the device's own address", {{11, 721, "167772161", {}}}, {}, {}, {{11, 721, "167772162", 2}}, {}},
        {"the position a device names", {{5, 121, "BAY 1", {}}}, {}, {}, {{5, 121, "BAY 2", 2}}, {}},
        {"an address its override names",
         {{11, 721, "167772161", {}}},
         {{11, 721, "10.0.0.9", {}}},
         {},
         {{11, 721, "167772162", 2}},
         {721}},
        {"a code the fleet file keeps", {{11, 705, "5", {}}}, {}, {{11, 705}}, {{11, 705, "9", 2}}, {}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CquillTrakDoc templ;
        ASSERT_TRUE(Apply(templ, c.templ));
        FleetDevice device;
        device.templatePath = dir.filePath(QStringLiteral("template.qcf"));
        ASSERT_TRUE(templ.SaveFile(device.templatePath));
        device.overrides = c.overrides;
        // The keep list starts with the identity codes, and the case's own kept codes are appended
        // after them.
        device.keep = FleetIdentityCodes::Codes();
        device.keep.insert(device.keep.end(), c.keep.begin(), c.keep.end());
        CquillTrakDoc expected;
        QString error;
        ASSERT_TRUE(FleetFile::BuildExpected(device, expected, &error)) << qPrintable(error);

        // The device as a read leaves it: every code programmed, a level on every code that has one.
        CquillTrakDoc read;
        for (DBParam* p = read.Sections().Chain(); p; p = p->next) {
            p->programmed = 1;
            read.SetSecurityLevel(*p, 3);
        }
        // The device's edits are laid over a read in which every code is programmed at level 3.
        ASSERT_TRUE(Apply(read, c.device));
        std::vector<int> found;
        for (const FleetDifference& d : FleetOperation::Departures(expected, read))
            found.push_back(d.code);
        EXPECT_EQ(found, c.departures);
    }
}

} // namespace
