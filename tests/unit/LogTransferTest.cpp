// Log retrieval to text files against an in-process device: commands and offsets, CRLF lines
// newest first, the transaction wrap, the "TU" comma part, default file names, the end on a
// rejection, Cancel, failures, and the spreadsheet hand-over's choice.
#include "CommTemporarySettings.h"
#include "ConfigFakeDevice.h"
#include "LogTransfer.h"
#include "ScriptedUserInterface.h"
#include "SpreadsheetHandOver.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

struct LogTest : ::testing::Test {
    ScriptedUserInterface ui;
    FakeSetup s{ui};
    QTemporaryDir dir;
    QString path;
    std::vector<QString> handedOver;

    void SetUp() override
    {
        // Every log here needs an online connection; an offline one gives NotEnabled, as
        // LogsNeedAnAnsweringDevice shows.
        ASSERT_EQ(s.New(), CquillTrakDoc::Online);
        s.doc.title = QStringLiteral("plant.qcf");
        path = dir.filePath(QStringLiteral("log.txt"));
        // Each dialog takes this answer, so tests that run a transfer again set it anew before the
        // run.
        ui.fileAnswers = {path};
    }
    // A fresh LogTransfer is built on the shared connection for every run. The hand-over hook is
    // installed before Run, so a completed transaction log can report its file.
    LogTransfer::Outcome Run(LogTransfer::Log log)
    {
        LogTransfer transfer(s.connection);
        transfer.SetTransactionHandOver([this](const QString& p) { handedOver.push_back(p); });
        return transfer.Run(log);
    }
};

} // namespace

// Only the text after the last dot counts as the extension: "a.b.qcf" keeps "a.b". A title with no
// dot, such as "Untitled", gets the suffix added whole.
TEST(LogTransferNames, DefaultFileName)
{
    const std::tuple<const char*, const char*> cases[] = {
        {"plant.qcf", "plant-EventLog.txt"},
        {"a.b.qcf", "a.b-EventLog.txt"},
        {"Untitled", "Untitled-EventLog.txt"},
        {".qcf", ".qcf-EventLog.txt"}, // a leading dot is not an extension
    };
    for (const auto& [title, name] : cases)
        EXPECT_EQ(LogTransfer::DefaultFileName(title, QStringLiteral("-EventLog.txt")), QString::fromLatin1(name));
}

// The start command ("ES" or "PS") gives the count of entries. The entries are then read from the
// highest number down, "ER 3", "ER 2", "ER 1", and each is written as a CRLF line. So with three
// entries the file lists the newest first.
TEST_F(LogTest, EventAndAuditLogsNewestFirst)
{
    struct Case {
        LogTransfer::Log log;
        const char* prefix;
        const char* suggested;
        const char* title;
        const char* firstText;
    };
    const Case cases[] = {
        {LogTransfer::Log::Event, "ER", "plant-EventLog.txt", "Transferring Event Log entries...",
         "Reading event log entry 3"},
        {LogTransfer::Log::Audit, "PR", "plant-AuditLog.txt", "Transferring Audit Log entries...",
         "Reading Audit log entry 3"},
    };
    s.device.events = {"first event", "second event", "third event"};
    s.device.audits = {"first change", "second change", "third change"};
    for (const Case& c : cases) {
        // One fixture serves both cases, so the sent commands, the dialog answer and the progress
        // texts are reset for each case.
        s.device.sent.clear();
        ui.fileAnswers = {path};
        ui.progressTexts.clear();
        ASSERT_EQ(Run(c.log), LogTransfer::Outcome::Completed);
        const bool event = c.log == LogTransfer::Log::Event;
        EXPECT_EQ(testsupport::ReadFileBytes(path), event ? QByteArray("third event\r\nsecond event\r\nfirst event\r\n")
                                       : QByteArray("third change\r\nsecond change\r\nfirst change\r\n"));
        EXPECT_EQ(ui.lastSuggestedName, QString::fromLatin1(c.suggested));
        EXPECT_EQ(ui.progressTitle, QString::fromLatin1(c.title));
        // Index 1 is the first text for an entry; with three entries it names entry 3.
        EXPECT_EQ(ui.progressTexts[1], QString::fromLatin1(c.firstText));
        // The bar's upper bound is 2000 even though only three entries are read.
        EXPECT_EQ(ui.progressUpper, 2000);
        const QByteArray p(c.prefix);
        EXPECT_EQ(s.device.sent, (std::vector<QByteArray>{event ? "ES" : "PS", p + " 3", p + " 2", p + " 1"}));
        EXPECT_TRUE(ui.messages.empty());
    }
    // Only a transaction log is handed over to the spreadsheet; event and audit logs never are.
    EXPECT_TRUE(handedOver.empty());
}

