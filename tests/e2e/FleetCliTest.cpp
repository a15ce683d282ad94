// quarrant fleet against a simulated site: every device read into its own document equal to
// the device's state, compare finding exactly the differences planted, one device that dies
// mid-run failing alone, the units of one serial line read one after the other, dump writing
// template and overrides into every device after a backup of each, and fleet files refused
// before any device is touched.
#include "CliRun.h"
#include "SampleConfiguration.h"
#include "SimProcess.h"

#include "ConfigComparison.h"
#include "CquillTrakDoc.h"
#include "ParamEdit.h"
#include "ScriptedUserInterface.h"
#include "ValueFormat.h"

#include <QDirIterator>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using testsupport::RunCli;

namespace {

// A loopback base address of this test process's own (apart from the simulator site tests').
QString SiteBase()
{
    // Picks the base from this process's id, so concurrent test runs use different addresses: the
    // second octet is 20 + pid % 40 (20..59) and the third is pid / 40 % 250. For pid 12345 that
    // gives 127.45.58.1. The last octet starts at 1, so the device offsets used here (at most
    // kDevices + 5 = 25) stay within it.
    return QStringLiteral("127.%1.%2.1").arg(20 + ::getpid() % 40).arg(::getpid() / 40 % 250);
}

QString Address(const QString& base, int i)
{
    return QHostAddress(QHostAddress(base).toIPv4Address() + quint32(i)).toString();
}

// A writable number program code with room for a value per device, outside the recipes.
DBParam* NumberCode(CquillTrakDoc& doc)
{
    // Takes the first code in chain order that passes every test. A span of at least 40 between
    // minimum and maximum means values minimum+1 through minimum+40 fit. The sections below 14 and
    // the general dialog kind keep the choice to plain numeric codes.
    for (DBParam* p = doc.Sections().Chain(); p; p = p->next) {
        if (!p->IsReadOnly() && p->section < 14 && ParamEdit::ChooseDialog(*p->def) == ParamEdit::DialogKind::General
            && IsIntegralType(p->def->Type()) && p->def->maximum - p->def->minimum >= 40.0f)
            return p;
    }
    // StartSite asserts on this, so a configuration without such a code fails the fixture instead
    // of crashing it.
    return nullptr;
}

QString PlantedValue(const DBParam& p, int device)
{
    // The value is the minimum plus 1 plus the device index, so it never equals the minimum and is
    // different for every index. With a minimum of 0, device 4 gets "5".
    return QString::number(qlonglong(p.def->minimum) + 1 + device);
}

// A number as the device or a document shows it (possibly with leading zeros).
QString Number(const QString& shown)
{
    // Drops padding so values from different sources compare as text: " 007" becomes "7". Text
    // that is not a number becomes "0".
    return QString::number(shown.trimmed().toLongLong());
}

QJsonObject Entry(const QString& name, const QString& device, const QString& templ = {}, QJsonArray overrides = {})
{
    // Every entry has a name and a device. The template and overrides keys are added only when
    // given, so an empty template string produces an entry with no template at all.
    QJsonObject o{{QStringLiteral("name"), name}, {QStringLiteral("device"), device}};
    if (!templ.isEmpty())
        o[QStringLiteral("template")] = templ;
    if (!overrides.isEmpty())
        o[QStringLiteral("overrides")] = overrides;
    return o;
}

// Builds the whole fleet file: an object holding the "devices" array, plus "keep" as a list of
// SECTION/CODE texts when any are given.
QByteArray FleetJson(const QJsonArray& devices, const QStringList& keep = {})
{
    QJsonObject top{{QStringLiteral("devices"), devices}};
    if (!keep.isEmpty())
        top[QStringLiteral("keep")] = QJsonArray::fromStringList(keep);
    return QJsonDocument(top).toJson();
}

// The value text of a program code in a document, trimmed.
QString ValueIn(CquillTrakDoc& doc, int section, int code)
{
    // Looks the code up by section and code number. The result depends only on the document passed
    // in, so the same pair can be read from documents of different origins.
    const DBParam* p = doc.Sections().Find(section, code);
    // A missing code gives a marker text rather than a null dereference, so the expectation that
    // uses it fails with a readable value.
    return p ? FormatValue(*p, doc.Image()).trimmed() : QStringLiteral("(no such code)");
}

// The devices of a --json summary by name.
QHash<QString, QJsonObject> Summary(const QByteArray& out)
{
    // Output that does not parse, or that has no "devices" array, gives an empty map. The size
    // checks in the tests then fail on it.
    QHash<QString, QJsonObject> rows;
    // Keys each row by its "name". A repeated name would keep only the last row.
    for (const QJsonValue& v : QJsonDocument::fromJson(out).object().value(QStringLiteral("devices")).toArray())
        rows.insert(v.toObject().value(QStringLiteral("name")).toString(), v.toObject());
    return rows;
}

class FleetCliTest : public ::testing::Test {
protected:
    // One simulator process serves all 20 devices at consecutive addresses from base. Extra
    // simulators are placed at base + kDevices + 5, clear of them.
    static constexpr int kDevices = 20;

