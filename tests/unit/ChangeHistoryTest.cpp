// The change history store, the backup store and the code lists of a selective write: records
// come back field for field and filtered, every writer thread's rows are kept, a store from a
// newer release is refused, backups never replace each other and sort in time order.
#include "CquillTrakDoc.h"
#include "history/BackupStore.h"
#include "history/ChangeHistory.h"
#include "history/SelectiveWrite.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Every field gets a value that differs from its default, so a store that drops or mixes up a
// column fails ExpectSame. The old value holds single quotes to test quoting. The key pads the
// code to three digits: code 5 gives "02 005" and code 100 gives "02 100".
ChangeRecord MakeRecord(const QString& device, const QDateTime& time, int code)
{
    ChangeRecord r;
    r.time = time;
    r.user = QStringLiteral("tech");
    r.host = QStringLiteral("bench");
    r.device = device;
    r.unit = 7;
    r.firmware = QStringLiteral("0.10");
    r.section = 15;
    r.code = code;
    r.instance = 1;
    r.key = QStringLiteral("02 %1").arg(code, 3, 10, QLatin1Char('0'));
    r.name = QStringLiteral("%1 Some Code").arg(code);
    r.command = QStringLiteral("PC");
    r.oldKnown = true;
    r.oldValue = QStringLiteral("old 'quoted' value");
    r.oldLevel = 2;
    r.newValue = QStringLiteral("new");
    r.newLevel = 3;
    r.outcome = ChangeRecord::Outcome::Rejected;
    r.outcomeText = QStringLiteral("Value out of range");
    r.backup = QStringLiteral("/data/backups/x.qcf");
    return r;
}

// Compares every field except id, because the store assigns the id; a record as written (id
// untouched) can then be matched against the one read back.
void ExpectSame(const ChangeRecord& a, const ChangeRecord& b)
{
    EXPECT_EQ(a.time, b.time);
    EXPECT_EQ(a.user, b.user);
    EXPECT_EQ(a.host, b.host);
    EXPECT_EQ(a.device, b.device);
    EXPECT_EQ(a.unit, b.unit);
    EXPECT_EQ(a.firmware, b.firmware);
    EXPECT_EQ(a.section, b.section);
    EXPECT_EQ(a.code, b.code);
    EXPECT_EQ(a.instance, b.instance);
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.command, b.command);
    EXPECT_EQ(a.oldKnown, b.oldKnown);
    EXPECT_EQ(a.oldValue, b.oldValue);
    EXPECT_EQ(a.oldLevel, b.oldLevel);
    EXPECT_EQ(a.newValue, b.newValue);
    EXPECT_EQ(a.newLevel, b.newLevel);
    EXPECT_EQ(a.outcome, b.outcome);
    EXPECT_EQ(a.outcomeText, b.outcomeText);
    EXPECT_EQ(a.backup, b.backup);
}

// The 125 ms and the UTC zone make the time round trip prove that milliseconds survive; the backup
// file name below shows the same instant as "080000.125Z".
const QDateTime kStart(QDate(2026, 3, 1), QTime(8, 0, 0, 125), Qt::UTC);

} // namespace

TEST(ChangeHistoryTest, RecordsComeBackWholeAndFiltered)
{
    QTemporaryDir dir;
    ChangeHistory history;
    // The "sub" folder does not exist yet, so Open must create it; an empty string means success.
    ASSERT_EQ(history.Open(dir.filePath(QStringLiteral("sub/history.sqlite"))), QString());
    const QString a = QStringLiteral("tcp:127.0.1.1"), b = QStringLiteral("com3:5");
    std::vector<ChangeRecord> written;
    // Six records, one hour apart: even i on device a, odd i on device b. The outcome cycles
    // through the first three enum values, record 4 has an unknown old value and record 5 has
    // newLevel -1, so these variants also round-trip.
    for (int i = 0; i < 6; ++i) {
        ChangeRecord r = MakeRecord(i % 2 ? b : a, kStart.addSecs(i * 3600), 100 + i);
        r.outcome = ChangeRecord::Outcome(i % 3);
        r.oldKnown = i != 4;
        r.newLevel = i == 5 ? -1 : r.newLevel;
        ASSERT_EQ(history.Record(r), QString());
        written.push_back(r);
    }
    // An empty device or a null since means no filter. Since is inclusive: device b from
    // kStart+3600 s includes record 1, which sits exactly at 3600 s, while one second later leaves
    // {3, 5}. Each expected list is in time order, which is the order Query must return.
    const struct {
        QString device;
        QDateTime since;
        std::vector<int> expected;
    } cases[] = {
        {{}, {}, {0, 1, 2, 3, 4, 5}},
        {a, {}, {0, 2, 4}},
        {b, kStart.addSecs(3600), {1, 3, 5}},
        {b, kStart.addSecs(3601), {3, 5}},
        {{}, kStart.addSecs(4 * 3600), {4, 5}},
        {QStringLiteral("tcp:127.0.1.9"), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.device + QLatin1Char(' ') + c.since.toString(Qt::ISODate)));
        // Starts non-empty so the check below proves that a successful Query clears the error.
        QString error = QStringLiteral("untouched");
        const std::vector<ChangeRecord> got = history.Query({c.device, c.since}, &error);
        EXPECT_EQ(error, QString());
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            ExpectSame(got[i], written[size_t(c.expected[i])]);
            // A positive id shows the store numbered the stored row.
            EXPECT_GT(got[i].id, 0);
        }
    }
}

