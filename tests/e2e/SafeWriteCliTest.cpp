// Safe writes against the simulator: `write` changes only the named program codes (the
// simulator's saved state proves it) after a backup, the change history keeps old and new
// value and level of each command, `--verify` names a code the device acknowledged but did not
// keep, a refusal is recorded with its text, `restore` brings the backup back, a backup that
// cannot be taken stops the write unless --no-backup, and bad command lines are usage errors.
#include "CliRun.h"
#include "SimProcess.h"

#include "ConfigComparison.h"
#include "CquillTrakDoc.h"
#include "ParamEdit.h"
#include "ScriptedUserInterface.h"
#include "ValueFormat.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using testsupport::CliRun;
using testsupport::RunCli;

namespace {

// Three writable codes of "General Purpose" with the values the edited document gives them.
struct Edit {
    int section;
    int code;
    const char* value;
};
constexpr Edit kA{5, 143, "17"}; // Sampler Pace
constexpr Edit kB{5, 144, "3"};  // Sampler Pulse Width
constexpr Edit kC{5, 111, "1"};  // Flow Rate Time

QString Ref(const Edit& e)
{
    return QStringLiteral("%1/%2").arg(e.section).arg(e.code);
}

bool Load(CquillTrakDoc& doc, const QString& path)
{
    ScriptedUserInterface ui;
    return doc.OpenFile(path, ui);
}

// The value of a code as a number ("017" and "17" alike), or the text when it is none.
QString Value(const CquillTrakDoc& doc, const Edit& e)
{
    const DBParam* p = doc.Sections().Find(e.section, e.code);
    const QString text = FormatValue(*p, doc.Image()).trimmed();
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    return ok ? QString::number(n) : text;
}

class SafeWriteCliTest : public ::testing::Test {
protected:
    // Starts the simulator with a saved state and reads the device into dev.qcf.
    void StartDevice(QStringList options = {})
    {
        options << QStringLiteral("--state-out") << sim.TempPath(QStringLiteral("final.qcf"));
        ASSERT_TRUE(sim.Start(options)) << qPrintable(sim.Error());
        env.insert(QStringLiteral("XDG_DATA_HOME"), sim.TempPath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), sim.TempPath(QStringLiteral("config")));
        const CliRun r = Run({QStringLiteral("read"), QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("-o"), Path("dev.qcf")});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    }

    // dev.qcf with the three edits, as edited.qcf.
    void WriteEdited()
    {
        CquillTrakDoc doc;
        ASSERT_TRUE(Load(doc, Path("dev.qcf")));
        for (const Edit& e : {kA, kB, kC}) {
            DBParam* p = doc.Sections().Find(e.section, e.code);
            ASSERT_NE(p, nullptr);
            ASSERT_FALSE(ParamEdit::StoreOffline(doc.Image(), *p, QString::fromLatin1(e.value), std::nullopt));
            ASSERT_NE(Value(doc, e), Value(Original(), e)) << "the edit must change the code";
        }
        ASSERT_TRUE(doc.SaveFile(Path("edited.qcf")));
    }

    const CquillTrakDoc& Original()
    {
        if (!m_originalLoaded)
            m_originalLoaded = Load(m_original, Path("dev.qcf"));
        return m_original;
    }

    CliRun Run(QStringList args) const
    {
        testsupport::CliOptions options;
        options.env = env;
        return RunCli(args, options);
    }

    QString Path(const char* name) const { return sim.TempPath(QString::fromLatin1(name)); }