    // A site of kDevices devices, each starting with its own value in the number code.
    void StartSite()
    {
        // Chooses the code from a default document. Only its section and number are used to find
        // the same code in every other document.
        code = NumberCode(codeDoc);
        ASSERT_NE(code, nullptr);
        // The states directory has to exist before each device's state file is saved into it.
        ASSERT_TRUE(QDir().mkpath(sim.TempPath(QStringLiteral("states"))));
        // Device i starts as a default document with only the chosen code changed to
        // PlantedValue(i). That gives every device a known, distinct value to find later.
        for (int i = 0; i < kDevices; ++i) {
            CquillTrakDoc state;
            DBParam* p = state.Sections().Find(code->section, code->number);
            // A false result is required here, so any result StoreOffline returns other than false
            // fails the fixture.
            ASSERT_FALSE(ParamEdit::StoreOffline(state.Image(), *p, PlantedValue(*p, i)));
            // Marks the code programmed in the state that is saved.
            p->programmed = 1;
            // Each state file is named after its device's address, the name the simulator is given
            // a directory of with --state.
            ASSERT_TRUE(state.SaveFile(sim.TempPath(QStringLiteral("states/%1.qcf").arg(Address(base, i)))));
        }
        // Port 0 lets the simulator pick the port, which Device later reads back through
        // TcpPort(). --state-out names the directory where the simulator writes each device's
        // final state; the tests load those files after Stop().
        ASSERT_TRUE(sim.Start({QStringLiteral("--tcp"), base, QStringLiteral("--tcp-port"), QStringLiteral("0"),
                               QStringLiteral("--count"), QString::number(kDevices), QStringLiteral("--state"),
                               sim.TempPath(QStringLiteral("states")), QStringLiteral("--state-out"),
                               sim.TempPath(QStringLiteral("final"))}))
            << qPrintable(sim.Error());
    }

    // A TCP device spec, "tcp:ADDRESS:PORT", for device i of the site.
    QString Device(int i) const { return QStringLiteral("tcp:%1:%2").arg(Address(base, i)).arg(sim.TcpPort()); }
    // The names are zero-padded (arm01..arm20). The tests rely on this when they name the template
    // file "arm01.qcf".
    QString Name(int i) const { return QStringLiteral("arm%1").arg(i + 1, 2, 10, QLatin1Char('0')); }