TEST(ChangeHistoryTest, RowsAreCommittedAtOnceAndKeptFromEveryWriterThread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    // Each thread opens its own ChangeHistory on the same file; any failed Open or Record adds to
    // failures. All 4 × 40 = 160 rows must survive, and the filter for thread t = 2's device must
    // find exactly its 40.
    constexpr int kThreads = 4, kRows = 40;
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ChangeHistory history;
            if (!history.Open(path).isEmpty()) {
                ++failures;
                return;
            }
            for (int i = 0; i < kRows; ++i) {
                if (!history.Record(MakeRecord(QStringLiteral("tcp:127.0.2.%1").arg(t + 1), kStart.addMSecs(i), i)).isEmpty())
                    ++failures;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
    ChangeHistory reader;
    ASSERT_EQ(reader.Open(path), QString());
    EXPECT_EQ(reader.Query().size(), size_t(kThreads * kRows));
    EXPECT_EQ(reader.Query({QStringLiteral("tcp:127.0.2.3"), {}}).size(), size_t(kRows));

    // Written in WAL mode, with the schema's version.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("history-test-peek"));
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("wal"));
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), ChangeHistory::kSchemaVersion);
    }
    db.close();
    // The handle is dropped before removeDatabase, since Qt warns when a connection is removed
    // while a QSqlDatabase still refers to it.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("history-test-peek"));
}

TEST(ChangeHistoryTest, WorkersOpeningANewStoreAtOnceAllGetIt)
{
    // A fleet's workers open a store that does not exist yet, all at the same moment.
    constexpr int kRounds = 12, kThreads = 8;
    // Twelve rounds, each in a fresh folder, repeat the race of several workers creating the
    // missing folder and schema at once.
    for (int round = 0; round < kRounds; ++round) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new/history.sqlite"));
        std::vector<std::thread> threads;
        std::vector<QString> errors(kThreads);
        std::atomic<int> ready = 0;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                ChangeHistory history;
                // Each thread announces itself and then spins until all eight have arrived, so
                // their Open calls start as close together as possible.
                for (++ready; ready < kThreads;) {
                }
                // Record runs only after a successful Open; the first non-empty error of either
                // call is kept for the thread.
                errors[size_t(t)] = history.Open(path);
                if (errors[size_t(t)].isEmpty())
                    errors[size_t(t)] = history.Record(MakeRecord(QStringLiteral("tcp:127.0.3.%1").arg(t + 1), kStart, t));
            });
        }
        for (std::thread& t : threads)
            t.join();
        for (const QString& error : errors)
            ASSERT_EQ(error, QString()) << "round " << round;
    }
}

TEST(ChangeHistoryTest, AStoreOfANewerReleaseOrNoDatabaseIsRefused)
{
    QTemporaryDir dir;
    const QString newer = dir.filePath(QStringLiteral("newer.sqlite"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("history-test-newer"));
        db.setDatabaseName(newer);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // A user_version one above the schema's makes the file look like a store from a newer
        // release.
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA user_version=%1").arg(ChangeHistory::kSchemaVersion + 1)));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("history-test-newer"));
    const QString junk = dir.filePath(QStringLiteral("junk.sqlite"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 'x' bytes, which SQLite cannot open as a database.
    f.write(QByteArray(4096, 'x'));
    f.close();

    const struct {
        QString path;
        const char* message;
    } cases[] = {
        {newer, "written by a newer release"},
        {junk, "change history"},
    };
    for (const auto& c : cases) {
        ChangeHistory history;
        const QString error = history.Open(c.path);
        // Each refusal must name its reason, and after a failed Open the store stays closed and
        // Record returns an error instead of writing.
        EXPECT_TRUE(error.contains(QLatin1String(c.message))) << qPrintable(error);
        EXPECT_FALSE(history.IsOpen());
        EXPECT_FALSE(history.Record(MakeRecord(QStringLiteral("tcp:127.0.0.1"), kStart, 1)).isEmpty());
    }
}

TEST(BackupStoreTest, BackupsAreKeptApartInTimeOrderPerDevice)
{
    QTemporaryDir dir;
    const BackupStore store(dir.filePath(QStringLiteral("backups")));
    const QString device = QStringLiteral("tcp:127.0.1.1:7734");
    QString error;
    // Saved out of time order: the later backup first. The third save reuses the same millisecond
    // and must still get its own path rather than replacing the second.
    const QString later = store.Save(device, "later", &error, kStart.addSecs(60));
    const QString first = store.Save(device, "first", &error, kStart);
    const QString same = store.Save(device, "same", &error, kStart); // the same millisecond
    ASSERT_FALSE(later.isEmpty() || first.isEmpty() || same.isEmpty()) << qPrintable(error);
    EXPECT_NE(first, same);
    EXPECT_EQ(store.Save(QStringLiteral("com2:4"), "other", &error, kStart).isEmpty(), false);
    // The device's ':' characters become '_' in the folder name, and the file name is the UTC time
    // without colons, with milliseconds and a trailing Z.
    EXPECT_EQ(QFileInfo(first).dir().dirName(), QStringLiteral("tcp_127.0.1.1_7734"));
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("2026-03-01T080000.125Z.qcf"));
    const QStringList all = store.List(device);
    // List holds only this device's three backups, oldest first, so "first" leads although it was
    // saved second; Latest is the newest by time, not by order of saving.
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all.front(), first);
    EXPECT_EQ(store.Latest(device), later);
    QFile f(same);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("same"));
    // An unknown device yields an empty list and an empty Latest rather than an error.
    EXPECT_TRUE(store.List(QStringLiteral("tcp:127.0.9.9")).isEmpty());
    EXPECT_EQ(store.Latest(QStringLiteral("tcp:127.0.9.9")), QString());
}

