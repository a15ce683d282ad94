// The command line's device commands against the simulator: connect, read into a new file,
// compare and diff with their exit codes and JSON, dump refused by a locked device, logs,
// the non-interactive --on-error policies on a line that drops replies, the summaries on
// stderr, labelled sides with option texts, JSON data, and the transaction log's hand-over.
#include "CliRun.h"
#include "SimProcess.h"

#include "CquillTrakDoc.h"
#include "ScriptedUserInterface.h"
#include "ValueFormat.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using testsupport::CliRun;

// Runs the command line with the default run options.
CliRun Quarrant(const QStringList& args) { return testsupport::RunCli(args); }

// Lets a call site pass literals, which convert to QString, without naming QStringList.
QStringList Args(std::initializer_list<QString> list)
{
    return QStringList(list);
}

} // namespace

TEST(DeviceCliTest, ConnectReadCompareAndDiff)
{
    SimProcess sim;
    const QString out = sim.TempPath(QStringLiteral("out.qcf"));
    // The simulator writes its state to out when it stops.
    ASSERT_TRUE(sim.Start({QStringLiteral("--state-out"), out})) << qPrintable(sim.Error());
    const QString dev = sim.TcpDevice();

    CliRun r = Quarrant(Args({"connect", "--device", dev}));
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // Connect prints exactly three lines: the state with its padding, the firmware revision, and
    // the TCP/IP address with the port.
    EXPECT_EQ(QString::fromLatin1(r.out),
              QStringLiteral(" *ONLINE* \nFirmware revision: 0.10\nTCP/IP: 127.0.0.1 : %1\n").arg(sim.TcpPort()));

    const QString file = sim.TempPath(QStringLiteral("read.qcf"));
    r = Quarrant(Args({"read", "--device", dev, "-o", file}));
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // A file read from the device compares equal, which gives exit 0 and nothing on stdout.
    r = Quarrant(Args({"compare", file, "--device", dev}));
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err) << r.out.constData();
    EXPECT_TRUE(r.out.isEmpty());

    // The file read holds the device's address and every program code.
    CquillTrakDoc doc;
    ScriptedUserInterface ui;
    ASSERT_TRUE(doc.OpenFile(file, ui));
    EXPECT_EQ(doc.port, 0);
    EXPECT_EQ(doc.deviceAddress, 0x7F000001u);
    DBParam* p = doc.Sections().Find(5, 111);
    ASSERT_NE(p, nullptr);
    const QString before = FormatValue(*p, doc.Image());
    // Flips the code to the other value: "1" becomes "0", anything else becomes "1", so exactly
    // one code differs.
    ASSERT_TRUE(StoreValue(doc.Image(), *p, before.trimmed() == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1")));
    const QString changed = sim.TempPath(QStringLiteral("changed.qcf"));
    ASSERT_TRUE(doc.SaveFile(changed));

    r = Quarrant(Args({"diff", file, changed, "--json"}));
    // Exit 1 means the documents differ.
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    const QJsonObject top = QJsonDocument::fromJson(r.out).object();
    // toBool(true) makes a missing "equal" key fail the check.
    EXPECT_FALSE(top.value(QStringLiteral("equal")).toBool(true));
    const QJsonArray rows = top.value(QStringLiteral("differences")).toArray();
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject row = rows[0].toObject();
    EXPECT_EQ(row.value(QStringLiteral("code")).toInt(), 111);
    EXPECT_EQ(row.value(QStringLiteral("sectionTitle")).toString(), QStringLiteral("General Purpose"));
    EXPECT_EQ(row.value(QStringLiteral("a")).toObject().value(QStringLiteral("value")).toString(), before);

    // A section can be named by its title as well as its number.
    r = Quarrant(Args({"compare", changed, "--device", dev, "--section", "General Purpose"}));
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    EXPECT_TRUE(r.out.startsWith("General Purpose\n  111 Flow Rate Time")) << r.out.constData();

    // A missing second file is a usage error, exit 2.
    r = Quarrant(Args({"diff", file, sim.TempPath(QStringLiteral("missing.qcf"))}));
    EXPECT_EQ(r.exitCode, 2);

    // Dumping the changed file puts the change into the device.
    r = Quarrant(Args({"dump", changed, "--device", dev, "--section", "5"}));
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    r = Quarrant(Args({"compare", changed, "--device", dev}));
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err) << r.out.constData();
}