    QStringList Backups() const
    {
        QStringList files;
        QDirIterator it(sim.TempPath(QStringLiteral("data")), {QStringLiteral("*.qcf")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }

    QJsonArray History()
    {
        const CliRun r = Run({QStringLiteral("history"), QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("--json")});
        EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
        return QJsonDocument::fromJson(r.out).object().value(QStringLiteral("changes")).toArray();
    }

    // The final state once the simulator stopped.
    void StopAndLoadState(CquillTrakDoc& state)
    {
        ASSERT_EQ(sim.Stop(), 0) << qPrintable(sim.Stderr());
        ASSERT_TRUE(Load(state, Path("final.qcf")));
    }

    SimProcess sim;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

private:
    CquillTrakDoc m_original;
    bool m_originalLoaded = false;
};

} // namespace

TEST_F(SafeWriteCliTest, WriteChangesOnlyTheNamedCodesKeepsTheHistoryAndRestoreBringsTheBackupBack)
{
    StartDevice();
    WriteEdited();
    CliRun r = Run({QStringLiteral("write"), Path("edited.qcf"), QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("--codes"),
                    Ref(kA) + QLatin1Char(',') + Ref(kB), QStringLiteral("--verify")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err) << r.out.constData();
    EXPECT_EQ(r.OutText().count(QStringLiteral("written   ")), 2) << r.out.constData();
    EXPECT_TRUE(r.err.contains(QStringLiteral("verified"))) << qPrintable(r.err);

    // One backup, equal to the device before the write.
    const QStringList backups = Backups();
    ASSERT_EQ(backups.size(), 1) << qPrintable(backups.join(QLatin1Char(' ')));
    CquillTrakDoc backup;
    ASSERT_TRUE(Load(backup, backups.front()));
    EXPECT_TRUE(ConfigComparison::Compare(backup, Original()).empty());

    // Per written code a value command with old and new value, accepted, naming the backup;
    // nothing for the code that was not named.
    const QJsonArray rows = History();
    QSet<QString> keys;
    for (const QJsonValue& v : rows) {
        const QJsonObject o = v.toObject();
        for (const QString& k : o.keys())
            keys.insert(k);
        EXPECT_NE(o.value(QStringLiteral("code")).toInt(), kC.code);
        EXPECT_EQ(o.value(QStringLiteral("outcome")).toString(), QStringLiteral("accepted"));
        EXPECT_EQ(o.value(QStringLiteral("backup")).toString(), backups.front());
        EXPECT_EQ(o.value(QStringLiteral("device")).toString(), sim.TcpDevice());
        EXPECT_EQ(o.value(QStringLiteral("firmware")).toString(), QStringLiteral("0.10"));
        EXPECT_FALSE(o.value(QStringLiteral("user")).toString().isEmpty());
    }
    // The record's fields are these and no more (no access code among them).
    const QSet<QString> expectedKeys{"time", "user", "host", "device", "unit", "firmware", "section", "code", "instance",
                                     "key", "name", "command", "oldValue", "oldLevel", "newValue", "newLevel", "outcome",
                                     "outcomeText", "backup"};
    EXPECT_EQ(keys, expectedKeys);
    for (const Edit& e : {kA, kB}) {
        SCOPED_TRACE(e.code);
        const auto pc = std::find_if(rows.begin(), rows.end(), [&](const QJsonValue& v) {
            return v.toObject().value(QStringLiteral("code")).toInt() == e.code
                && v.toObject().value(QStringLiteral("command")).toString() == QLatin1String("PC");
        });
        ASSERT_NE(pc, rows.end());
        const QJsonObject o = pc->toObject();
        EXPECT_EQ(o.value(QStringLiteral("oldValue")).toString().toInt(), Value(Original(), e).toInt());
        EXPECT_EQ(o.value(QStringLiteral("newValue")).toString().toInt(), QString::fromLatin1(e.value).toInt());
        const DBParam* p = Original().Sections().Find(e.section, e.code);
        EXPECT_EQ(o.value(QStringLiteral("oldLevel")).toInt(), Original().GetSecurityLevel(*p));
    }

    // The device's state: the two codes changed, everything else as it was.
    r = Run({QStringLiteral("restore"), backups.front(), QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("--verify")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err) << r.out.constData();
    EXPECT_EQ(r.OutText().count(QStringLiteral("written   ")), 2) << r.out.constData();
    EXPECT_EQ(Backups().size(), 2); // restoring is a write as well: the changed state was kept first
    CquillTrakDoc state;
    StopAndLoadState(state);
    EXPECT_TRUE(ConfigComparison::Compare(state, Original()).empty());
}

TEST_F(SafeWriteCliTest, TheDevicesStateProvesOnlyTheNamedCodesWereWritten)
{
    StartDevice();
    WriteEdited();
    const CliRun r = Run({QStringLiteral("write"), Path("edited.qcf"), QStringLiteral("--device"), sim.TcpDevice(),
                          QStringLiteral("--codes"), Ref(kA), QStringLiteral("--no-backup")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(Backups().isEmpty());
    CquillTrakDoc state;
    StopAndLoadState(state);
    const std::vector<ConfigComparison::Difference> differences = ConfigComparison::Compare(state, Original());
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(differences[0].param->number, kA.code);
    EXPECT_EQ(Value(state, kA), QString::fromLatin1(kA.value));
    EXPECT_EQ(Value(state, kB), Value(Original(), kB));
}

TEST_F(SafeWriteCliTest, VerifyNamesACodeThatDidNotTakeAndARefusalIsRecordedWithItsText)
{
    StartDevice({QStringLiteral("--drop-write"), Ref(kA), QStringLiteral("--refuse"), Ref(kB)});
    WriteEdited();
    const CliRun r = Run({QStringLiteral("write"), Path("edited.qcf"), QStringLiteral("--device"), sim.TcpDevice(),
                          QStringLiteral("--changed"), QStringLiteral("--verify")});
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    const QString out = r.OutText();
    EXPECT_TRUE(out.contains(QStringLiteral("written   %1 ").arg(Ref(kC)))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("refused   %1 ").arg(Ref(kB)))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("not taken %1 ").arg(Ref(kA)))) << qPrintable(out);
    EXPECT_FALSE(out.contains(QStringLiteral("not taken %1 ").arg(Ref(kC)))) << qPrintable(out);
    EXPECT_TRUE(r.err.contains(QStringLiteral("did not take: %1").arg(Ref(kA)))) << qPrintable(r.err);

    bool refusedRecorded = false;
    for (const QJsonValue& v : History()) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("code")).toInt() == kB.code && o.value(QStringLiteral("command")).toString() == QLatin1String("PC")) {
            EXPECT_EQ(o.value(QStringLiteral("outcome")).toString(), QStringLiteral("rejected"));
            EXPECT_FALSE(o.value(QStringLiteral("outcomeText")).toString().isEmpty());
            refusedRecorded = true;
        }
    }
    EXPECT_TRUE(refusedRecorded);
}