TEST(BackupStoreTest, DeviceNamesBecomeOneSafeFolderName)
{
    const struct {
        const char* device;
        const char* folder;
    } cases[] = {
        {"tcp:127.0.1.1", "tcp_127.0.1.1"},
        {"/dev/pts/3:5", "_dev_pts_3_5"},
        {"com3:1", "com3_1"},
        {"..", "_.."},
        {"", "_"},
        {"a\\b c", "a_b_c"},
    };
    // Slash, colon, backslash and space all become '_'. ".." gains a leading '_' so it cannot name
    // a parent folder, and an empty name becomes "_".
    for (const auto& c : cases)
        EXPECT_EQ(BackupStore::SafeName(QString::fromLatin1(c.device)), QLatin1String(c.folder)) << c.device;

    CquillTrakDoc doc;
    // Port 0 gives a tcp address with deviceAddress as an IPv4 number, high byte first: 0x7F000102
    // is 127.0.1.2. Port 3 gives "com3" with the address as the unit: com3:5.
    doc.port = 0;
    doc.deviceAddress = 0x7F000102u;
    EXPECT_EQ(BackupStore::DeviceText(doc), QStringLiteral("tcp:127.0.1.2"));
    doc.port = 3;
    doc.deviceAddress = 5;
    EXPECT_EQ(BackupStore::DeviceText(doc), QStringLiteral("com3:5"));
}

TEST(SelectiveWriteTest, CodeListsAreParsedOrRefusedWithTheItem)
{
    const struct {
        const char* list;
        std::vector<std::pair<int, int>> codes; // empty: refused
        const char* message;
    } cases[] = {
        {"11/701", {{11, 701}}, ""},
        {" 5/143 , 15/2,5/143", {{5, 143}, {15, 2}}, ""},
        {"5/143,", {}, "'' is not SECTION/CODE"},
        {"5-143", {}, "'5-143' is not SECTION/CODE"},
        {"18/1", {}, "the section must be 0-17"},
        {"x/1", {}, "'x/1'"},
        {"", {}, "is not SECTION/CODE"},
    };
    for (const auto& c : cases) {
        QString error;
        const auto parsed = SelectiveWrite::ParseList(QString::fromLatin1(c.list), &error);
        if (c.codes.empty()) {
            EXPECT_FALSE(parsed) << c.list;
            // The refusal quotes the offending item, so the user sees which entry of the list was
            // wrong.
            EXPECT_TRUE(error.contains(QLatin1String(c.message))) << c.list << ": " << qPrintable(error);
            continue;
        }
        ASSERT_TRUE(parsed) << c.list << ": " << qPrintable(error);
        ASSERT_EQ(parsed->size(), c.codes.size()) << c.list;
        for (size_t i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ((*parsed)[i].section, c.codes[i].first);
            EXPECT_EQ((*parsed)[i].code, c.codes[i].second);
        }
    }

    // A code the section lacks is named; a recipe section picks its instance.
    const CquillTrakDoc doc;
    QString error;
    // A code the section lacks gives an empty result, with the code named in the error.
    EXPECT_TRUE(SelectiveWrite::Resolve(doc, {{5, 99999}}, &error).empty());
    EXPECT_TRUE(error.contains(QStringLiteral("has no program code 99999"))) << qPrintable(error);
    const DBParam* first = doc.Sections().First(14);
    ASSERT_NE(first, nullptr);
    // Section 16 is asked for the number of section 14's first code and resolves to one code with
    // instance 2.
    const std::vector<DBParam*> recipe = SelectiveWrite::Resolve(doc, {{16, first->number}}, &error);
    ASSERT_EQ(recipe.size(), 1u);
    EXPECT_EQ(recipe[0]->instance, 2);
}