TEST(DeviceCliTest, DumpIsRefusedByALockedDevice)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start({QStringLiteral("--locked")})) << qPrintable(sim.Error());
    CquillTrakDoc doc;
    const QString file = sim.TempPath(QStringLiteral("doc.qcf"));
    // A default-constructed document is enough, since the dump is refused before any code matters.
    ASSERT_TRUE(doc.SaveFile(file));
    const CliRun r = Quarrant(Args({"dump", file, "--device", sim.TcpDevice()}));
    // The dump ends with exit 1 and names the read-only state on stderr.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("*READ ONLY*"))) << qPrintable(r.err);
}

TEST(DeviceCliTest, AuditLogToAFile)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start({QStringLiteral("--audits"), QStringLiteral("3")})) << qPrintable(sim.Error());
    const QString file = sim.TempPath(QStringLiteral("audit.txt"));
    const CliRun r = Quarrant(Args({"logs", "audit", "--device", sim.TcpDevice(), "-o", file}));
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4); // three lines and what follows the last line end
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    EXPECT_TRUE(lines[3].isEmpty());
}

TEST(DeviceCliTest, ErrorPolicyOnDroppedReplies)
{
    struct Case {
        const char* policy;
        int exitCode;
        bool saved;
    };
    // With drops, abort gives exit 1 and no file, while retry completes and saves the file.
    const Case cases[] = {{"abort", 1, false}, {"retry", 0, true}};
    for (const Case& c : cases) {
        SimProcess sim;
        ASSERT_TRUE(sim.Start({QStringLiteral("--fault"), QStringLiteral("drop=40")})) << qPrintable(sim.Error());
        const QString file = sim.TempPath(QStringLiteral("read.qcf"));
        // A 300 ms timeout keeps each dropped reply short.
        const CliRun r = Quarrant(Args({"read", "--device", sim.TcpDevice(), "--timeout", "300", "--on-error",
                                   QString::fromLatin1(c.policy), "-o", file}));
        EXPECT_EQ(r.exitCode, c.exitCode) << c.policy << qPrintable(r.err);
        // The timeout is reported on stderr under either policy.
        EXPECT_TRUE(r.err.contains(QStringLiteral("Timeout waiting for response"))) << qPrintable(r.err);
        EXPECT_EQ(QFile::exists(file), c.saved) << c.policy;
    }
}

