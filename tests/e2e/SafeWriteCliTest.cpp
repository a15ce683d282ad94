// Safe writes against the simulator: `write` changes only the named program codes (the
// simulator's saved state proves it) after a backup, the change history keeps old and new
// value and level of each command, `--verify` names a code the device acknowledged but did not
// keep (and its record says "not taken"), a refusal is recorded with its text, `restore` brings
// the backup back, a backup or history that cannot be kept stops the write (a history also with
// --no-backup), and bad command lines are usage errors.
// A history that cannot keep records (locked, read-only, of another schema, damaged, on a full
// disk) stops every write before its first command; a read-only one can still be listed. A
// dump never sends the read-only codes, `write --changed` with nothing to write takes no
// backup, `history` shows control characters escaped, and the data folder is the user's own.
#include "CliRun.h"
#include "SampleConfiguration.h"
#include "SimProcess.h"

#include "history/CommandAddress.h"
#include "ConfigComparison.h"
#include "CquillTrakDoc.h"
#include "ParamEdit.h"
#include "ScriptedUserInterface.h"
#include "ValueFormat.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <unistd.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <optional>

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

// Formats a code as the SECTION/CODE text the command line takes; for example, kA gives "5/143".
QString Ref(const Edit& e)
{
    return QStringLiteral("%1/%2").arg(e.section).arg(e.code);
}

// The value of a code as a number ("017" and "17" alike), or the text when it is none.
QString Value(const CquillTrakDoc& doc, const Edit& e)
{
    // Looks the code up in the document's sections and formats it from the document's image.
    const DBParam* p = doc.Sections().Find(e.section, e.code);
    const QString text = FormatValue(*p, doc.Image()).trimmed();
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    // "017" parses to 17 and is printed back as "17"; text that is not a number is returned
    // trimmed.
    return ok ? QString::number(n) : text;
}

