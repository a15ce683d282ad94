// The configuration document's device operations against the simulator as a real process,
// over TCP/IP and the pseudo-terminal, through a real CquillTrakDoc and a scripted user
// interface: Read All and Dump All against the simulator's own state file, the connection
// states of a locked device and of older firmware, a device that died, line faults answered
// with Retry, logs, and the log-off after a completed or cancelled dump.
#include "SimLine.h"

#include "ConfigComparison.h"
#include "CquillTrakDoc.h"
#include "DeviceConnection.h"
#include "DocumentCommand.h"
#include "LogTransfer.h"
#include "ProgramCodeTransfer.h"
#include "SampleConfiguration.h"
#include "ScriptedUserInterface.h"
#include "ValueFormat.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

namespace {

using testsupport::DescribeDifferences;
using testsupport::FillSamples;

// Writes a document filled with sample values into the simulator's temporary folder and returns
// its path; the file serves as the simulator's starting state and as a document to open.
QString SaveSamples(const SimProcess& sim)
{
    CquillTrakDoc doc;
    FillSamples(doc);
    const QString path = sim.TempPath(QStringLiteral("samples.qcf"));
    // EXPECT rather than ASSERT because the function returns a value; a failed save still returns
    // the path and the caller fails later.
    EXPECT_TRUE(doc.SaveFile(path));
    return path;
}

// A document connected to the simulator through the given line; the TCP/IP receive wait is
// short so that dropped replies do not hold the test up.
struct Session {
    // Declared before doc and connection, and members initialise in declaration order, so
    // connection receives an interface and a document that already exist.
    ScriptedUserInterface ui;
    CquillTrakDoc doc;
    DeviceConnection connection{doc, ui};

    Session(const SimProcess& sim, SimLine line)
    {
        // The factory captures sim by reference, so the SimProcess must outlive the Session; the
        // line is copied.
        connection.SetLinkFactory([&sim, line]() {
            return ConnectSim(sim, line, 1, std::chrono::milliseconds(300));
        });
    }
};

// Turns a list of literals into a QStringList in order, reading each as Latin-1.
QStringList Arguments(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* a : list)
        out << QString::fromLatin1(a);
    return out;
}