    // Each test object computes its own base, but the value depends only on the process id.
    QString base = SiteBase();
    SimProcess sim;
    // The document that owns the chosen code's DBParam: it lives as long as the test uses it.
    CquillTrakDoc codeDoc;
    // Points into codeDoc's chain, so codeDoc must outlive it. Declaring codeDoc first ensures it
    // is built before and destroyed after this pointer.
    DBParam* code = nullptr;
};

TEST_F(FleetCliTest, ReadGivesEveryDeviceItsStateAndCompareFindsThePlantedDifferences)
{
    // Every device now holds its own planted value in the chosen code.
    StartSite();
    QJsonArray plain;
    for (int i = 0; i < kDevices; ++i)
        plain.append(Entry(Name(i), Device(i)));
    const QString fleet = sim.TempPath(QStringLiteral("fleet.json"));
    ASSERT_TRUE(testsupport::WriteFileBytes(fleet, FleetJson(plain)));
    const QString dir = sim.TempPath(QStringLiteral("read"));
    // Reads all 20 devices, eight at a time, into dir. Each device produces one document named
    // after its entry.
    const testsupport::CliRun read = RunCli({QStringLiteral("fleet"), QStringLiteral("read"), fleet, QStringLiteral("-o"), dir,
                                             QStringLiteral("--jobs"), QStringLiteral("8")});
    ASSERT_EQ(read.exitCode, 0) << qPrintable(read.err) << read.out.constData();
    // The text output has one line containing " read " per device that succeeded.
    EXPECT_EQ(read.OutText().count(QStringLiteral(" read ")), kDevices) << read.out.constData();

    // The template is the first device's document; every other device is told by an override
    // to hold its own value, except two, which therefore differ in exactly that code.
    const QString templ = dir + QStringLiteral("/arm01.qcf");
    // Devices 4 and 11 get no override, so the template's value (device 0's) is expected of them.
    // Each of them then differs in exactly the chosen code.
    const QSet<int> planted{4, 11};
    QJsonArray withTemplate;
    for (int i = 0; i < kDevices; ++i) {
        QJsonArray overrides;
        // Device 0 needs no override because the template is its own document.
        if (i != 0 && !planted.contains(i))
            overrides.append(QJsonObject{{QStringLiteral("section"), code->DisplaySection()},
                                         {QStringLiteral("code"), code->number},
                                         {QStringLiteral("value"), PlantedValue(*code, i)}});
        // Every entry uses the document of arm01 that the read just wrote.
        withTemplate.append(Entry(Name(i), Device(i), QStringLiteral("read/arm01.qcf"), overrides));
    }
    // A "keep" entry has the form "SECTION/CODE", as in "11/723".
    const QString compareFleet = sim.TempPath(QStringLiteral("compare.json"));
    // Each simulated device has its own gateway: the fleet keeps it out of the comparison.
    ASSERT_TRUE(testsupport::WriteFileBytes(compareFleet, FleetJson(withTemplate, {QStringLiteral("11/723")})));
    const testsupport::CliRun compare = RunCli({QStringLiteral("fleet"), QStringLiteral("compare"), compareFleet, QStringLiteral("--json")});
    // Exit code 1 goes with differences found. The same compare with nothing different exits 0, as
    // compareEqual checks below.
    EXPECT_EQ(compare.exitCode, 1) << qPrintable(compare.err);
    const QHash<QString, QJsonObject> rows = Summary(compare.out);
    // One row per device, whether or not it differs.
    ASSERT_EQ(rows.size(), kDevices) << compare.out.constData();
    for (int i = 0; i < kDevices; ++i) {
        const QJsonObject row = rows.value(Name(i));
        EXPECT_FALSE(row.value(QStringLiteral("failed")).toBool()) << qPrintable(Name(i));
        const QJsonArray differences = row.value(QStringLiteral("differences")).toArray();
        if (!planted.contains(i)) {
            EXPECT_TRUE(differences.isEmpty()) << qPrintable(Name(i));
            continue;
        }
        // The override on every other device makes the template match it. So the chosen code is
        // the only difference left, and only on the two planted devices.
        ASSERT_EQ(differences.size(), 1) << qPrintable(Name(i));
        const QJsonObject d = differences[0].toObject();
        EXPECT_EQ(d.value(QStringLiteral("code")).toInt(), code->number);
        // "device" is what the device holds: its own planted value. "expected" is the template's
        // value, device 0's. For a minimum of 0 and device 4, that is 5 against 1.
        EXPECT_EQ(Number(d.value(QStringLiteral("device")).toObject().value(QStringLiteral("value")).toString()),
                  PlantedValue(*code, i));
        EXPECT_EQ(Number(d.value(QStringLiteral("expected")).toObject().value(QStringLiteral("value")).toString()),
                  PlantedValue(*code, 0));
    }

    // What each device holds when the site stops is what was read from it.
    ASSERT_EQ(sim.Stop(), 0) << qPrintable(sim.Stderr());
    // The final states are written at Stop(), so this loop runs after it. Equality shows that
    // neither read nor compare changed any device.
    for (int i = 0; i < kDevices; ++i) {
        CquillTrakDoc state, document;
        ASSERT_TRUE(testsupport::LoadDocument(state, sim.TempPath(QStringLiteral("final/%1.qcf").arg(Address(base, i)))));
        ASSERT_TRUE(testsupport::LoadDocument(document, dir + QStringLiteral("/%1.qcf").arg(Name(i))));
        // An empty comparison means the document read matches the device's final state in every
        // code.
        EXPECT_TRUE(ConfigComparison::Compare(state, document).empty()) << qPrintable(Name(i));
        // Checks the chosen code separately, so a device that held some other device's value is
        // caught by name.
        EXPECT_EQ(Number(FormatValue(*document.Sections().Find(code->section, code->number), document.Image())),
                  PlantedValue(*code, i));
    }
}

TEST_F(FleetCliTest, ADeviceThatDiesMidRunFailsAlone)
{
    // The site is started even though only its first four devices are used.
    StartSite();
    // A second simulator with 20 ms latency makes one device slow enough to still be in the middle
    // of its read when it is stopped.
    SimProcess slow;
    ASSERT_TRUE(slow.Start({QStringLiteral("--tcp"), Address(base, kDevices + 5), QStringLiteral("--tcp-port"), QStringLiteral("0"),
                            QStringLiteral("--latency-ms"), QStringLiteral("20")}))
        << qPrintable(slow.Error());
    QJsonArray devices;
    for (int i = 0; i < 4; ++i)
        devices.append(Entry(Name(i), Device(i)));
    devices.append(Entry(QStringLiteral("victim"), slow.TcpDevice()));
    const QString fleet = sim.TempPath(QStringLiteral("fleet.json"));
    ASSERT_TRUE(testsupport::WriteFileBytes(fleet, FleetJson(devices)));

    // The CLI is started directly rather than through RunCli, so the test can stop the slow device
    // while the read is still running.
    QProcess run;
    // --timeout 1000 lets the CLI give up on the stopped device after a short wait rather than a
    // long one.
    run.start(testsupport::CliPath(), {QStringLiteral("fleet"), QStringLiteral("read"), fleet, QStringLiteral("-o"),
                                       sim.TempPath(QStringLiteral("read")), QStringLiteral("--json"), QStringLiteral("--timeout"),
                                       QStringLiteral("1000")});
    ASSERT_TRUE(run.waitForStarted(10000));
    QThread::msleep(1000); // the slow device needs about 10 s for a whole read
    // Stopping the simulator ends the victim's connection during its read. The other four devices
    // are served by the site and are unaffected.
    slow.Stop();
    // 60 s is the most the test waits for the CLI to finish.
    ASSERT_TRUE(run.waitForFinished(60000));
    // Exit code 1 here means the run finished with a failed device. Usage and fleet-file errors
    // use 2 (see the file tests below).
    EXPECT_EQ(run.exitCode(), 1);
    const QHash<QString, QJsonObject> rows = Summary(run.readAllStandardOutput());
    // All five entries report, including the failed one.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows.value(QStringLiteral("victim")).value(QStringLiteral("failed")).toBool());
    // A failed read leaves no document behind. Only the four devices that succeeded have one.
    EXPECT_FALSE(QFile::exists(sim.TempPath(QStringLiteral("read/victim.qcf"))));
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(rows.value(Name(i)).value(QStringLiteral("failed")).toBool()) << qPrintable(Name(i));
        EXPECT_TRUE(QFile::exists(sim.TempPath(QStringLiteral("read/%1.qcf").arg(Name(i)))));
    }
}