// Each test owns one simulator and one set of environment variables for its command-line runs.
class SafeWriteCliTest : public ::testing::Test {
protected:
    // Starts the simulator with a saved state and reads the device into dev.qcf.
    void StartDevice(QStringList options = {})
    {
        // The simulator writes its final state to final.qcf when it stops, which is the file
        // StopAndLoadState reads.
        options << QStringLiteral("--state-out") << sim.TempPath(QStringLiteral("final.qcf"));
        ASSERT_TRUE(sim.Start(options)) << qPrintable(sim.Error());
        // Points the data and configuration folders into the simulator's temporary folder, so
        // backups and the history never reach the user's own folders.
        env.insert(QStringLiteral("XDG_DATA_HOME"), sim.TempPath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), sim.TempPath(QStringLiteral("config")));
        // dev.qcf is the device as it was before any write; Original() is loaded from it.
        const CliRun r = Run({QStringLiteral("read"), QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("-o"), Path("dev.qcf")});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    }

    // dev.qcf with the three edits, as edited.qcf.
    void WriteEdited()
    {
        CquillTrakDoc doc;
        ASSERT_TRUE(testsupport::LoadDocument(doc, Path("dev.qcf")));
        for (const Edit& e : {kA, kB, kC}) {
            DBParam* p = doc.Sections().Find(e.section, e.code);
            ASSERT_NE(p, nullptr);
            // Each edit is stored offline in the document's image; a false result means
            // StoreOffline accepted it.
            ASSERT_FALSE(ParamEdit::StoreOffline(doc.Image(), *p, QString::fromLatin1(e.value), std::nullopt));
            // If an edit left the value unchanged, the checks that only the named codes changed
            // would prove nothing.
            ASSERT_NE(Value(doc, e), Value(Original(), e)) << "the edit must change the code";
        }
        ASSERT_TRUE(doc.SaveFile(Path("edited.qcf")));
    }

    // Loads dev.qcf once and keeps it; a failed load leaves the flag false, so the next call tries
    // again.
    const CquillTrakDoc& Original()
    {
        if (!m_originalLoaded)
            m_originalLoaded = testsupport::LoadDocument(m_original, Path("dev.qcf"));
        return m_original;
    }

    // Runs the command line with this test's environment, including the XDG folders StartDevice
    // set.
    CliRun Run(QStringList args) const
    {
        testsupport::CliOptions options;
        options.env = env;
        return RunCli(args, options);
    }

    QString Path(const char* name) const { return sim.TempPath(QString::fromLatin1(name)); }

    // Every .qcf file below the data folder counts as a backup; the list is sorted so that it
    // comes back in a stable order.
    QStringList Backups() const
    {
        QStringList files;
        QDirIterator it(sim.TempPath(QStringLiteral("data")), {QStringLiteral("*.qcf")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }

    // The change history's file in the data folder (empty before the first write).
    QString HistoryPath() const
    {
        // Returns the first history.sqlite found below the data folder.
        QDirIterator it(sim.TempPath(QStringLiteral("data")), {QStringLiteral("history.sqlite")}, QDir::Files,
                        QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }

    // How many "PC" commands the simulator (started with --verbose) has answered.
    int ValueCommandsSent() const { return int(sim.Stderr().count(QRegularExpression(QStringLiteral(": PC [^\\n]* -> ")))); }

    QJsonArray History()
    {
        // Lists this device's history as JSON and returns its "changes" array, or an empty array
        // if the output is not such an object.
        const CliRun r = Run({QStringLiteral("history"), QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("--json")});
        EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
        return QJsonDocument::fromJson(r.out).object().value(QStringLiteral("changes")).toArray();
    }

    // The final state once the simulator stopped.
    void StopAndLoadState(CquillTrakDoc& state)
    {
        // The simulator must exit with 0; otherwise its standard error is shown.
        ASSERT_EQ(sim.Stop(), 0) << qPrintable(sim.Stderr());
        ASSERT_TRUE(testsupport::LoadDocument(state, Path("final.qcf")));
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
    // Names kA and kB but not kC, although edited.qcf changes all three.
    CliRun r = Run({QStringLiteral("write"), Path("edited.qcf"), QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("--codes"),
                    Ref(kA) + QLatin1Char(',') + Ref(kB), QStringLiteral("--verify")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err) << r.out.constData();
    // One "written   " line is expected for each named code.
    EXPECT_EQ(r.OutText().count(QStringLiteral("written   ")), 2) << r.out.constData();
    EXPECT_TRUE(r.err.contains(QStringLiteral("verified"))) << qPrintable(r.err);

    // One backup, equal to the device before the write.
    const QStringList backups = Backups();
    ASSERT_EQ(backups.size(), 1) << qPrintable(backups.join(QLatin1Char(' ')));
    CquillTrakDoc backup;
    ASSERT_TRUE(testsupport::LoadDocument(backup, backups.front()));
    // No differences: the backup is the device as it was before the write.
    EXPECT_TRUE(ConfigComparison::Compare(backup, Original()).empty());

    // Per written code a value command with old and new value, accepted, naming the backup;
    // nothing for the code that was not named.
    const QJsonArray rows = History();
    // Collects every field name that any record has, so the set of fields can be checked as a
    // whole.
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
        // Finds the value command (PC) for this code among the records.
        const auto pc = std::find_if(rows.begin(), rows.end(), [&](const QJsonValue& v) {
            return v.toObject().value(QStringLiteral("code")).toInt() == e.code
                && v.toObject().value(QStringLiteral("command")).toString() == QLatin1String("PC");
        });
        ASSERT_NE(pc, rows.end());
        const QJsonObject o = pc->toObject();
        // oldValue is compared as a number, like Value(), so leading zeros do not matter.
        EXPECT_EQ(o.value(QStringLiteral("oldValue")).toString().toInt(), Value(Original(), e).toInt());
        EXPECT_EQ(o.value(QStringLiteral("newValue")).toString().toInt(), QString::fromLatin1(e.value).toInt());
        const DBParam* p = Original().Sections().Find(e.section, e.code);
        // The old level is the security level the original document gives this parameter.
        EXPECT_EQ(o.value(QStringLiteral("oldLevel")).toInt(), Original().GetSecurityLevel(*p));
    }

    // The device's state: the two codes changed, everything else as it was.
    r = Run({QStringLiteral("restore"), backups.front(), QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("--verify")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err) << r.out.constData();
    EXPECT_EQ(r.OutText().count(QStringLiteral("written   ")), 2) << r.out.constData();
    EXPECT_EQ(Backups().size(), 2); // restoring is a write as well: the changed state was kept first
    CquillTrakDoc state;
    StopAndLoadState(state);
    // After the restore, the device equals the original everywhere.
    EXPECT_TRUE(ConfigComparison::Compare(state, Original()).empty());
}

TEST_F(SafeWriteCliTest, TheDevicesStateProvesOnlyTheNamedCodesWereWritten)
{
    StartDevice();
    WriteEdited();
    // Only kA is written, and with --no-backup, so no backup file may appear.
    const CliRun r = Run({QStringLiteral("write"), Path("edited.qcf"), QStringLiteral("--device"), sim.TcpDevice(),
                          QStringLiteral("--codes"), Ref(kA), QStringLiteral("--no-backup")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(Backups().isEmpty());
    CquillTrakDoc state;
    StopAndLoadState(state);
    const std::vector<ConfigComparison::Difference> differences = ConfigComparison::Compare(state, Original());
    // kB was edited in the file too, but only kA may differ on the device.
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(differences[0].param->number, kA.code);
    EXPECT_EQ(Value(state, kA), QString::fromLatin1(kA.value));
    EXPECT_EQ(Value(state, kB), Value(Original(), kB));
}

TEST_F(SafeWriteCliTest, VerifyNamesACodeThatDidNotTakeAndARefusalIsRecordedWithItsText)
{
    // The simulator acknowledges kA but keeps its old value, and refuses kB outright.
    StartDevice({QStringLiteral("--drop-write"), Ref(kA), QStringLiteral("--refuse"), Ref(kB)});
    WriteEdited();
    // --changed writes every code that differs from the device, here all three.
    const CliRun r = Run({QStringLiteral("write"), Path("edited.qcf"), QStringLiteral("--device"), sim.TcpDevice(),
                          QStringLiteral("--changed"), QStringLiteral("--verify")});
    // The refusal and the write that did not take make the exit code 1.
    EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
    const QString out = r.OutText();
    // The trailing space keeps a code from matching a longer one that starts with the same digits.
    EXPECT_TRUE(out.contains(QStringLiteral("written   %1 ").arg(Ref(kC)))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("refused   %1 ").arg(Ref(kB)))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("not taken %1 ").arg(Ref(kA)))) << qPrintable(out);
    EXPECT_FALSE(out.contains(QStringLiteral("not taken %1 ").arg(Ref(kC)))) << qPrintable(out);
    EXPECT_TRUE(r.err.contains(QStringLiteral("did not take: %1").arg(Ref(kA)))) << qPrintable(r.err);

    bool refusedRecorded = false;
    bool notTakenRecorded = false;
    for (const QJsonValue& v : History()) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("code")).toInt() == kA.code && o.value(QStringLiteral("command")).toString() == QLatin1String("PC")) {
            // Acknowledged, but the read-back found the old value: the record says so.
            EXPECT_EQ(o.value(QStringLiteral("outcome")).toString(), QStringLiteral("not taken"));
            // For the code that did not take, the text quotes the value read back, which is its
            // old value.
            EXPECT_EQ(o.value(QStringLiteral("outcomeText")).toString(),
                      QStringLiteral("read back \"%1\"").arg(o.value(QStringLiteral("oldValue")).toString()));
            notTakenRecorded = true;
        }
        if (o.value(QStringLiteral("code")).toInt() == kB.code && o.value(QStringLiteral("command")).toString() == QLatin1String("PC")) {
            // The refusal reads "refused" in the output but is recorded as "rejected".
            EXPECT_EQ(o.value(QStringLiteral("outcome")).toString(), QStringLiteral("rejected"));
            EXPECT_FALSE(o.value(QStringLiteral("outcomeText")).toString().isEmpty());
            refusedRecorded = true;
        }
    }
    EXPECT_TRUE(refusedRecorded);
    EXPECT_TRUE(notTakenRecorded);
}

TEST_F(SafeWriteCliTest, AHistoryOrBackupThatCannotBeKeptStopsTheWriteBackupsOrNot)
{
    StartDevice();
    WriteEdited();
    // The data folder is a file: neither history nor backups can be kept there.
    QFile blocker(sim.TempPath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    env.insert(QStringLiteral("XDG_DATA_HOME"), blocker.fileName());
    // All three must end with exit 1 and the change-history message. The third turns backups off,
    // so the history alone stops it.
    const struct {
        QStringList command;
        bool noBackup;
        int exitCode;
    } cases[] = {
        {{"write", Path("edited.qcf"), "--codes", Ref(kA)}, false, 1},
        {{"dump", Path("edited.qcf"), "--section", "5"}, false, 1},
        {{"write", Path("edited.qcf"), "--codes", Ref(kA)}, true, 1},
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
        EXPECT_TRUE(r.err.contains(QStringLiteral("nothing was written"))) << qPrintable(r.err);
    }
    CquillTrakDoc state;
    StopAndLoadState(state);
    // Not even the write made with backups off reached the device: it could not be recorded.
    EXPECT_TRUE(ConfigComparison::Compare(state, Original()).empty());
}

// A tmpfs of its own over a folder (only root may mount one), unmounted again at the end.
class ScratchMount {
public:
    ScratchMount() = default;
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;
    // A lazy unmount (-l) detaches the file system even while a file on it is still open.
    ~ScratchMount()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_path});
    }
    // Makes the folder and mounts a tmpfs of the given size over it; returns whether mount exited
    // with 0.
    bool Mount(const QString& path, const QString& size)
    {
        m_path = path;
        QDir().mkpath(path);
        m_mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                                QStringLiteral("size=") + size, QStringLiteral("tmpfs"), path})
            == 0;
        return m_mounted;
    }
    bool MakeReadOnly() const
    {
        // Remounts the same tmpfs read-only and keeps what was already written on it.
        return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_path}) == 0;
    }
    // Writes a file until the file system has no room left.
    bool Fill() const
    {
        QFile filler(QDir(m_path).filePath(QStringLiteral("filler")));
        // Unbuffered, so each block goes to the file system at once and the first short write
        // shows.
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        // Stops at the first write that returns fewer bytes than the block, or -1. The filler file
        // stays in place and keeps the disk full.
        while (filler.write(block) == block.size()) {
        }
        // Returns true once the file could be opened, however much was written.
        return true;
    }