TEST_F(LogTest, EventLogEndsOnRejectionOrFailure)
{
    s.device.events = {"e1", "e2", "e3", "e4"};

    // Entry 2 is not available: the log ends there, without a message.
    s.device.script["ER 2"] = {FakeReply::Rejected(37)};
    // With "ER 2" rejected, only e4 and e3 are written, and the run still counts as Completed.
    ASSERT_EQ(Run(LogTransfer::Log::Event), LogTransfer::Outcome::Completed);
    EXPECT_EQ(testsupport::ReadFileBytes(path), QByteArray("e4\r\ne3\r\n"));
    EXPECT_TRUE(ui.messages.empty());

    // A time-out stops with the port's message; no line repeats an earlier reply.
    ui.fileAnswers = {path};
    // The rejection of "ER 2" is still scripted but is not reached, because the time-out on "ER 3"
    // comes first. No answer is scripted, and the run ends as CommError.
    s.device.script["ER 3"] = {FakeReply::Timeout()};
    ASSERT_EQ(Run(LogTransfer::Log::Event), LogTransfer::Outcome::CommError);
    EXPECT_EQ(testsupport::ReadFileBytes(path), QByteArray("e4\r\n"));
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].buttons, UserInterface::Buttons::AbortRetryIgnore);

    // Retry asks for the same entry again and the log goes on, each line once.
    ui.fileAnswers = {path};
    ui.messages.clear();
    // The script holds one time-out, so the retried "ER 3" gets the real entry. The failed attempt
    // wrote nothing, so e3 appears once.
    ui.answers = {UserInterface::Retry};
    s.device.script["ER 3"] = {FakeReply::Timeout()};
    s.device.script.erase("ER 2");
    ASSERT_EQ(Run(LogTransfer::Log::Event), LogTransfer::Outcome::Completed);
    EXPECT_EQ(testsupport::ReadFileBytes(path), QByteArray("e4\r\ne3\r\ne2\r\ne1\r\n"));
    EXPECT_EQ(ui.messages.size(), 1u);

    // Cancel keeps what was written.
    ui.fileAnswers = {path};
    // steps keeps counting across runs, so the limit is set relative to it. Two steps leave e4 and
    // e3. The file is rewritten from the start, because only these two lines remain.
    ui.cancelAfterSteps = ui.steps + 2;
    ASSERT_EQ(Run(LogTransfer::Log::Event), LogTransfer::Outcome::Cancelled);
    EXPECT_EQ(testsupport::ReadFileBytes(path), QByteArray("e4\r\ne3\r\n"));
}