TEST(DeviceCliTest, JsonSummariesAndLabelledSides)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start({})) << qPrintable(sim.Error());
    const QString dev = sim.TcpDevice();

    CliRun r = Quarrant(Args({"connect", "--device", dev, "--json"}));
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    const QJsonObject state = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(state.value(QStringLiteral("state")).toString(), QStringLiteral("online"));
    // stateText carries the marker without the padding spaces that the plain connect output has.
    EXPECT_EQ(state.value(QStringLiteral("stateText")).toString(), QStringLiteral("*ONLINE*"));

    // read and dump say what they did on stderr: how many, from or to where, how long.
    const QString file = sim.TempPath(QStringLiteral("general.qcf"));
    r = Quarrant(Args({"read", "--device", dev, "--section", "5", "-o", file}));
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // The pattern is anchored, so stderr must be exactly this one line, with the time given to one
    // decimal.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^quarrant read: \\d+ program codes read from %1 into %2 in \\d+\\.\\d s\\n$")
                                       .arg(QRegularExpression::escape(dev), QRegularExpression::escape(file)))
                    .match(r.err)
                    .hasMatch())
        << qPrintable(r.err);
    r = Quarrant(Args({"dump", file, "--device", dev, "--section", "5"}));
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("quarrant dump: "))) << qPrintable(r.err);
    // The dump summary names the file as the source and the device as the destination.
    EXPECT_TRUE(r.err.contains(QStringLiteral(" program codes of %1 written to %2 in ").arg(file, dev))) << qPrintable(r.err);

    // An option code's sides are labelled and show their option texts; JSON values are trimmed.
    CquillTrakDoc doc;
    ScriptedUserInterface ui;
    ASSERT_TRUE(doc.OpenFile(file, ui));
    DBParam* p = doc.Sections().Find(5, 111);
    ASSERT_NE(p, nullptr);
    // The value column is read trimmed to tell which option is set, then the other one is stored.
    const bool perHour = FormatValue(*p, doc.Image()).trimmed() == QLatin1String("1");
    ASSERT_TRUE(StoreValue(doc.Image(), *p, perHour ? QStringLiteral("0") : QStringLiteral("1")));
    const QString changed = sim.TempPath(QStringLiteral("changed.qcf"));
    ASSERT_TRUE(doc.SaveFile(changed));
    // The file holds the flipped option and the device still has the original one, so the texts
    // swap with perHour.
    const QString fileSide = perHour ? QStringLiteral("\"0 per min\"") : QStringLiteral("\"1 per hour\"");
    const QString deviceSide = perHour ? QStringLiteral("\"1 per hour\"") : QStringLiteral("\"0 per min\"");
    r = Quarrant(Args({"compare", changed, "--device", dev, "--section", "5"}));
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    // The file side is labelled with its path and the device side with "device", each showing the
    // number and option text in quotes.
    EXPECT_TRUE(r.OutText().contains(QStringLiteral("%1: %2 level").arg(changed, fileSide))) << r.out.constData();
    EXPECT_TRUE(r.OutText().contains(QStringLiteral("|  device: %1 level").arg(deviceSide))) << r.out.constData();

    r = Quarrant(Args({"diff", file, changed, "--json"}));
    EXPECT_EQ(r.exitCode, 1);
    const QJsonObject top = QJsonDocument::fromJson(r.out).object();
    // The top-level a and b name the two files in the order they were given.
    EXPECT_EQ(top.value(QStringLiteral("a")).toString(), file);
    EXPECT_EQ(top.value(QStringLiteral("b")).toString(), changed);
    const QJsonObject b = top.value(QStringLiteral("differences")).toArray().at(0).toObject().value(QStringLiteral("b")).toObject();
    // The option text is given without its number.
    EXPECT_EQ(b.value(QStringLiteral("option")).toString(), perHour ? QStringLiteral("per min") : QStringLiteral("per hour"));

    r = Quarrant(Args({"show", changed, "--section", "5", "--json"}));
    ASSERT_EQ(r.exitCode, 0);
    // No value in the JSON output carries padding.
    for (const QJsonValue& row : QJsonDocument::fromJson(r.out).array()) {
        const QString value = row.toObject().value(QStringLiteral("value")).toString();
        EXPECT_EQ(value, value.trimmed());
    }
}

TEST(DeviceCliTest, TransactionLogIsHandedOverWithOpen)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start({QStringLiteral("--transactions"), QStringLiteral("3")})) << qPrintable(sim.Error());
    // A stand-in for the desktop's opener that notes what it was asked to open.
    const QString bin = sim.TempPath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString opened = sim.TempPath(QStringLiteral("opened.txt"));
    {
        QFile opener(bin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        // The script writes to a .tmp file and then renames it, so opened.txt appears only once
        // its content is complete.
        opener.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(opened).toUtf8());
        // The script must be executable to be found through PATH.
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    testsupport::CliOptions options;
    options.env = env;
    options.workDir = sim.TempPath(QString());

    const QString log = sim.TempPath(QStringLiteral("trans.txt"));
    // Both the changed environment and the work folder apply to this run.
    CliRun r = testsupport::RunCli(Args({"logs", "trans", "--device", sim.TcpDevice(), "-o", log, "--open"}), options);
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // stderr reports the number of transaction entries read.
    EXPECT_TRUE(r.err.contains(QStringLiteral("3 trans log entries from"))) << qPrintable(r.err);
    // The opener may finish after the command line has exited, so the test waits up to ten seconds
    // for its file.
    QDeadlineTimer wait(10000);
    while (!QFile::exists(opened) && !wait.hasExpired())
        QThread::msleep(50);
    QFile f(opened);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The opener receives the log's absolute path, even though -o was given a path inside the work
    // folder.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QFileInfo(log).absoluteFilePath());

    r = testsupport::RunCli(Args({"logs", "event", "--device", sim.TcpDevice(), "-o", log, "--open"}), options);
    // "--open" with the event log is a usage error, exit 2.
    EXPECT_EQ(r.exitCode, 2);
}
