// One change, every way it can reach a device: the same "PC SY 143 17" (Sampler Pace) sent by a
// dump, a write of named codes, a restore, an online edit, the comparison's write of chosen
// codes, the terminal, a macro, `quarrant send` and a fleet dump leaves exactly one row in the
// change history, with its command and outcome, and no row for anything else sent (the
// contact's program-mode probe, the reads). The commands typed or sent by hand show in
// `quarrant history` with the old value "not read". Where the history cannot be opened those
// commands still read, but refuse "PC" before it reaches the device.
#include "CliRun.h"
#include "SimCommands.h"
#include "SimLine.h"
#include "SimProcess.h"

#include "CquillTrakDoc.h"
#include "DeviceConnection.h"
#include "OnlineParamEdit.h"
#include "ParamEdit.h"
#include "ScriptedUserInterface.h"
#include "history/ChangeHistory.h"
#include "history/ChangeRecorder.h"
#include "history/SelectiveWrite.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

using testsupport::CliRun;

namespace {

constexpr int kSection = 5;
constexpr int kChangedCode = 143;
const QString kKey = QStringLiteral("SY 143");
const QString kValue = QStringLiteral("17");
const QByteArray kCommand = "PC SY 143 17";
const QString kCommandText = QString::fromLatin1(kCommand);

// A document that programs the one code with the new value and no level (so no "XC" goes).
bool WriteChangeDocument(const QString& path)
{
    CquillTrakDoc doc;
    DBParam* p = doc.Sections().Find(kSection, kChangedCode);
    if (!p || ParamEdit::StoreOffline(doc.Image(), *p, kValue, std::nullopt))
        return false;
    doc.SetSecurityLevel(*p, 0);
    p->programmed = 1;
    return doc.SaveFile(path);
}

// The connection of an in-process path: a new document contacted (with the probe) on the
// simulator, Online.
struct InProcess {
    ScriptedUserInterface ui;
    CquillTrakDoc doc;
    DeviceConnection connection{doc, ui};
    ChangeHistory history;

    InProcess(const SimProcess& sim, const QString& data)
    {
        connection.SetLinkFactory([&sim]() { return ConnectSim(sim, SimLine::Tcp); });
        doc.OnNewDocument();
        EXPECT_EQ(doc.connectionState, CquillTrakDoc::Online);
        EXPECT_TRUE(QDir().mkpath(data));
        EXPECT_EQ(history.Open(QDir(data).filePath(QStringLiteral("history.sqlite"))), QString());
    }
    DBParam& Code() { return *doc.Sections().Find(kSection, kChangedCode); }
};

class ChangeRecordingTest : public ::testing::Test {
protected:
    // A new simulator with a folder of its own: the change document, the data folder.
    void Start(const QStringList& options = {})
    {
        m_sim = std::make_unique<SimProcess>();
        ASSERT_TRUE(Sim().Start(QStringList{QStringLiteral("--verbose")} + options)) << qPrintable(Sim().Error());
        ASSERT_TRUE(WriteChangeDocument(Path("change.qcf")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), Path("data"));
    }

    SimProcess& Sim() const { return *m_sim; }
    QString Path(const char* name) const { return Sim().TempPath(QString::fromLatin1(name)); }

    CliRun Run(const QStringList& args, const QByteArray& input = {}) const
    {
        testsupport::CliOptions options;
        options.env = env;
        options.workDir = Sim().TempPath(QString());
        options.input = input;
        return testsupport::RunCli(args, options);
    }