// The commands the simulator logged with --verbose ("name: COMMAND -> REPLY").
QStringList LoggedCommands(const QString& log)
{
    QStringList out;
    // MultilineOption lets ^ match at the start of every line of stderr; the lazy .*? skips only
    // the name before the first ": ", and the capture runs up to " -> ", so "quarrant-devsim: x:
    // LO -> OK" gives "LO". Being static, it is compiled once.
    static const QRegularExpression line(QStringLiteral("^quarrant-devsim: .*?: (.*) -> "),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(log); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// Parameterised by the line kind, so each test runs over TCP/IP and both pseudo-terminal variants.
class ConfigDeviceLineTest : public ::testing::TestWithParam<SimLine> {};

} // namespace

TEST_P(ConfigDeviceLineTest, ReadAllGivesTheSimulatorsState)
{
    SimProcess sim;
    const QString state = SaveSamples(sim);
    const QString out = sim.TempPath(QStringLiteral("out.qcf"));
    // --state seeds the simulator with the samples and --state-out makes it write its state to out
    // when it stops, which the end of the test compares.
    ASSERT_TRUE(sim.Start(SimLineOptions(sim, GetParam(), {QStringLiteral("--state"), state, QStringLiteral("--state-out"), out})))
        << qPrintable(sim.Error());

    Session s(sim, GetParam());
    // OnNewDocument also connects, as the next assertion shows.
    s.doc.OnNewDocument();
    ASSERT_EQ(s.doc.connectionState, CquillTrakDoc::Online);
    ProgramCodeTransfer transfer(s.connection);
    ASSERT_EQ(transfer.ReadAll(), ProgramCodeTransfer::Outcome::Completed);
    // A clean read produces no message boxes; their texts are printed if any appear.
    EXPECT_TRUE(s.ui.messages.empty()) << qPrintable(s.ui.MessageTexts().join(QLatin1Char('\n')));
    // One progress step per program code.
    EXPECT_EQ(s.ui.steps, s.doc.programCodeCount);

    // The state file is complete only after the simulator has exited, and exit status 0 confirms
    // it ended normally.
    ASSERT_EQ(sim.Stop(), 0) << qPrintable(sim.Stderr());
    CquillTrakDoc device;
    ASSERT_TRUE(testsupport::LoadDocument(device, out));
    // Every code read must equal the simulator's saved state.
    const auto differences = ConfigComparison::Compare(s.doc, device);
    EXPECT_TRUE(differences.empty()) << DescribeDifferences(differences);
    // Every code in the chain must be marked programmed after a full read.
    for (const DBParam* p = s.doc.Sections().Chain(); p; p = p->next)
        ASSERT_TRUE(p->programmed) << p->def->name;
}

TEST_P(ConfigDeviceLineTest, DumpAllMakesAFreshSimulatorEqualTheDocument)
{
    SimProcess sim;
    const QString out = sim.TempPath(QStringLiteral("out.qcf"));
    // No --state here, so the simulator starts from its default state and any agreement afterwards
    // comes from the dump.
    ASSERT_TRUE(sim.Start(SimLineOptions(sim, GetParam(), {QStringLiteral("--state-out"), out}))) << qPrintable(sim.Error());

    Session s(sim, GetParam());
    ASSERT_TRUE(s.doc.OpenFile(SaveSamples(sim), s.ui)); // loading connects
    ASSERT_EQ(s.doc.connectionState, CquillTrakDoc::Online);

    ProgramCodeTransfer transfer(s.connection);
    ASSERT_EQ(transfer.DumpAll(), ProgramCodeTransfer::Outcome::Completed);
    // The device's clock cannot be set this way; its codes are skipped without a message and
    // everything else is taken.
    EXPECT_EQ(s.ui.MessageTexts(), QStringList());
    // Exactly two codes are skipped.
    EXPECT_EQ(transfer.Counts().skipped, 2);
    // The simulator refuses no code during the dump.
    EXPECT_EQ(transfer.Counts().refused, 0);

    ASSERT_EQ(sim.Stop(), 0) << qPrintable(sim.Stderr());
    CquillTrakDoc device;
    ASSERT_TRUE(testsupport::LoadDocument(device, out));
    const auto differences = ConfigComparison::Compare(s.doc, device);
    EXPECT_TRUE(differences.empty()) << DescribeDifferences(differences);
}

// The name generator makes each instance's test name carry the line's name.
INSTANTIATE_TEST_SUITE_P(Lines, ConfigDeviceLineTest,
                         ::testing::Values(SimLine::Tcp, SimLine::PtyMini, SimLine::PtyTerminal),
                         [](const auto& info) { return std::string(SimLineName(info.param)); });

TEST(ConfigDeviceTest, LockedDeviceIsReadOnlyAndRefusesTheDump)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start({QStringLiteral("--locked")})) << qPrintable(sim.Error());
    Session s(sim, SimLine::Tcp);
    s.doc.OnNewDocument();
    // A locked device connects, but only as read-only.
    EXPECT_EQ(s.doc.connectionState, CquillTrakDoc::ReadOnly);
    // The first status text shows the read-only marker with its padding spaces.
    EXPECT_EQ(s.ui.statusTexts[0], QStringLiteral(" *READ ONLY* "));
    // Reading stays possible on a read-only device, while both dump commands are disabled.
    EXPECT_TRUE(IsCommandEnabled(s.doc, DocumentCommand::ReadAll));
    EXPECT_FALSE(IsCommandEnabled(s.doc, DocumentCommand::DumpAll));
    EXPECT_FALSE(IsCommandEnabled(s.doc, DocumentCommand::DumpSelectedFolder));

    ProgramCodeTransfer transfer(s.connection);
    // Asking for a dump anyway returns NotEnabled.
    EXPECT_EQ(transfer.DumpAll(), ProgramCodeTransfer::Outcome::NotEnabled);
    // Reading the selected folder reads the current section, here 13.
    s.doc.currentSection = 13;
    EXPECT_EQ(transfer.ReadSelectedFolder(), ProgramCodeTransfer::Outcome::Completed);
    // The progress range for section 13 is expected to be 40.
    EXPECT_EQ(s.ui.progressUpper, 40);
    EXPECT_TRUE(s.ui.messages.empty());
}