private:
    QString m_path;
    bool m_mounted = false;
};

// A SQL connection of the test's own to a store, removed with it.
class SqlPeek {
public:
    explicit SqlPeek(const QString& path)
    {
        // A named connection, so it leaves the default connection alone.
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        m_db.setDatabaseName(path);
        // The result of open is not checked; a failed open shows up as Exec returning false.
        m_db.open();
    }
    ~SqlPeek()
    {
        // Qt keeps a connection in use while any QSqlDatabase refers to it, so the handle is
        // dropped before removeDatabase.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(kName);
    }
    bool Exec(const QString& statement)
    {
        QSqlQuery q(m_db);
        return q.exec(statement);
    }

private:
    static inline const QString kName = QStringLiteral("safe-write-test-peek");
    QSqlDatabase m_db;
};

// The ways the history store is made unusable after the first write.
enum class Unkeepable { Locked, ReadOnly, WrongSchema, Damaged, FullDisk };

struct UnkeepableCase {
    const char* name;
    Unkeepable how;
    int listed; // `history` afterwards: 1 lists it, 0 refuses naming the store, -1 not looked at
};

// Runs the same test body once for each UnkeepableCase, on SafeWriteCliTest's fixture.
class UnkeepableHistoryTest : public SafeWriteCliTest, public ::testing::WithParamInterface<UnkeepableCase> {};