TEST_F(FleetCliTest, DumpWritesTemplateAndOverridesIntoEveryDeviceAfterABackupAndAKilledDeviceFailsAlone)
{
    // Each device starts with its own planted value in the chosen code.
    StartSite();
    // The template is the first device as read; each device is told its own new value.
    QJsonArray first{Entry(Name(0), Device(0))};
    const QString readFleet = sim.TempPath(QStringLiteral("first.json"));
    ASSERT_TRUE(testsupport::WriteFileBytes(readFleet, FleetJson(first)));
    // Only device 0 is read here. Its document is the template for the dump.
    ASSERT_EQ(RunCli({QStringLiteral("fleet"), QStringLiteral("read"), readFleet, QStringLiteral("-o"), sim.TempPath(QStringLiteral("read"))})
                  .exitCode,
              0);
    // A slow device is added as before, to be stopped during its backup or dump.
    SimProcess slow;
    ASSERT_TRUE(slow.Start({QStringLiteral("--tcp"), Address(base, kDevices + 5), QStringLiteral("--tcp-port"), QStringLiteral("0"),
                            QStringLiteral("--latency-ms"), QStringLiteral("20")}))
        << qPrintable(slow.Error());
    // New values start past every starting value: device i gets PlantedValue(i + 20), so the dump
    // must change the code on every device.
    auto newValue = [&](int i) { return PlantedValue(*code, i + kDevices); };
    QJsonArray devices;
    // The loop runs to kDevices inclusive. Its last entry, with index 20, is the slow victim.
    for (int i = 0; i <= kDevices; ++i) {
        const bool victim = i == kDevices;
        const QJsonObject override{{QStringLiteral("section"), code->DisplaySection()},
                                   {QStringLiteral("code"), code->number},
                                   {QStringLiteral("value"), newValue(i)}};
        // Every entry has the same template and one override with that device's new value.
        devices.append(Entry(victim ? QStringLiteral("victim") : Name(i), victim ? slow.TcpDevice() : Device(i),
                             QStringLiteral("read/arm01.qcf"), QJsonArray{override}));
    }
    const QString fleet = sim.TempPath(QStringLiteral("dump.json"));
    ASSERT_TRUE(testsupport::WriteFileBytes(fleet, FleetJson(devices)));

    // Points XDG_DATA_HOME at a fresh directory, so the backups and history the dump writes land
    // there and nowhere else.
    const QString data = sim.TempPath(QStringLiteral("data"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    QProcess run;
    run.setProcessEnvironment(env);
    // --yes confirms the dump. Without it the command is refused (see UsageErrorsNameWhatIsWrong).
    run.start(testsupport::CliPath(), {QStringLiteral("fleet"), QStringLiteral("dump"), fleet, QStringLiteral("--yes"),
                                       QStringLiteral("--json"), QStringLiteral("--timeout"), QStringLiteral("1000")});
    ASSERT_TRUE(run.waitForStarted(10000));
    // The victim is stopped about 1.5 s into a job that takes it around 20 s.
    QThread::msleep(1500); // the slow device needs about 20 s for its backup and dump
    slow.Stop();
    ASSERT_TRUE(run.waitForFinished(60000));
    // One failed device gives exit code 1. The other 20 are checked one by one below.
    EXPECT_EQ(run.exitCode(), 1);
    const QHash<QString, QJsonObject> rows = Summary(run.readAllStandardOutput());
    // 21 rows: the 20 site devices plus the victim.
    ASSERT_EQ(rows.size(), kDevices + 1);
    EXPECT_TRUE(rows.value(QStringLiteral("victim")).value(QStringLiteral("failed")).toBool());
    for (int i = 0; i < kDevices; ++i)
        EXPECT_FALSE(rows.value(Name(i)).value(QStringLiteral("failed")).toBool()) << qPrintable(Name(i));

    // One backup per device, holding its value before the dump; history rows with old and new.
    const testsupport::CliRun history = [&] {
        // The history command gets the same environment, so it reads the records the dump wrote
        // under the data directory.
        testsupport::CliOptions options;
        // Copies the dump's environment, including its XDG_DATA_HOME, into the options.
        options.env = env;
        return RunCli({QStringLiteral("history"), QStringLiteral("--json")}, options);
    }();
    ASSERT_EQ(history.exitCode, 0) << qPrintable(history.err);
    const QJsonArray changes = QJsonDocument::fromJson(history.out).object().value(QStringLiteral("changes")).toArray();
    // The site is stopped only after history has run, so its final states are written with the
    // dump's changes in them.
    ASSERT_EQ(sim.Stop(), 0) << qPrintable(sim.Stderr());
    for (int i = 0; i < kDevices; ++i) {
        SCOPED_TRACE(qPrintable(Name(i)));
        QStringList backups;
        // Searches every .qcf file under the data directory. The shown pattern selects a device's
        // backups by a directory named "tcp_ADDRESS_PORT", the device spec with its colons
        // replaced.
        QDirIterator it(data, {QStringLiteral("*.qcf")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QStringLiteral("/tcp_%1_%2/").arg(Address(base, i)).arg(sim.TcpPort())))
                backups << path;
        }
        // Exactly one backup per device.
        ASSERT_EQ(backups.size(), 1);
        CquillTrakDoc backup, state, expected;
        ASSERT_TRUE(testsupport::LoadDocument(backup, backups.front()));
        const DBParam* before = backup.Sections().Find(code->section, code->number);
        // The backup was taken before the write, so it still holds the starting value
        // PlantedValue(i).
        EXPECT_EQ(Number(FormatValue(*before, backup.Image())), PlantedValue(*code, i));

        ASSERT_TRUE(testsupport::LoadDocument(state, sim.TempPath(QStringLiteral("final/%1.qcf").arg(Address(base, i)))));
        // The expected state is built from the template, which starts as device 0's configuration.
        ASSERT_TRUE(testsupport::LoadDocument(expected, sim.TempPath(QStringLiteral("read/arm01.qcf"))));
        // Looks up the chosen code in the expected document, to give it this device's override
        // value.
        DBParam* p = expected.Sections().Find(code->section, code->number);
        // Applies this device's override to the expected document, as the dump should have.
        ASSERT_FALSE(ParamEdit::StoreOffline(expected.Image(), *p, newValue(i), std::nullopt));
        // The device keeps its own address.
        ASSERT_FALSE(ParamEdit::StoreOffline(expected.Image(), *expected.Sections().Find(11, 721),
                                              QString::number(QHostAddress(Address(base, i)).toIPv4Address()), std::nullopt));
        // An empty comparison shows that the dump wrote everything the template holds, apart from
        // the override and the device's own address (11/721).
        EXPECT_TRUE(ConfigComparison::Compare(state, expected).empty());

        // Picks this device's history row for the chosen code with command "PC".
        const auto row = std::find_if(changes.begin(), changes.end(), [&](const QJsonValue& v) {
            const QJsonObject o = v.toObject();
            return o.value(QStringLiteral("device")).toString() == Device(i) && o.value(QStringLiteral("code")).toInt() == code->number
                && o.value(QStringLiteral("command")).toString() == QLatin1String("PC");
        });
        // Each device must have such a row.
        ASSERT_NE(row, changes.end());
        EXPECT_EQ(Number(row->toObject().value(QStringLiteral("oldValue")).toString()), PlantedValue(*code, i));
        EXPECT_EQ(Number(row->toObject().value(QStringLiteral("newValue")).toString()), newValue(i));
        // The row names the backup file found above, so each change can be traced to the copy
        // taken before it.
        EXPECT_EQ(row->toObject().value(QStringLiteral("backup")).toString(), backups.front());
    }
}

// A site of five devices, each with its own address. A template read from one device, and one
// made from scratch with a few codes set, are each dumped into every device: each device keeps
// its own address, its position (written only by its own override) and what the fleet file
// keeps, takes what the template programs, and compares equal to the template afterwards.
TEST(FleetCliSiteTest, DumpKeepsWhatIdentifiesEachDeviceAndTheTemplateComparesEqualAfterwards)
{
    // A separate five-device site with no --state files.
    constexpr int kSite = 5;
    const QString base = SiteBase();
    SimProcess sim;
    // No --state-out is passed, so every check here is made through CLI reads.
    ASSERT_TRUE(sim.Start({QStringLiteral("--tcp"), base, QStringLiteral("--tcp-port"), QStringLiteral("0"),
                           QStringLiteral("--count"), QString::number(kSite)}))
        << qPrintable(sim.Error());
    // These names are not padded (arm1..arm5), unlike the fixture's, so the paths below use i + 1
    // without padding.
    auto entry = [&](int i, const QString& templ = {}, const QJsonArray& overrides = {}) {
        return Entry(QStringLiteral("arm%1").arg(i + 1), QStringLiteral("tcp:%1:%2").arg(Address(base, i)).arg(sim.TcpPort()),
                     templ, overrides);
    };
    // Fleet files are given by name relative to the simulator's temporary directory.
    auto run = [&](const QString& command, const QString& fleet, const QStringList& more = {}) {
        return RunCli(QStringList{QStringLiteral("fleet"), command, sim.TempPath(fleet)} + more);
    };
    // Every device read into DIR, its documents loaded.
    QJsonArray plain;
    for (int i = 0; i < kSite; ++i)
        plain.append(entry(i));
    ASSERT_TRUE(testsupport::WriteFileBytes(sim.TempPath(QStringLiteral("site.json")), FleetJson(plain)));
    // Rereads the whole site into a new directory each time, so "before", "after" and "last" keep
    // separate documents.
    auto readSite = [&](const QString& dir, std::vector<std::unique_ptr<CquillTrakDoc>>& docs) {
        const testsupport::CliRun r = run(QStringLiteral("read"), QStringLiteral("site.json"), {QStringLiteral("-o"), sim.TempPath(dir)});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err) << r.out.constData();
        // Clears the vector first, so reusing it for "after" and "last" leaves five documents in
        // device order.
        docs.clear();
        for (int i = 0; i < kSite; ++i) {
            docs.push_back(std::make_unique<CquillTrakDoc>());
            // Document i belongs to device i: arm(i + 1) was read from Address(base, i).
            ASSERT_TRUE(testsupport::LoadDocument(*docs.back(), sim.TempPath(QStringLiteral("%1/arm%2.qcf").arg(dir).arg(i + 1))));
        }
    };
    auto ownAddress = [&](int i) { return QString::number(QHostAddress(Address(base, i)).toIPv4Address()); };
    // Compares against the fleet file just dumped, with its template, overrides and keep.
    auto compareEqual = [&](const QString& fleet) {
        const testsupport::CliRun r = run(QStringLiteral("compare"), fleet, {QStringLiteral("--json")});
        // Exit 0 means no device differs.
        EXPECT_EQ(r.exitCode, 0) << r.out.left(3000).constData();
        const QHash<QString, QJsonObject> rows = Summary(r.out);
        EXPECT_EQ(rows.size(), kSite);
        for (const QJsonObject& row : rows)
            EXPECT_EQ(row.value(QStringLiteral("result")).toString(), QStringLiteral("equal")) << qPrintable(fleet);
    };

    std::vector<std::unique_ptr<CquillTrakDoc>> before, docs;
    // Reads the starting state, needed both as the template and as a reference for what each
    // device held before.
    readSite(QStringLiteral("before"), before);
    for (int i = 0; i < kSite; ++i)
        EXPECT_EQ(ValueIn(*before[size_t(i)], 11, 721), ownAddress(i)) << "each device reports its own address";

    // The first device's configuration for all, each device named by its own override.
    QJsonArray fromDevice;
    for (int i = 0; i < kSite; ++i) {
        // The only override gives each device its own 5/121 text, "ARM 1" to "ARM 5".
        fromDevice.append(entry(i, QStringLiteral("before/arm1.qcf"),
                                QJsonArray{QJsonObject{{QStringLiteral("section"), 5},
                                                       {QStringLiteral("code"), 121},
                                                       {QStringLiteral("value"), QStringLiteral("ARM %1").arg(i + 1)}}}));
    }
    ASSERT_TRUE(testsupport::WriteFileBytes(sim.TempPath(QStringLiteral("from-device.json")), FleetJson(fromDevice)));
    // Every device gets the first device's configuration.
    const testsupport::CliRun dump = run(QStringLiteral("dump"), QStringLiteral("from-device.json"), {QStringLiteral("--yes")});
    ASSERT_EQ(dump.exitCode, 0) << qPrintable(dump.err) << dump.out.constData();
    // Compares each device against the template plus its own override.
    compareEqual(QStringLiteral("from-device.json"));
    // Reads the site again to look at individual values after the dump.
    readSite(QStringLiteral("after"), docs);
    for (int i = 0; i < kSite; ++i) {
        SCOPED_TRACE(i);
        // The template carries device 0's address, yet each device keeps its own.
        EXPECT_EQ(ValueIn(*docs[size_t(i)], 11, 721), ownAddress(i));
        EXPECT_EQ(ValueIn(*docs[size_t(i)], 5, 121), QStringLiteral("ARM %1").arg(i + 1));
        // The gateway is the site's: the template's.
        EXPECT_EQ(ValueIn(*docs[size_t(i)], 11, 723), ValueIn(*before[0], 11, 723));
    }

    // A template made from scratch: only what it programs is written and compared; what
    // identifies a device and what the fleet file keeps stay as each device holds them.
    const QString scratch = sim.TempPath(QStringLiteral("scratch.qcf"));
    // Builds the template with the CLI itself. It sets 11/721 to another address and 5/121 to
    // "SHARED", and the checks below show neither reaches any device. "--level 1" gives 5/113 the
    // security level checked at the end.
    const QList<QStringList> edits{
        {"new", scratch},
        {"set", scratch, "5", "111", "1"},
        {"set", scratch, "5", "113", "2", "--level", "1"},
        {"set", scratch, "11", "705", "42"},
        {"set", scratch, "5", "121", "SHARED"},
        {"set", scratch, "11", "721", "10.9.9.9"},
    };
    for (const QStringList& edit : edits)
        ASSERT_EQ(RunCli(edit).exitCode, 0) << qPrintable(edit.join(QLatin1Char(' ')));
    QJsonArray fromScratch;
    for (int i = 0; i < kSite; ++i)
        fromScratch.append(entry(i, QStringLiteral("scratch.qcf")));
    // Keeping 11/705 leaves each device's value in place even though the template sets it to 42.
    ASSERT_TRUE(testsupport::WriteFileBytes(sim.TempPath(QStringLiteral("scratch.json")), FleetJson(fromScratch, {QStringLiteral("11/705")})));
    const testsupport::CliRun dumpScratch = run(QStringLiteral("dump"), QStringLiteral("scratch.json"), {QStringLiteral("--yes")});
    ASSERT_EQ(dumpScratch.exitCode, 0) << qPrintable(dumpScratch.err) << dumpScratch.out.constData();
    compareEqual(QStringLiteral("scratch.json"));
    // Loaded so the expected values come from the template file itself, not from literals.
    CquillTrakDoc templ;
    ASSERT_TRUE(testsupport::LoadDocument(templ, scratch));
    // Reads every device again into "last".
    readSite(QStringLiteral("last"), docs);
    for (int i = 0; i < kSite; ++i) {
        SCOPED_TRACE(i);
        CquillTrakDoc& doc = *docs[size_t(i)];
        EXPECT_EQ(ValueIn(doc, 11, 721), ownAddress(i));
        // Still the override from the first dump: the template's "SHARED" is not written, and this
        // fleet gives no override.
        EXPECT_EQ(ValueIn(doc, 5, 121), QStringLiteral("ARM %1").arg(i + 1));
        // The kept code still holds what each device had in "before".
        EXPECT_EQ(ValueIn(doc, 11, 705), ValueIn(*before[size_t(i)], 11, 705));
        EXPECT_EQ(ValueIn(doc, 5, 111), ValueIn(templ, 5, 111));
        EXPECT_EQ(ValueIn(doc, 5, 113), ValueIn(templ, 5, 113));
        // The dump sets the security level from the template as well as the value.
        EXPECT_EQ(doc.GetSecurityLevel(*doc.Sections().Find(5, 113)), 1);
    }
    // A zero exit code from the simulator is required.
    ASSERT_EQ(sim.Stop(), 0) << qPrintable(sim.Stderr());
}