TEST(ConfigDeviceTest, OlderFirmwareIsNamedOnEveryRetry)
{
    SimProcess sim;
    // The simulator reports firmware 0.09, older than the 0.10 the notice refers to.
    ASSERT_TRUE(sim.Start({QStringLiteral("--firmware"), QStringLiteral("0.09")})) << qPrintable(sim.Error());
    Session s(sim, SimLine::Tcp);
    const QString notice = QStringLiteral("The Corvantix.net Liquid online is an older revision (Rev 0.09). \nNot all "
                                          "Rev 0.10 program codes may be supported.");
    // Four connection steps follow, and the test expects exactly three notices from them.
    s.doc.OnNewDocument();
    s.connection.RetryCommunications();
    s.connection.Connect(true);
    s.connection.RetryCommunications();
    EXPECT_EQ(s.ui.MessageTexts(), (QStringList{notice, notice, notice}));
    EXPECT_EQ(s.doc.connectionState, CquillTrakDoc::Online);
    // The revision the device reported is kept in the document.
    EXPECT_FLOAT_EQ(s.doc.deviceRevision, 0.09f);
}

TEST(ConfigDeviceTest, DeadDeviceIsNotResponding)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start({})) << qPrintable(sim.Error());
    Session s(sim, SimLine::Tcp);
    s.doc.OnNewDocument();
    ASSERT_EQ(s.doc.connectionState, CquillTrakDoc::Online);
    // The device goes away after a successful connection, so the read meets silence rather than a
    // refused connection.
    sim.Stop();

    ProgramCodeTransfer transfer(s.connection);
    // Only the single not-responding message appears.
    EXPECT_EQ(transfer.ReadAll(), ProgramCodeTransfer::Outcome::NotResponding);
    EXPECT_EQ(s.ui.MessageTexts(), QStringList{QStringLiteral("Corvantix.net Liquid not responding")});
    // A failed read marks no code as programmed.
    for (const DBParam* p = s.doc.Sections().Chain(); p; p = p->next)
        ASSERT_FALSE(p->programmed);
    // The connection state falls below ReadOnly, which relies on the states' ordering.
    EXPECT_LT(s.doc.connectionState, CquillTrakDoc::ReadOnly);
}