TEST_P(UnkeepableHistoryTest, NothingIsWrittenThatTheHistoryCannotKeep)
{
    const UnkeepableCase& c = GetParam();
    // Only root can mount a tmpfs; root also ignores file permissions, so as root the read-only
    // store is made by remounting.
    const bool root = ::geteuid() == 0;
    if (c.how == Unkeepable::FullDisk && !root)
        GTEST_SKIP() << "a full disk is made as a small tmpfs, which only root may mount";
    StartDevice({QStringLiteral("--verbose")});
    WriteEdited();
    ScratchMount mount;
    // The tmpfs goes over the data folder before the first write, so the history is created on it.
    if (root && (c.how == Unkeepable::FullDisk || c.how == Unkeepable::ReadOnly)) {
        ASSERT_TRUE(mount.Mount(sim.TempPath(QStringLiteral("data")), QStringLiteral("1m")));
    }
    // A first write makes the history; then it is made unusable.
    CliRun r = Run({QStringLiteral("write"), Path("edited.qcf"), QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("--codes"),
                    Ref(kA), QStringLiteral("--no-backup")});
    // The first write uses --no-backup, so it creates only the history.
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    const QString history = HistoryPath();
    ASSERT_FALSE(history.isEmpty());
    std::optional<SqlPeek> locker;
    switch (c.how) {
    case Unkeepable::Locked:
        // The exclusive transaction stays open, and keeps every other connection from writing,
        // until locker is reset.
        locker.emplace(history);
        ASSERT_TRUE(locker->Exec(QStringLiteral("BEGIN EXCLUSIVE")));
        break;
    case Unkeepable::ReadOnly:
        if (root) {
            ASSERT_TRUE(mount.MakeReadOnly());
        } else {
            // Leaves only the owner's read permission, so the file cannot be written.
            ASSERT_TRUE(QFile::setPermissions(history, QFile::ReadOwner));
        }
        break;
    case Unkeepable::WrongSchema: {
        // Puts a different database in the history's place: a table of the same name with other
        // columns, and user_version 1.
        ASSERT_TRUE(QFile::remove(history));
        SqlPeek other(history);
        ASSERT_TRUE(other.Exec(QStringLiteral("CREATE TABLE changes (id INTEGER PRIMARY KEY, what TEXT)")));
        ASSERT_TRUE(other.Exec(QStringLiteral("PRAGMA user_version=1")));
        break;
    }
    case Unkeepable::Damaged: {
        // The page of the records' table, overwritten.
        QFile file(history);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The file must be longer than two 4096-byte pages for the overwrite to land inside it.
        ASSERT_GT(file.size(), 2 * 4096);
        // Bytes 4096 to 8191, the second 4096-byte page, become 0xFF.
        file.seek(4096);
        file.write(QByteArray(4096, '\xff'));
        break;
    }
    case Unkeepable::FullDisk:
        ASSERT_TRUE(mount.Fill());
        break;
    }

    // The number of PC commands so far; any rise after the refused runs would mean a write got
    // through.
    const int sent = ValueCommandsSent();
    ASSERT_GT(sent, 0);
    // Both a write of kB and a full dump must stop before their first command, naming the store's
    // path.
    for (const char* command : {"write", "dump"}) {
        SCOPED_TRACE(command);
        QStringList args{QString::fromLatin1(command), Path("edited.qcf"), QStringLiteral("--device"), sim.TcpDevice(),
                         QStringLiteral("--no-backup")};
        if (QLatin1String(command) == QLatin1String("write"))
            args << QStringLiteral("--codes") << Ref(kB);
        r = Run(args);
        EXPECT_EQ(r.exitCode, 1) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(history)) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains(QStringLiteral("nothing was written"))) << qPrintable(r.err);
    }
    EXPECT_EQ(ValueCommandsSent(), sent) << qPrintable(sim.Stderr().right(2000));

    if (c.listed >= 0) {
        // Listed without --device.
        r = Run({QStringLiteral("history"), QStringLiteral("--json")});
        if (c.listed) {
            EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
            EXPECT_FALSE(QJsonDocument::fromJson(r.out).object().value(QStringLiteral("changes")).toArray().isEmpty());
        } else {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_TRUE(r.err.contains(history)) << qPrintable(r.err);
        }
    }
    // Ends the exclusive lock before the simulator stops.
    locker.reset();
    CquillTrakDoc state;
    StopAndLoadState(state);
    // kB and kC keep their original values; only the first write, of kA, reached the device.
    EXPECT_EQ(Value(state, kB), Value(Original(), kB));
    EXPECT_EQ(Value(state, kC), Value(Original(), kC));
}