TEST(FleetCliFileTest, BadFleetFilesAreRefusedWithTheEntryAndTheReason)
{
    // Every file is written here, and a refused run must not create "out" inside it.
    QTemporaryDir dir;
    const QString templ = dir.filePath(QStringLiteral("base.qcf"));
    ASSERT_TRUE(CquillTrakDoc().SaveFile(templ));
    // Used in the first case, where "ARM1" collides with "arm1". Names therefore compare without
    // regard to case.
    const QJsonObject arm1 = Entry(QStringLiteral("arm1"), QStringLiteral("tcp:127.0.0.1:1"));
    const struct {
        QJsonArray devices;
        const char* message;
        const char* text = nullptr; // the whole file, where it cannot be made as JSON data
    } cases[] = {
        {{arm1, Entry(QStringLiteral("ARM1"), QStringLiteral("tcp:127.0.0.2"))}, "\"ARM1\": the name is used twice"},
        {{Entry(QStringLiteral("../x"), QStringLiteral("tcp:127.0.0.2"))}, "\"../x\": \"name\" must be"},
        {{Entry(QStringLiteral("arm2"), QStringLiteral("nowhere"))}, "\"arm2\": "},
        {{QJsonObject{{QStringLiteral("name"), QStringLiteral("arm3")}, {QStringLiteral("device"), QStringLiteral("tcp:127.0.0.3")},
                      {QStringLiteral("colour"), QStringLiteral("red")}}},
         "\"arm3\": unknown key \"colour\""},
        {{Entry(QStringLiteral("arm4"), QStringLiteral("tcp:127.0.0.4"), QStringLiteral("missing.qcf"))}, "\"arm4\": template"},
        {{Entry(QStringLiteral("arm5"), QStringLiteral("tcp:127.0.0.5"), QStringLiteral("base.qcf"),
                QJsonArray{QJsonObject{{QStringLiteral("section"), 3}, {QStringLiteral("code"), 99999}, {QStringLiteral("value"), QStringLiteral("1")}}})},
         "\"arm5\": section 3 has no program code 99999"},
        {{Entry(QStringLiteral("arm6"), QStringLiteral("tcp:127.0.0.6"), QStringLiteral("base.qcf"),
                QJsonArray{QJsonObject{{QStringLiteral("section"), 3}, {QStringLiteral("code"), 1}, {QStringLiteral("value"), 1}}})},
         "\"arm6\": an override's \"value\" must be a text"},
        // A number no integer holds is refused like any other that is not a section.
        {{Entry(QStringLiteral("arm7"), QStringLiteral("tcp:127.0.0.7"), QStringLiteral("base.qcf"),
                QJsonArray{QJsonObject{{QStringLiteral("section"), 1e300}, {QStringLiteral("code"), 1}, {QStringLiteral("value"), QStringLiteral("1")}}})},
         "\"arm7\": an override's \"section\" must be a number 0..17"},
        {{}, "the fleet has no devices"},
        {{Entry(QStringLiteral("arm8"), QStringLiteral("tcp:127.0.0.5")), Entry(QStringLiteral("arm9"), QStringLiteral("tcp:127.0.0.5:7734"))},
         "\"arm9\": the same device (tcp:127.0.0.5) as \"arm8\""},
        {{Entry(QStringLiteral("u1"), QStringLiteral("com3:2")), Entry(QStringLiteral("u2"), QStringLiteral("COM3:2"))},
         "\"u2\": the same device (com3:2) as \"u1\""},
        {{}, "the key \"devices\" appears twice", R"({"devices": [], "devices": [{"name": "a", "device": "tcp:127.0.0.1"}]})"},
        {{},
         "\"arm1\" (devices[0]): the key \"device\" appears twice",
         R"({"devices": [{"name": "arm1", "device": "tcp:127.0.0.1", "device": "tcp:127.0.0.2"}]})"},
        {{},
         "(devices[0]): the key \"name\" appears twice",
         R"({"devices": [{"name": "arm1", "device": "tcp:127.0.0.1", "n\u0061me": "arm2"}]})"},
        {{},
         "\"arm1\" (devices[0].overrides[0]): the key \"value\" appears twice",
         R"({"devices": [{"name": "arm1", "device": "tcp:127.0.0.1", "template": "base.qcf",
             "overrides": [{"section": 5, "code": 111, "value": "1", "value": "0"}]}]})"},
        {{}, "\"keep\" entry \"11/999\": section 11 \"Communications\" has no program code 999",
         R"({"devices": [{"name": "a", "device": "tcp:127.0.0.1"}], "keep": ["11/705", "11/999"]})"},
        {{}, "\"keep\" entry \"11/705,5/121\": one program code per entry",
         R"({"devices": [{"name": "a", "device": "tcp:127.0.0.1"}], "keep": ["11/705,5/121"]})"},
        {{}, "\"keep\" entry \"eleven\": 'eleven' is not SECTION/CODE",
         R"({"devices": [{"name": "a", "device": "tcp:127.0.0.1"}], "keep": ["eleven"]})"},
        {{}, "\"keep\": every entry is a text", R"({"devices": [{"name": "a", "device": "tcp:127.0.0.1"}], "keep": [705]})"},
        {{}, "\"keep\" must be a list", R"({"devices": [{"name": "a", "device": "tcp:127.0.0.1"}], "keep": "11/705"})"},
    };
    // The same path is overwritten for each case, so the cases do not depend on one another.
    for (const auto& c : cases) {
        const QString fleet = dir.filePath(QStringLiteral("fleet.json"));
        // Uses the raw text when the case has one, otherwise the JSON built from its devices.
        ASSERT_TRUE(testsupport::WriteFileBytes(fleet, c.text ? QByteArray(c.text) : FleetJson(c.devices)));
        const testsupport::CliRun r = RunCli({QStringLiteral("fleet"), QStringLiteral("read"), fleet, QStringLiteral("-o"),
                                              dir.filePath(QStringLiteral("out"))});
        // Exit code 2 marks a refused fleet file, unlike 1, which is for device failures.
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << c.message << " / " << qPrintable(r.err);
        // Refusal comes before any work, so the output directory of the read is never created.
        EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("out"))).exists()) << "nothing done for " << c.message;
    }
}