    // Every record in the data folder's one history.
    std::vector<ChangeRecord> Records() const
    {
        QStringList stores;
        QDirIterator it(Path("data"), {QStringLiteral("history.sqlite")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            stores << it.next();
        EXPECT_EQ(stores.size(), 1) << qPrintable(stores.join(QLatin1Char(' ')));
        if (stores.size() != 1)
            return {};
        ChangeHistory history;
        EXPECT_EQ(history.Open(stores.front(), ChangeHistory::Access::ReadOnly), QString());
        return history.Query();
    }

    // How often the simulator received the change (a dump pads the number: "017").
    qsizetype ChangesReceived() const
    {
        return SimCommands(Sim().Stderr()).filter(QRegularExpression(QStringLiteral("^PC SY 143 0*17$"))).size();
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

private:
    std::unique_ptr<SimProcess> m_sim;
};

} // namespace

TEST_F(ChangeRecordingTest, EveryPathRecordsTheChangeOnceWithItsCommandAndOutcome)
{
    enum class Kind { Cli, OnlineEdit, ComparisonWrite };
    const struct Case {
        const char* name;
        Kind kind;
        QStringList args;       // the command line (Cli)
        QByteArray input;       // its standard input
        QStringList simOptions; // the device's behaviour
        int exitCode;           // of the command line
        ChangeRecord::Outcome outcome;
        bool oldRead; // the old value was read (a backup, or the edit's read) before the change
    } cases[] = {
        {"dump", Kind::Cli, {"dump", "change.qcf", "--yes"}, {}, {}, 0, ChangeRecord::Outcome::Accepted, true},
        {"write", Kind::Cli, {"write", "change.qcf", "--codes", "5/143"}, {}, {}, 0, ChangeRecord::Outcome::Accepted, true},
        {"restore", Kind::Cli, {"restore", "change.qcf"}, {}, {}, 0, ChangeRecord::Outcome::Accepted, true},
        {"online edit", Kind::OnlineEdit, {}, {}, {}, 0, ChangeRecord::Outcome::Accepted, true},
        {"comparison write", Kind::ComparisonWrite, {}, {}, {}, 0, ChangeRecord::Outcome::Accepted, true},
        {"terminal", Kind::Cli, {"terminal"}, kCommand + "\nPV SY 143\n", {}, 0, ChangeRecord::Outcome::Accepted, false},
        {"macro", Kind::Cli, {"macro", "change.mac"}, {}, {}, 0, ChangeRecord::Outcome::Accepted, false},
        {"send", Kind::Cli, {"send", kCommandText}, {}, {}, 0, ChangeRecord::Outcome::Accepted, false},
        {"send refused", Kind::Cli, {"send", kCommandText}, {}, {"--refuse", "5/143"}, 1, ChangeRecord::Outcome::Rejected, false},
        {"terminal refused", Kind::Cli, {"terminal"}, kCommand + "\n", {"--refuse", "5/143"}, 0, ChangeRecord::Outcome::Rejected, false},
        {"fleet dump", Kind::Cli, {"fleet", "dump", "fleet.json", "--yes"}, {}, {}, 0, ChangeRecord::Outcome::Accepted, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.simOptions);
        const SimProcess& sim = Sim();
        const QString device = sim.TcpDevice();
        ASSERT_TRUE(testsupport::WriteFileBytes(Path("change.mac"), kCommand + "\r\n"));
        ASSERT_TRUE(testsupport::WriteFileBytes(Path("fleet.json"), QStringLiteral("{\"devices\": [{\"name\": \"arm01\", \"device\": \"%1\", "
                                                                 "\"template\": \"change.qcf\"}]}")
                                                      .arg(device)
                                                      .toUtf8()));
        switch (c.kind) {
        case Kind::Cli: {
            QStringList args = c.args;
            if (args.front() != QLatin1String("fleet"))
                args << QStringLiteral("--device") << device;
            const CliRun r = Run(args, c.input);
            EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(r.err) << r.out.constData();
            // The history lists it as it lists every change: "PC 5/143 ..." with its outcome.
            const CliRun listed = Run({QStringLiteral("history")});
            ASSERT_EQ(listed.exitCode, 0) << qPrintable(listed.err);
            const QString line = listed.OutText().trimmed();
            EXPECT_EQ(line.count(QLatin1Char('\n')), 0) << qPrintable(line);
            EXPECT_TRUE(line.contains(QStringLiteral(" PC 5/143 "))) << qPrintable(line);
            EXPECT_TRUE(line.contains(ChangeRecord::OutcomeName(c.outcome))) << qPrintable(line);
            EXPECT_EQ(line.contains(QStringLiteral("(not read) -> \"")), !c.oldRead) << qPrintable(line);
            break;
        }
        case Kind::OnlineEdit: {
            InProcess s(sim, Path("data"));
            ChangeRecorder recorder(s.history, device);
            EXPECT_TRUE(OnlineParamEdit::Apply(s.doc, s.connection.Link(), s.ui, s.Code(), kValue, 3, &recorder));
            break;
        }
        case Kind::ComparisonWrite: {
            InProcess s(sim, Path("data"));
            ASSERT_FALSE(ParamEdit::StoreOffline(s.doc.Image(), s.Code(), kValue, std::nullopt));
            s.doc.SetSecurityLevel(s.Code(), 0);
            s.Code().programmed = 1;
            SafeWriteOptions options;
            options.device = device;
            options.backupRoot = Path("backups");
            options.history = &s.history;
            const SelectiveWrite::Result result = SelectiveWrite(s.connection, options).WriteCodes({&s.Code()}, true);
            EXPECT_EQ(result.outcome, SelectiveWrite::Outcome::Completed) << qPrintable(result.message);
            break;
        }
        }

        const std::vector<ChangeRecord> records = Records();
        ASSERT_EQ(records.size(), 1u);
        const ChangeRecord& r = records.front();
        EXPECT_EQ(r.key, kKey);
        EXPECT_EQ(r.command, QStringLiteral("PC"));
        EXPECT_EQ(r.section, kSection);
        EXPECT_EQ(r.code, kChangedCode);
        EXPECT_FALSE(r.name.isEmpty());
        EXPECT_EQ(r.newValue.toInt(), kValue.toInt()) << qPrintable(r.newValue);
        EXPECT_EQ(r.device, device);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.outcomeText.isEmpty(), c.outcome == ChangeRecord::Outcome::Accepted) << qPrintable(r.outcomeText);
        EXPECT_EQ(r.oldKnown, c.oldRead);
        if (c.oldRead) {
            EXPECT_EQ(r.oldValue.toInt(), 0) << qPrintable(r.oldValue); // the simulator's factory value
        }
        ASSERT_EQ(Sim().Stop(), 0);
        EXPECT_EQ(ChangesReceived(), 1);
    }
}

TEST_F(ChangeRecordingTest, WithoutAHistoryCommandsByHandStillReadButSendNoChange)
{
    Start();
    // The data folder is a file: no history can be made there.
    ASSERT_TRUE(testsupport::WriteFileBytes(Path("data"), "not a folder"));
    const struct {
        const char* name;
        QStringList args;
        QByteArray input;
        int exitCode;
        bool reads;   // a "PV" is answered
        bool refused; // a "PC" is refused for want of a history
    } cases[] = {
        {"send reads", {"send", "PV SY 143"}, {}, 0, true, false},
        {"send changes", {"send", kCommandText}, {}, 1, false, true},
        {"terminal", {"terminal"}, "PV SY 143\n" + kCommand + "\n", 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = Run(c.args + QStringList{QStringLiteral("--device"), Sim().TcpDevice()}, c.input);
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(r.err);
        const QString all = r.OutText() + r.err;
        EXPECT_EQ(all.contains(QStringLiteral("the change history cannot be opened")), c.refused) << qPrintable(all);
        // A read is answered with the device's value (the reply echoes the command).
        EXPECT_EQ(all.contains(QRegularExpression(QStringLiteral("PV SY 143 \\d"))), c.reads) << qPrintable(all);
    }
    ASSERT_EQ(Sim().Stop(), 0);
    EXPECT_EQ(ChangesReceived(), 0);
    EXPECT_EQ(SimCommands(Sim().Stderr()).count(QStringLiteral("PV SY 143")), 2);
}