// Each failure here happens in the first exchange. The result is Failed with a single message,
// before any file dialog opens, and no file is created.
TEST_F(LogTest, FirstExchangeFailures)
{
    struct Case {
        LogTransfer::Log log;
        const char* command;
        FakeReply reply;
        const char* message;
    };
    const Case cases[] = {
        {LogTransfer::Log::Event, "ES", FakeReply::SendFailure(), "Error in transmission of command - aborting"},
        {LogTransfer::Log::Audit, "PS", FakeReply::Timeout(), "Error in response - aborting"},
        {LogTransfer::Log::Transaction, "TS", FakeReply::SendFailure(), "Error in transmission of command - aborting"},
        {LogTransfer::Log::Transaction, "TS", FakeReply::Rejected(5), "No Data/Error - aborting"},
        {LogTransfer::Log::Transaction, "TS", {CommOk, "TS 0000", 0, false}, "No Data/Error - aborting"},
    };
    for (const Case& c : cases) {
        ui.messages.clear();
        // This is cleared so that the check below shows the dialog did not open in this case.
        ui.lastSuggestedName.clear();
        s.device.script[c.command] = {c.reply};
        EXPECT_EQ(Run(c.log), LogTransfer::Outcome::Failed) << c.command;
        EXPECT_EQ(ui.MessageTexts(), QStringList{QString::fromLatin1(c.message)}) << c.command;
        EXPECT_TRUE(ui.lastSuggestedName.isEmpty()) << "no file dialog";
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(LogTest, EmptyLogGivesAnEmptyFileAndNoEntryCommand)
{
    ASSERT_EQ(Run(LogTransfer::Log::Audit), LogTransfer::Outcome::Completed);
    EXPECT_EQ(testsupport::ReadFileBytes(path), QByteArray());
    EXPECT_EQ(s.device.sent, std::vector<QByteArray>{"PS"});
}

// The start command goes out before the file dialog, so a cancelled dialog still leaves "ES" sent.
// Nothing is written, and the result is NoFile.
TEST_F(LogTest, CancelledFileDialogWritesNothing)
{
    s.device.events = {"e1"};
    ui.fileAnswers.clear();
    EXPECT_EQ(Run(LogTransfer::Log::Event), LogTransfer::Outcome::NoFile);
    EXPECT_EQ(s.device.sent, std::vector<QByteArray>{"ES"});
}

TEST_F(LogTest, TransactionsWrapAndCarryUserData)
{
    // The walk starts below nextTransaction. Below 1 it wraps to 9999 and then counts down.
    s.device.nextTransaction = 1; // the newest is 9999
    s.device.transactions = {{9999, "9999 newest"}, {9998, "9998 older"}, {9997, "9997 oldest"}};
    s.device.userData = {{9999, "alpha"}, {9998, "beta"}};
    ASSERT_EQ(Run(LogTransfer::Log::Transaction), LogTransfer::Outcome::Completed);
    // 9998's user data comes with it; 9997 has none: written without the comma part, and
    // the repeated "TU" request ends the log after it.
    EXPECT_EQ(testsupport::ReadFileBytes(path),
              QByteArray("9999 newest,alpha\r\n9998 older,beta\r\n9997 oldest\r\n"));
    // Each entry is "TR n" followed by "TU n" twice. After 9997 no "TR 9996" is sent.
    const std::vector<QByteArray> expected = {"TS",      "TR 9999", "TU 9999", "TU 9999", "TR 9998", "TU 9998",
                                              "TU 9998", "TR 9997", "TU 9997", "TU 9997"};
    EXPECT_EQ(s.device.sent, expected);
    EXPECT_EQ(ui.lastSuggestedName, QStringLiteral("plant-TransLog.txt"));
    EXPECT_EQ(ui.progressTitle, QStringLiteral("Transferring Transaction Log entries..."));
    EXPECT_TRUE(std::count(ui.progressTexts.begin(), ui.progressTexts.end(),
                           QStringLiteral("Reading transaction log entry 9998")));
    ASSERT_EQ(handedOver.size(), 1u);
    // The hand-over gets the absolute path, once, after a completed transaction log.
    EXPECT_EQ(handedOver[0], QFileInfo(path).absoluteFilePath());
}

// Starting at 5 the walk reads 4, 3, 2, 1, wraps to 9999 and stops after 5. That makes every
// number once: 9999 lines in total.
TEST_F(LogTest, TransactionsStopAfterEveryNumberOnceAndOnCancel)
{
    // A device that answers every number: the walk ends after 9999 lines, back at the start.
    s.device.nextTransaction = 5;
    for (uint32_t n = 1; n <= 9999; ++n) {
        s.device.transactions[n] = QByteArray::number(n);
        s.device.userData[n] = "u";
    }
    ASSERT_EQ(Run(LogTransfer::Log::Transaction), LogTransfer::Outcome::Completed);
    const QByteArray text = testsupport::ReadFileBytes(path);
    EXPECT_EQ(text.count("\r\n"), 9999);
    EXPECT_TRUE(text.startsWith("4,u\r\n3,u\r\n2,u\r\n1,u\r\n9999,u\r\n"));
    EXPECT_TRUE(text.endsWith("6,u\r\n5,u\r\n"));

    // Cancel keeps the lines written and skips the hand-over.
    handedOver.clear();
    ui.fileAnswers = {path};
    // Cancelling after two steps leaves the lines for 4 and 3, and no hand-over follows.
    ui.cancelAfterSteps = ui.steps + 2;
    ASSERT_EQ(Run(LogTransfer::Log::Transaction), LogTransfer::Outcome::Cancelled);
    EXPECT_EQ(testsupport::ReadFileBytes(path), QByteArray("4,u\r\n3,u\r\n"));
    EXPECT_TRUE(handedOver.empty());
}

TEST_F(LogTest, LogsNeedAnAnsweringDevice)
{
    s.connection.GoOffline();
    // An offline connection stops the transfer before any command goes to the device.
    EXPECT_EQ(Run(LogTransfer::Log::Event), LogTransfer::Outcome::NotEnabled);
    EXPECT_TRUE(s.device.sent.empty());
}

// The opener records each file it is asked to open. The lookup reports the case's program, but
// only for a template file that exists. The log file name is stored under
// "TranslogData/LogFileName", with native separators, only when a template is opened. When both
// templates exist the .xls is chosen. Both "EXCEL.EXE" and "excel.exe" in the lookup's text lead
// to the template.
TEST(SpreadsheetHandOverTest, ChoosesTemplateOrLogFile)
{
    CommTemporarySettings settings;
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("plant-TransLog.txt"));
    const QString xls = dir.filePath(QStringLiteral("QuarrantDataTemplate.xls"));
    const QString xlsm = dir.filePath(QStringLiteral("QuarrantDataTemplate.xlsm"));

    struct Case {
        const char* name;
        bool withXls;
        bool withXlsm;
        const char* program; // what the lookup reports for either template
        QString opened;
        bool stored;
    };
    const Case cases[] = {
        {"no template", false, false, "C:\\Office\\EXCEL.EXE", log, false},
        {"xls with the spreadsheet program", true, true, "C:\\Office\\EXCEL.EXE \"%1\"", xls, true},
        {"xls with another program", true, false, "/usr/bin/localc %U", log, false},
        {"only xlsm", false, true, "wine C:\\\\Office\\\\excel.exe", xlsm, true},
    };
    for (const Case& c : cases) {
        // The templates are removed in each case so that only this case's files exist. Empty files
        // are enough, because the lookup here checks only that the file exists.
        QFile::remove(xls);
        QFile::remove(xlsm);
        for (const auto& [present, file] : {std::pair{c.withXls, xls}, std::pair{c.withXlsm, xlsm}}) {
            if (present) {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            }
        }
        // The store is cleared so that a name stored by an earlier case cannot pass the check at
        // the end of this one.
        QSettings store(QStringLiteral("VB and VBA Program Settings"), QStringLiteral("QuarrantDataTemplate"));
        store.clear();
        store.sync();

        std::vector<QString> opened;
        SpreadsheetHandOver handOver([&](const QString& f) { opened.push_back(f); return true; },
                                     [&](const QString& f) { return QFile::exists(f) ? QString::fromLatin1(c.program) : QString(); });
        handOver.SetTemplateDirectory(dir.path());
        EXPECT_EQ(handOver.HandOver(log), c.opened) << c.name;
        EXPECT_EQ(opened, std::vector<QString>{c.opened}) << c.name;

        // A separate QSettings object reads back what HandOver wrote.
        QSettings read(QStringLiteral("VB and VBA Program Settings"), QStringLiteral("QuarrantDataTemplate"));
        EXPECT_EQ(read.value(QStringLiteral("TranslogData/LogFileName")).toString(),
                  c.stored ? QDir::toNativeSeparators(log) : QString())
            << c.name;
    }
}