TEST(FleetCliFileTest, UsageErrorsNameWhatIsWrong)
{
    QTemporaryDir dir;
    const QString fleet = dir.filePath(QStringLiteral("fleet.json"));
    // A valid file, so every error below comes from the arguments alone.
    ASSERT_TRUE(testsupport::WriteFileBytes(fleet, FleetJson({Entry(QStringLiteral("arm1"), QStringLiteral("tcp:127.0.0.1:1"))})));
    const QString out = dir.filePath(QStringLiteral("out"));
    // Each case gives the arguments after "fleet" and the text the error output must contain.
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"write", fleet}, "COMMAND must be read, compare, logs or dump"},
        {{"dump", fleet}, "confirm with --yes"},
        {{"dump", fleet, "--yes", "-o", out}, "dump writes no files"},
        {{"read", fleet, "-o", out, "--yes"}, "--yes and --no-backup belong to dump"},
        {{"read", fleet}, "read needs -o DIR"},
        {{"compare", fleet, "-o", out}, "compare writes no files"},
        {{"logs", fleet, "-o", out}, "LOG must be event, audit or trans"},
        {{"logs", fleet, "errors", "-o", out}, "LOG must be event, audit or trans"},
        {{"read", fleet, "-o", out, "--jobs", "0"}, "--jobs must be a number"},
        {{"read", fleet, "-o", out, "--timeout", "x"}, "--timeout must be"},
        {{"read", dir.filePath(QStringLiteral("none.json")), "-o", out}, "none.json"},
    };
    // The cases cover: a command that does not exist, a dump without --yes, -o where a command
    // writes no files, dump options on a read, a read without -o, a log kind that is missing or
    // not one of the three, --jobs 0, a --timeout that is not a number, and a fleet file that does
    // not exist.
    for (const auto& c : cases) {
        // Every run starts with "fleet", followed by the case's arguments.
        const testsupport::CliRun r = RunCli(QStringList{QStringLiteral("fleet")} + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << c.message << " / " << qPrintable(r.err);
    }
    // No case creates the output directory.
    EXPECT_FALSE(QDir(out).exists());
}