TEST_F(SafeWriteCliTest, ABackupThatCannotBeTakenStopsTheWriteUnlessBackupsAreOff)
{
    StartDevice();
    WriteEdited();
    // The data folder is a file: neither history nor backups can be kept there.
    QFile blocker(sim.TempPath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    env.insert(QStringLiteral("XDG_DATA_HOME"), blocker.fileName());
    const struct {
        QStringList command;
        bool noBackup;
        int exitCode;
    } cases[] = {
        {{"write", Path("edited.qcf"), "--codes", Ref(kA)}, false, 1},
        {{"dump", Path("edited.qcf"), "--section", "5"}, false, 1},
        {{"write", Path("edited.qcf"), "--codes", Ref(kA)}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.command.join(QLatin1Char(' '))));
        QStringList args = c.command;
        args << QStringLiteral("--device") << sim.TcpDevice();
        if (c.noBackup)
            args << QStringLiteral("--no-backup");
        const CliRun r = Run(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("change history"))) << qPrintable(r.err);
        EXPECT_EQ(r.err.contains(QStringLiteral("nothing was written")), !c.noBackup) << qPrintable(r.err);
    }
    CquillTrakDoc state;
    StopAndLoadState(state);
    // Only the last write, made with backups off, reached the device.
    EXPECT_EQ(ConfigComparison::Compare(state, Original()).size(), 1u);
    EXPECT_EQ(Value(state, kA), QString::fromLatin1(kA.value));
}

TEST(SafeWriteCliUsageTest, BadCommandLinesAreUsageErrorsAndEveryCommandHasHelp)
{
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("doc.qcf"));
    ASSERT_TRUE(CquillTrakDoc().SaveFile(doc));
    const QString missing = dir.filePath(QStringLiteral("missing.qcf"));
    const QString device = QStringLiteral("tcp:127.0.0.1:1");
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"write", doc, "--device", device}, "give either --codes LIST or --changed"},
        {{"write", doc, "--device", device, "--codes", "5/143", "--changed"}, "give either --codes LIST or --changed"},
        {{"write", doc, "--device", device, "--codes", "5:143"}, "'5:143' is not SECTION/CODE"},
        {{"write", doc, "--device", device, "--codes", "5/143,5/9999"}, "has no program code 9999"},
        {{"write", missing, "--device", device, "--changed"}, "no such file"},
        {{"write", doc, "--codes", "5/143"}, "--device is required"},
        {{"restore", missing, "--device", device}, "no such file"},
        {{"history", "--since", "yesterday"}, "is not a date"},
        {{"history", "--device", "nowhere"}, ""},
        {{"dump", missing, "--device", device, "--no-backup"}, "no such file"},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    testsupport::CliOptions options;
    options.env = env;
    for (const auto& c : cases) {
        const CliRun r = RunCli(c.args, options);
        EXPECT_EQ(r.exitCode, 2) << qPrintable(c.args.join(QLatin1Char(' '))) << "\n" << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << c.message << " / " << qPrintable(r.err);
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("data/Vandt Gauge/Quarrant Liquid/backups"))));

    const struct {
        const char* command;
        const char* option;
    } help[] = {{"write", "--verify"}, {"restore", "--no-backup"}, {"history", "--since"}, {"dump", "--no-backup"}};
    for (const auto& h : help) {
        const CliRun r = RunCli({QString::fromLatin1(h.command), QStringLiteral("--help")}, options);
        EXPECT_EQ(r.exitCode, 0) << h.command;
        EXPECT_TRUE(r.OutText().contains(QLatin1String(h.option))) << h.command << ": " << r.out.constData();
    }
}