// Each instantiated test is named after its case's name field, such as Locked.
INSTANTIATE_TEST_SUITE_P(, UnkeepableHistoryTest,
                         ::testing::Values(UnkeepableCase{"Locked", Unkeepable::Locked, 1},
                                           UnkeepableCase{"ReadOnly", Unkeepable::ReadOnly, 1},
                                           UnkeepableCase{"WrongSchema", Unkeepable::WrongSchema, 0},
                                           UnkeepableCase{"Damaged", Unkeepable::Damaged, 0},
                                           UnkeepableCase{"FullDisk", Unkeepable::FullDisk, -1}),
                         [](const ::testing::TestParamInfo<UnkeepableCase>& info) { return std::string(info.param.name); });

TEST_F(SafeWriteCliTest, ADumpNeverSendsTheReadOnlyCodesAndCountsThemSkipped)
{
    StartDevice({QStringLiteral("--verbose")});
    // Read from the device, so every code is programmed, the clock's read-only ones too.
    QStringList readOnly;
    // Walks the chain of all parameters and keeps each programmed read-only one as the PC command
    // text the simulator would log for it.
    for (const DBParam* p = Original().Sections().Chain(); p; p = p->next) {
        if (p->IsReadOnly() && p->programmed)
            readOnly << QStringLiteral("PC ") + CommandAddress::Text(*p) + QLatin1Char(' ');
    }
    // At least two such codes, so the skipped count means something.
    ASSERT_GE(readOnly.size(), 2);
    const CliRun r = Run({QStringLiteral("dump"), Path("dev.qcf"), QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("--no-backup")});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // Each read-only code counts as skipped and none as refused.
    EXPECT_TRUE(r.err.contains(QStringLiteral("0 refused, %1 skipped").arg(readOnly.size()))) << qPrintable(r.err);
    const QString log = sim.Stderr();
    for (const QString& command : readOnly)
        EXPECT_FALSE(log.contains(QStringLiteral(": ") + command)) << qPrintable(command);
    for (const QJsonValue& v : History())
        EXPECT_NE(v.toObject().value(QStringLiteral("outcome")).toString(), QStringLiteral("rejected"));
}