TEST(FleetCliSerialTest, UnitsOfOneLineAreReadOneAfterTheOther)
{
    SimProcess sim;
    // A pseudo-terminal stands in for the serial line, using the "mini" framing, with three units
    // at addresses 1, 2 and 5.
    ASSERT_TRUE(sim.Start({QStringLiteral("--pty"), sim.TempPath(QStringLiteral("line")), QStringLiteral("--framing"),
                           QStringLiteral("mini"), QStringLiteral("--units"), QStringLiteral("1,2,5"),
                           QStringLiteral("--state-out"), sim.TempPath(QStringLiteral("final"))}))
        << qPrintable(sim.Error());
    QJsonArray devices;
    // A serial device spec is the line's path followed by ":UNIT".
    for (const int unit : {1, 2, 5})
        devices.append(Entry(QStringLiteral("unit%1").arg(unit), QStringLiteral("%1:%2").arg(sim.PtyPath()).arg(unit)));
    const QString fleet = sim.TempPath(QStringLiteral("fleet.json"));
    ASSERT_TRUE(testsupport::WriteFileBytes(fleet, FleetJson(devices)));
    testsupport::CliOptions slowLine;
    // Allows up to 180 s for the read over the slow line.
    slowLine.timeoutMs = 180000;
    const testsupport::CliRun r = RunCli({QStringLiteral("fleet"), QStringLiteral("read"), fleet, QStringLiteral("-o"),
                                          sim.TempPath(QStringLiteral("read")), QStringLiteral("--json")},
                                         slowLine);
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err) << r.out.constData();
    ASSERT_EQ(sim.Stop(), 0);
    for (const int unit : {1, 2, 5}) {
        CquillTrakDoc state, document;
        // The simulator's final-state files pad the unit number to two digits (unit01), while the
        // documents read use the entry names (unit1).
        ASSERT_TRUE(testsupport::LoadDocument(state, sim.TempPath(QStringLiteral("final/unit%1.qcf").arg(unit, 2, 10, QLatin1Char('0')))));
        ASSERT_TRUE(testsupport::LoadDocument(document, sim.TempPath(QStringLiteral("read/unit%1.qcf").arg(unit))));
        EXPECT_TRUE(ConfigComparison::Compare(state, document).empty()) << unit;
        // Each document records the unit it was read from, so no unit's answers reached another
        // unit's document.
        EXPECT_EQ(document.deviceAddress, uint32_t(unit));
    }
}

} // namespace