TEST(ConfigDeviceTest, LineFaultsAnsweredWithRetryGiveACompleteRead)
{
    struct Case {
        SimLine line;
        QStringList faults;
    };
    const Case cases[] = {
        // Every dropped reply costs one receive wait (300 ms here, 2.1 s on the serial line),
        // so drops go over TCP/IP; damaged frames are seen at once on either line.
        {SimLine::Tcp, Arguments({"--fault", "drop=29", "--fault", "bad-check=11", "--fault", "noise=3"})},
        {SimLine::PtyMini, Arguments({"--fault", "bad-check=5", "--fault", "noise=6"})},
        {SimLine::PtyTerminal, Arguments({"--fault", "bad-check=9", "--fault", "noise=7"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SimLineName(c.line));
        SimProcess sim;
        const QString state = SaveSamples(sim);
        const QString out = sim.TempPath(QStringLiteral("out.qcf"));
        QStringList options = c.faults;
        // The fault options come first, then the state files, as in the other tests.
        options << QStringLiteral("--state") << state << QStringLiteral("--state-out") << out;
        ASSERT_TRUE(sim.Start(SimLineOptions(sim, c.line, options))) << qPrintable(sim.Error());

        Session s(sim, c.line);
        s.doc.OnNewDocument();
        ASSERT_EQ(s.doc.connectionState, CquillTrakDoc::Online);
        // Queues 1000 Retry answers for the scripted interface to give to the fault messages.
        s.ui.answers.assign(1000, UserInterface::Retry);
        ProgramCodeTransfer transfer(s.connection);
        ASSERT_EQ(transfer.ReadAll(), ProgramCodeTransfer::Outcome::Completed);
        // More than ten messages shows that the faults were actually hit during the read.
        EXPECT_GT(s.ui.messages.size(), 10u);
        for (const auto& m : s.ui.messages)
            EXPECT_EQ(m.buttons, UserInterface::Buttons::AbortRetryIgnore) << qPrintable(m.text);
        EXPECT_EQ(s.ui.steps, s.doc.programCodeCount); // retries do not step

        ASSERT_EQ(sim.Stop(), 0) << qPrintable(sim.Stderr());
        CquillTrakDoc device;
        ASSERT_TRUE(testsupport::LoadDocument(device, out));
        const auto differences = ConfigComparison::Compare(s.doc, device);
        EXPECT_TRUE(differences.empty()) << DescribeDifferences(differences);
    }
}

TEST(ConfigDeviceTest, LogOffFollowsACompletedOrCancelledDump)
{
    struct Case {
        const char* name;
        int cancelAfterSteps;
        ProgramCodeTransfer::Outcome outcome;
        int logOffs;
    };
    // -1 lets the dump run to completion; 2 cancels it after two progress steps; one log-off is
    // expected either way.
    const Case cases[] = {
        {"completed", -1, ProgramCodeTransfer::Outcome::Completed, 1},
        {"cancelled", 2, ProgramCodeTransfer::Outcome::Cancelled, 1},
    };
    for (const Case& c : cases) {
        SimProcess sim;
        // --verbose makes the simulator log each command and its reply to stderr, which
        // LoggedCommands parses.
        ASSERT_TRUE(sim.Start({QStringLiteral("--verbose")})) << qPrintable(sim.Error());
        Session s(sim, SimLine::Tcp);
        s.doc.OnNewDocument();
        // Every code of section 1 is marked programmed before that section is dumped.
        for (DBParam* p : s.doc.Sections().SectionParams(1))
            p->programmed = 1;
        s.doc.currentSection = 1;
        s.ui.cancelAfterSteps = c.cancelAfterSteps;
        ProgramCodeTransfer transfer(s.connection);
        EXPECT_EQ(transfer.DumpSelectedFolder(), c.outcome) << c.name;
        sim.Stop();
        const QStringList commands = LoggedCommands(sim.Stderr());
        // Exactly one LO is sent, whether the dump completed or was cancelled.
        EXPECT_EQ(commands.count(QStringLiteral("LO")), c.logOffs) << c.name;
        // At least one PC CF command was sent, so the dump had started before any cancel.
        EXPECT_FALSE(commands.filter(QStringLiteral("PC CF ")).isEmpty()) << c.name;
    }
}

TEST(ConfigDeviceTest, LogsNewestFirst)
{
    SimProcess sim;
    ASSERT_TRUE(sim.Start(Arguments({"--events", "3", "--audits", "3", "--transactions", "9999"}))) << qPrintable(sim.Error());
    Session s(sim, SimLine::Tcp);
    s.doc.OnNewDocument();
    // Any state from ReadOnly up is enough to read logs.
    ASSERT_GE(s.doc.connectionState, CquillTrakDoc::ReadOnly);
    // The raw link is used to ask the device for the expected entries directly.
    VandtProtocol& link = *s.connection.Link();
    // Sends one command and returns the reply text; a failed send or a nonzero receive result
    // fails the check.
    auto reply = [&link](const QByteArray& command) {
        QByteArray text;
        EXPECT_TRUE(link.Send(command));
        EXPECT_EQ(link.Receive(text), 0) << command.constData();
        return text;
    };

    const QString file = sim.TempPath(QStringLiteral("log.txt"));
    // The event log uses ER queries and the audit log PR; each run overwrites the same file.
    for (const auto& [log, entry] : {std::pair{LogTransfer::Log::Event, "ER"}, std::pair{LogTransfer::Log::Audit, "PR"}}) {
        LogTransfer transfer(s.connection);
        transfer.SetFilePath(file);
        ASSERT_EQ(transfer.Run(log), LogTransfer::Outcome::Completed);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray expected;
        // Entries 3, 2, 1 in that order: newest first, each followed by CRLF, with the first seven
        // characters of the reply dropped.
        for (int n = 3; n >= 1; --n)
            expected += reply(QByteArray(entry) + ' ' + QByteArray::number(n)).mid(7) + "\r\n";
        EXPECT_EQ(f.readAll(), expected) << entry;
    }

    // The latest transaction is 9999, so the next is 1 and the walk starts at 9999.
    LogTransfer transfer(s.connection);
    transfer.SetFilePath(file);
    // Cancels two steps from now, so exactly two transactions reach the file.
    s.ui.cancelAfterSteps = s.ui.steps + 2;
    ASSERT_EQ(transfer.TransactionLogToFile(), LogTransfer::Outcome::Cancelled);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray expected;
    for (const char* n : {"9999", "9998"})
        expected += reply(QByteArray("TR ") + n).mid(3) + ',' + reply(QByteArray("TU ") + n).mid(14) + "\r\n";
    EXPECT_EQ(f.readAll(), expected);
}