TEST_F(SafeWriteCliTest, NothingToWriteTakesNoBackup)
{
    StartDevice();
    // dev.qcf is what the device holds, so --changed finds nothing to write.
    const CliRun r = Run({QStringLiteral("write"), Path("dev.qcf"), QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("--changed")});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("nothing differs"))) << qPrintable(r.err);
    EXPECT_TRUE(Backups().isEmpty()) << qPrintable(Backups().join(QLatin1Char(' ')));
}

TEST_F(SafeWriteCliTest, HistoryShowsTheControlCharactersOfRecordedTextsEscaped)
{
    StartDevice();
    WriteEdited();
    // The user name holds ESC, BEL, a newline and the C1 character U+009B.
    const QString user = QStringLiteral("tech\x1b]2;owned\x07\nforged line\u009b2J");
    // The history records the user name taken from USER.
    env.insert(QStringLiteral("USER"), user);
    CliRun r = Run({QStringLiteral("write"), Path("edited.qcf"), QStringLiteral("--device"), sim.TcpDevice(), QStringLiteral("--codes"),
                    Ref(kA), QStringLiteral("--no-backup")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);

    r = Run({QStringLiteral("history")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    const QString text = r.OutText();
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        // Every line must start like a record's time; a raw newline in the name would start a line
        // with "forged line".
        EXPECT_TRUE(line.startsWith(QStringLiteral("20"))) << "a forged line: " << qPrintable(line);
        for (const QChar ch : line)
            EXPECT_FALSE(ch.unicode() < 0x20 || (ch.unicode() >= 0x7f && ch.unicode() <= 0x9f)) << int(ch.unicode());
    }
    // Each control character is written as \x and two hex digits, the newline as \x0a, and the
    // record goes on with '@' after the name.
    EXPECT_TRUE(text.contains(QStringLiteral("tech\\x1b]2;owned\\x07\\x0aforged line\\x9b2J@"))) << qPrintable(text);

    r = Run({QStringLiteral("history"), QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // The JSON may hold no raw byte below 0x20 except newlines.
    for (const char b : r.out)
        EXPECT_FALSE(uchar(b) < 0x20 && b != '\n' && b != ' ') << int(uchar(b));
    // U+009B must not appear as its UTF-8 bytes either; escaping still gives back the exact name
    // once parsed.
    EXPECT_FALSE(r.out.contains("\xc2\x9b"));
    const QJsonArray rows = QJsonDocument::fromJson(r.out).object().value(QStringLiteral("changes")).toArray();
    ASSERT_FALSE(rows.isEmpty()) << r.out.constData();
    EXPECT_EQ(rows.last().toObject().value(QStringLiteral("user")).toString(), user);
}

TEST_F(SafeWriteCliTest, TheDataFolderAndItsFilesAreTheUsersAlone)
{
    StartDevice();
    WriteEdited();
    // Owner-only modes: read, write and execute for folders, read and write for files, and no
    // group or other bits.
    const QFile::Permissions folder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions file = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    // The first write makes everything; the second finds it made looser (an older release's).
    for (const bool loosened : {false, true}) {
        SCOPED_TRACE(loosened ? "loosened before" : "new");
        if (loosened) {
            QDirIterator it(sim.TempPath(QStringLiteral("data")), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadGroup | QFile::ReadOther
                                                 | (QFileInfo(path).isDir() ? QFile::ExeGroup | QFile::ExeOther : QFile::Permissions()));
            }
        }
        const CliRun r = Run({QStringLiteral("write"), Path("edited.qcf"), QStringLiteral("--device"), sim.TcpDevice(),
                              QStringLiteral("--codes"), Ref(loosened ? kB : kA)});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
        const QString history = HistoryPath();
        ASSERT_FALSE(history.isEmpty());
        const QStringList backups = Backups();
        ASSERT_EQ(backups.size(), loosened ? 2 : 1);
        // Masking with folder|others checks that the owner bits are set and that no group or other
        // bit is.
        EXPECT_EQ(QFile::permissions(QFileInfo(history).absolutePath()) & (folder | others), folder);
        EXPECT_EQ(QFile::permissions(history) & (file | others), file);
        // The last name in sorted order is taken as the newest backup.
        const QString newest = backups.last();
        EXPECT_EQ(QFile::permissions(newest) & (file | others), file) << qPrintable(newest);
        EXPECT_EQ(QFile::permissions(QFileInfo(newest).absolutePath()) & (folder | others), folder);
    }
}

TEST(SafeWriteCliUsageTest, BadCommandLinesAreUsageErrorsAndEveryCommandHasHelp)
{
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("doc.qcf"));
    // An empty document saved as a valid file, so the cases fail on their options and not on the
    // file.
    ASSERT_TRUE(CquillTrakDoc().SaveFile(doc));
    const QString missing = dir.filePath(QStringLiteral("missing.qcf"));
    // Every case is expected to end as a usage error with exit 2.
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
        // An empty message, as for "--device nowhere", matches any error text, so only the exit
        // code is checked then.
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << c.message << " / " << qPrintable(r.err);
    }
    // None of the refused commands may have made a backups folder under the data folder.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("data/Vandt Gauge/Quarrant Liquid/backups"))));

    const struct {
        const char* command;
        const char* option;
    } help[] = {{"write", "--verify"}, {"restore", "--no-backup"}, {"history", "--since"}, {"dump", "--no-backup"}};
    // Each command's help must exit with 0 and name one of its options.
    for (const auto& h : help) {
        const CliRun r = RunCli({QString::fromLatin1(h.command), QStringLiteral("--help")}, options);
        EXPECT_EQ(r.exitCode, 0) << h.command;
        EXPECT_TRUE(r.OutText().contains(QLatin1String(h.option))) << h.command << ": " << r.out.constData();
    }
}
