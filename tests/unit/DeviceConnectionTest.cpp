// The document's connection to its device: Connect with its status-pane messages, states and
// notices, the program-mode probe, the firmware table, LogOff, the connection commands and
// the one enable rule of the document's commands. The device is a FakeDevice in-process.
#include "BackgroundContact.h"
#include "CommTemporarySettings.h"
#include "ConfigFakeDevice.h"
#include "ConnectionStateText.h"
#include "DocumentCommand.h"
#include "FirmwareTable.h"
#include "ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>

namespace {

// The pane texts a contact is expected to show: while contacting, while waiting for the identify
// reply, during the program-mode probe, and at rest. The tests compare whole ordered sequences of
// these, so a new or reordered pane message breaks several cases at once.
const QString kContacting = QStringLiteral("Attempting to contact Corvantix.net Liquid ...");
const QString kWaiting = QStringLiteral("Attempting to contact Corvantix.net Liquid - waiting for reply...");
const QString kProbing = QStringLiteral("Testing for Program mode access...");
const QString kReady = QStringLiteral("Ready");
// kUnknownRevision is the notice expected when the firmware checksum is not in the table or GP
// fails. kOlder009 is expected when the table gives revision 0.09.
const QString kUnknownRevision = QStringLiteral(
    "Quarrant Liquid does not recognize this revision of Corvantix.net Liquid. \nVerify Quarrant Liquid is the "
    "correct version (Check Help|About)");
const QString kOlder009 = QStringLiteral("The Corvantix.net Liquid online is an older revision (Rev 0.09). \nNot all "
                                         "Rev 0.10 program codes may be supported.");

// Builds the expected command list from literals in the same order, so it can be compared directly
// with FakeDevice::sent. Each literal becomes its own QByteArray.
std::vector<QByteArray> Commands(std::initializer_list<const char*> list)
{
    std::vector<QByteArray> out;
    for (const char* c : list)
        out.emplace_back(c);
    return out;
}

} // namespace

// The state number maps both to the padded status-pane text and to a short word. -1 and 5 lie
// outside the known states and give empty text and "none", so both lookups accept any int.
TEST(ConnectionStateTextTest, TableByState)
{
    const std::pair<int, const char*> cases[] = {
        {-1, ""}, {0, " ? Comm "}, {1, " Offline  "}, {2, " *READ ONLY* "},
        {3, " *ONLINE/ARM* "}, {4, " *ONLINE* "}, {5, ""},
    };
    for (const auto& [state, text] : cases)
        EXPECT_EQ(ConnectionStateText(state), QString::fromLatin1(text)) << state;
    const std::pair<int, const char*> words[] = {
        {-1, "none"}, {0, "no-link"}, {1, "offline"}, {2, "read-only"}, {3, "online-arm"}, {4, "online"}, {5, "none"},
    };
    for (const auto& [state, word] : words)
        EXPECT_EQ(ConnectionStateWord(state), QString::fromLatin1(word)) << state;
}

// Known checksums map to their revisions, including 0.00 for one release row. A checksum that is
// not in the table gives -1.
TEST(FirmwareTableTest, RevisionsAndChecksumReading)
{
    EXPECT_FLOAT_EQ(FirmwareTable::Revision(0x650CB6B6), 0.10f);
    EXPECT_FLOAT_EQ(FirmwareTable::Revision(0x4C385439), 0.09f);
    EXPECT_FLOAT_EQ(FirmwareTable::Revision(0x7E874DCE), 0.00f);
    EXPECT_FLOAT_EQ(FirmwareTable::Revision(0x12345678), -1.0f);
    // The end row's CRC 0 is never a release: a reply without digits is unknown.
    EXPECT_FLOAT_EQ(FirmwareTable::Revision(0), -1.0f);
    // The count includes the end row, so adding a release changes this number.
    EXPECT_EQ(FirmwareTable::Rows().size(), 11u);

    // ParseChecksum skips leading blanks, reads hex digits in either case and stops at the first
    // non-hex character ("BDEF70D4 rest"). Empty or non-hex text gives 0, which Revision reports
    // as unknown. Twelve digits do not wrap but give 0xFFFFFFFF.
    const std::pair<const char*, uint32_t> texts[] = {
        {"650CB6B6", 0x650CB6B6}, {"  4c385439", 0x4C385439}, {"BDEF70D4 rest", 0xBDEF70D4},
        {"", 0}, {"XYZ", 0}, {"123456789ABC", 0xFFFFFFFF},
    };
    for (const auto& [text, crc] : texts)
        EXPECT_EQ(FirmwareTable::ParseChecksum(text), crc) << text;
}

// The identify echo "PV SY 111 v" becomes "PC SY 111 v", writing the same value back. Exactly one
// character is taken after the single blank, so "PV SY 111 0 trailing" gives "PC SY 111 0". A
// missing or blank value, or a reply that is not the SY 111 echo, gives an empty command, meaning
// no probe is sent.
TEST(DeviceConnectionTest, ProbeCommandFromTheIdentifyReply)
{
    const std::pair<const char*, const char*> cases[] = {
        {"PV SY 111 1", "PC SY 111 1"},
        {"PV SY 111 0 trailing", "PC SY 111 0"},
        {"PV SY 111 ", ""},  // no value character: nothing to write back
        {"PV SY 111", ""},
        {"PV SY 111  1", ""}, // a blank where the value should start
        {"PV CF 111 1", ""},  // not the identify echo
        {"", ""},
    };
    for (const auto& [reply, probe] : cases)
        EXPECT_EQ(DeviceConnection::ProbeCommand(reply), QByteArray(probe)) << reply;
}

// The full path: identify, then GP for the firmware checksum, then the probe echoing the identify
// value "0". "Ready" appears twice because the pane returns to rest after identify, before the
// probe starts. A wait-cursor depth of 0 means every wait cursor raised during contact was taken
// down.
TEST(DeviceConnectionTest, NewDocumentGoesOnlineWithEveryMessage)
{
    ScriptedUserInterface ui;
    FakeSetup s(ui);
    s.device.values["SY 111"] = "0";
    s.doc.OnNewDocument();

    EXPECT_EQ(s.doc.connectionState, CquillTrakDoc::Online);
    EXPECT_EQ(s.device.sent, Commands({"PV SY 111", "GP", "PC SY 111 0"}));
    EXPECT_EQ(ui.paneMessages,
              (std::vector<QString>{kContacting, kWaiting, kReady, kProbing, kReady}));
    EXPECT_EQ(ui.statusTexts[0], QStringLiteral(" *ONLINE* "));
    // Pane 1 names the link; a FakeSetup link reports itself as "Fake:1".
    EXPECT_EQ(ui.statusTexts[1], QStringLiteral("Fake:1"));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FLOAT_EQ(s.doc.deviceRevision, 0.10f);
    EXPECT_EQ(ui.waitCursorDepth, 0);
}

// Each case changes one thing on the fake device, then checks the final state, the exact commands
// sent, the notices shown and the panes.
TEST(DeviceConnectionTest, OutcomesOfContact)
{
    struct Case {
        const char* name;
        std::function<void(FakeDevice&)> setUp;
        int state;
        std::vector<QByteArray> sent;
        QStringList messages;
    };
    // Traced outcomes: a failed identify (no answer, rejection or send failure) stops after "PV SY
    // 111" and ends Offline. A locked device rejects the probe, giving ReadOnly. An unknown
    // checksum or failed GP still goes Online but shows kUnknownRevision. An empty identify value
    // skips the probe and ends ReadOnly. Without a change the fake device answers "1", hence "PC
    // SY 111 1".
    const Case cases[] = {
        {"probe rejected", [](FakeDevice& d) { d.locked = true; }, CquillTrakDoc::ReadOnly,
         Commands({"PV SY 111", "GP", "PC SY 111 1"}), {}},
        {"no answer", [](FakeDevice& d) { d.answering = false; }, CquillTrakDoc::Offline,
         Commands({"PV SY 111"}), {}},
        {"identify rejected", [](FakeDevice& d) { d.script["PV SY 111"].push_back(FakeReply::Rejected(0)); },
         CquillTrakDoc::Offline, Commands({"PV SY 111"}), {}},
        {"identify not sent", [](FakeDevice& d) { d.script["PV SY 111"].push_back(FakeReply::SendFailure()); },
         CquillTrakDoc::Offline, Commands({"PV SY 111"}), {}},
        {"unknown firmware", [](FakeDevice& d) { d.firmwareCrc = 0xDEADBEEF; }, CquillTrakDoc::Online,
         Commands({"PV SY 111", "GP", "PC SY 111 1"}), {kUnknownRevision}},
        {"GP fails", [](FakeDevice& d) { d.script["GP"].push_back(FakeReply::Timeout()); }, CquillTrakDoc::Online,
         Commands({"PV SY 111", "GP", "PC SY 111 1"}), {kUnknownRevision}},
        {"older firmware", [](FakeDevice& d) { d.firmwareCrc = 0x4C385439; }, CquillTrakDoc::Online,
         Commands({"PV SY 111", "GP", "PC SY 111 1"}), {kOlder009}},
        {"no value in the identify reply", [](FakeDevice& d) { d.values["SY 111"] = ""; }, CquillTrakDoc::ReadOnly,
         Commands({"PV SY 111", "GP"}), {}},
    };
    for (const Case& c : cases) {
        ScriptedUserInterface ui;
        FakeSetup s(ui);
        c.setUp(s.device);
        s.doc.OnNewDocument();
        EXPECT_EQ(s.doc.connectionState, c.state) << c.name;
        EXPECT_EQ(s.device.sent, c.sent) << c.name;
        EXPECT_EQ(ui.MessageTexts(), c.messages) << c.name;
        // Whatever the outcome, pane 2 is back at "Ready" and pane 0 shows the table text of the
        // final state.
        EXPECT_EQ(ui.statusTexts[2], kReady) << c.name;
        EXPECT_EQ(ui.statusTexts[0], ConnectionStateText(c.state)) << c.name;
    }
}

// A factory that returns no link gives NoLink. The link pane is left empty, only the contacting
// and Ready messages appear, and LogOff reports false because there is nothing to send on.
TEST(DeviceConnectionTest, NoProtocolMeansNoLink)
{
    ScriptedUserInterface ui;
    CquillTrakDoc doc;
    DeviceConnection connection(doc, ui);
    connection.SetLinkFactory([]() { return nullptr; });
    doc.OnNewDocument();
    EXPECT_EQ(doc.connectionState, CquillTrakDoc::NoLink);
    EXPECT_EQ(ui.statusTexts[0], QStringLiteral(" ? Comm "));
    EXPECT_EQ(ui.statusTexts[1], QString());
    EXPECT_EQ(ui.paneMessages, (std::vector<QString>{kContacting, kReady}));
    EXPECT_FALSE(connection.LogOff());
}

TEST(DeviceConnectionTest, NewDocumentWithoutItsSerialPortEndsOffline)
{
    // The settings object is held for the whole test. COM1's device is pointed at a path that does
    // not exist, so the real link is built but its port cannot open.
    CommTemporarySettings settings;
    CommTemporarySettings::Set(QStringLiteral("COM1_Device"), QStringLiteral("/nonexistent/quarrant-tty"));
    ScriptedUserInterface ui;
    CquillTrakDoc doc;
    DeviceConnection connection(doc, ui);
    doc.OnNewDocument();
    EXPECT_EQ(doc.connectionState, CquillTrakDoc::Offline);
    ASSERT_NE(connection.Link(), nullptr);
    EXPECT_FALSE(connection.Link()->Port().IsOpen());
}

// Connect(true) on a device already identified shows no second notice. RetryCommunications
// identifies again and repeats it, and the revision read stays 0.09.
TEST(DeviceConnectionTest, RevisionNoticeComesBackOnlyWithRetry)
{
    ScriptedUserInterface ui;
    FakeSetup s(ui);
    s.device.firmwareCrc = 0x4C385439;
    s.doc.OnNewDocument();
    ASSERT_EQ(ui.MessageTexts(), QStringList{kOlder009});

    EXPECT_EQ(s.connection.Connect(true), CquillTrakDoc::Online);
    EXPECT_EQ(ui.messages.size(), 1u); // already identified: no second notice

    EXPECT_EQ(s.connection.RetryCommunications(), CquillTrakDoc::Online);
    EXPECT_EQ(ui.MessageTexts(), (QStringList{kOlder009, kOlder009}));
    EXPECT_FLOAT_EQ(s.doc.deviceRevision, 0.09f);
}

// LogOff contacts with "PV SY 111" alone, with no GP or probe, then sends "LO". It returns true
// only when "LO" is accepted, so a scripted rejection (code 94) gives false.
TEST(DeviceConnectionTest, LogOffConnectsThenSendsLO)
{
    ScriptedUserInterface ui;
    FakeSetup s(ui);
    s.New();
    EXPECT_TRUE(s.connection.LogOff());
    EXPECT_EQ(s.device.sent, Commands({"PV SY 111", "LO"}));

    s.device.sent.clear();
    s.device.script["LO"].push_back(FakeReply::Rejected(94));
    EXPECT_FALSE(s.connection.LogOff());

    // A device whose identify reply is lost still gets the log-off (it may be in program
    // mode), and the log-off waits for its reply.
    s.device.sent.clear();
    s.device.answering = false;
    EXPECT_FALSE(s.connection.LogOff());
    EXPECT_EQ(s.device.sent, Commands({"PV SY 111", "LO"}));
    s.device.answering = true;
    // Reconnects with an answering device, so the save below finds the document online.
    s.connection.RetryCommunications();

    // A save while online logs off through the document; offline it sends nothing.
    QTemporaryDir dir;
    s.device.sent.clear();
    ASSERT_TRUE(s.doc.SaveFile(dir.filePath(QStringLiteral("a.qcf"))));
    EXPECT_EQ(s.device.sent, Commands({"PV SY 111", "LO"}));
    s.connection.GoOffline();
    s.device.sent.clear();
    ASSERT_TRUE(s.doc.SaveFile(dir.filePath(QStringLiteral("b.qcf"))));
    EXPECT_TRUE(s.device.sent.empty());
}

// GoOffline changes only the state and pane 0. The same link object is kept for a later retry, and
// nothing goes to the device.
TEST(DeviceConnectionTest, GoOfflineKeepsTheLinkAndSendsNothing)
{
    ScriptedUserInterface ui;
    FakeSetup s(ui);
    s.New();
    VandtProtocol* link = s.connection.Link();
    s.connection.GoOffline();
    EXPECT_EQ(s.doc.connectionState, CquillTrakDoc::Offline);
    EXPECT_EQ(s.connection.Link(), link);
    EXPECT_TRUE(s.device.sent.empty());
    EXPECT_EQ(ui.statusTexts[0], QStringLiteral(" Offline  "));
}

TEST(DeviceConnectionTest, OptionsApplyNewSettingsAndReconnect)
{
    // COM5 is pointed at a missing device path, so the link ApplyOptions builds for port 5 cannot
    // open and contact ends Offline with nothing sent.
    CommTemporarySettings settings;
    CommTemporarySettings::Set(QStringLiteral("COM5_Device"), QStringLiteral("/nonexistent/quarrant-tty5"));
    ScriptedUserInterface ui;
    FakeSetup s(ui);
    s.New();
    // Cleared first, so the check below proves that ApplyOptions itself marks the document
    // modified.
    s.doc.modified = false;

    // The new settings replace the test's link factory: the document's own port is used.
    EXPECT_EQ(s.connection.ApplyOptions(5, 0x0A000007), CquillTrakDoc::Offline);
    EXPECT_EQ(s.doc.port, 5);
    EXPECT_EQ(s.doc.deviceAddress, 0x0A000007u);
    EXPECT_TRUE(s.doc.modified);
    ASSERT_NE(s.connection.Link(), nullptr);
    // For the address 0x0A000007 the new link's unit address reads 7.
    EXPECT_EQ(s.connection.Link()->UnitAddress(), 7);
    EXPECT_TRUE(s.device.sent.empty());
}

TEST(DeviceConnectionTest, LoadingAFileDropsTheLinkAndConnectsWithTheProbe)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.qcf"));
    {
        CquillTrakDoc source;
        source.port = 0;
        source.deviceAddress = 0x7F000001;
        ASSERT_TRUE(source.SaveFile(path));
    }
    ScriptedUserInterface ui;
    FakeSetup s(ui);
    s.New();
    int linksMade = 0;
    // Counts link creations, so the test can show that opening a file replaces the link exactly
    // once.
    s.connection.SetLinkFactory([&]() {
        ++linksMade;
        return std::make_unique<FakeLink>(s.device);
    });
    ASSERT_TRUE(s.doc.OpenFile(path, ui));
    EXPECT_EQ(linksMade, 1);
    // A file open contacts with identify and the probe only; no GP is sent on this path.
    EXPECT_EQ(s.device.sent, Commands({"PV SY 111", "PC SY 111 1"}));
    EXPECT_EQ(s.doc.connectionState, CquillTrakDoc::Online);
}

// Each case runs twice: once with Connect directly, and once with ConnectInBackground followed by
// FinishContact. Everything observable must match, including state, commands, panes, notices,
// probe status, revision and wait-cursor depth.
TEST(DeviceConnectionTest, ContactInTheBackgroundShowsWhatConnectShows)
{
    struct Case {
        const char* name;
        std::function<void(FakeSetup&)> setUp;
    };
    const Case cases[] = {
        {"online", [](FakeSetup&) {}},
        {"no answer", [](FakeSetup& s) { s.device.answering = false; }},
        {"probe rejected", [](FakeSetup& s) { s.device.locked = true; }},
        {"older firmware", [](FakeSetup& s) { s.device.firmwareCrc = 0x4C385439; }},
        {"unknown firmware", [](FakeSetup& s) { s.device.firmwareCrc = 0xDEADBEEF; }},
        {"no value to probe with", [](FakeSetup& s) { s.device.values["SY 111"] = ""; }},
        {"no protocol", [](FakeSetup& s) { s.connection.SetLinkFactory([] { return nullptr; }); }},
    };
    for (const Case& c : cases) {
        ScriptedUserInterface uiNow;
        FakeSetup now(uiNow);
        c.setUp(now);
        now.connection.Connect(true);

        ScriptedUserInterface uiLater;
        FakeSetup later(uiLater);
        c.setUp(later);
        int doneCalls = 0;
        later.connection.ConnectInBackground(true, [&doneCalls] { ++doneCalls; });
        // Until FinishContact, the contact is pending: no link is installed yet, pane 0 shows
        // ConnectingText, and only the contacting message has appeared.
        EXPECT_TRUE(later.connection.Contacting()) << c.name;
        EXPECT_EQ(later.connection.Link(), nullptr) << c.name;
        EXPECT_EQ(uiLater.statusTexts[0], DeviceConnection::ConnectingText()) << c.name;
        EXPECT_EQ(uiLater.paneMessages, std::vector<QString>{kContacting}) << c.name;
        later.connection.FinishContact();

        EXPECT_FALSE(later.connection.Contacting()) << c.name;
        // The done callback runs exactly once, when the contact is finished.
        EXPECT_EQ(doneCalls, 1) << c.name;
        EXPECT_EQ(later.doc.connectionState, now.doc.connectionState) << c.name;
        EXPECT_EQ(later.device.sent, now.device.sent) << c.name;
        EXPECT_EQ(uiLater.paneMessages, uiNow.paneMessages) << c.name;
        EXPECT_EQ(uiLater.MessageTexts(), uiNow.MessageTexts()) << c.name;
        for (int pane = 0; pane < 3; ++pane)
            EXPECT_EQ(uiLater.statusTexts[pane], uiNow.statusTexts[pane]) << c.name << " pane " << pane;
        EXPECT_EQ(later.connection.Link() != nullptr, now.connection.Link() != nullptr) << c.name;
        EXPECT_EQ(later.connection.ProbeStatus(), now.connection.ProbeStatus()) << c.name;
        EXPECT_FLOAT_EQ(later.doc.deviceRevision, now.doc.deviceRevision) << c.name;
        EXPECT_EQ(uiLater.waitCursorDepth, 0) << c.name;
    }
}

TEST(DeviceConnectionTest, WhatNeedsTheLinkWaitsForTheContactInTheBackground)
{
    ScriptedUserInterface ui;
    FakeSetup s(ui);
    s.connection.ConnectInBackground(true, nullptr);
    // The log-off of a save finishes the contact first, then contacts and logs off on the
    // link the contact made.
    EXPECT_TRUE(s.connection.LogOff());
    EXPECT_FALSE(s.connection.Contacting());
    EXPECT_EQ(s.device.sent, Commands({"PV SY 111", "GP", "PC SY 111 1", "PV SY 111", "LO"}));
    EXPECT_EQ(s.doc.connectionState, CquillTrakDoc::Online);

    // A connection that goes away while contacting leaves the contact to end on its worker;
    // its outcome reaches nobody.
    ScriptedUserInterface goneUi;
    FakeDevice device;
    CquillTrakDoc doc;
    const int stateBefore = doc.connectionState;
    auto connection = std::make_unique<DeviceConnection>(doc, goneUi);
    connection->SetLinkFactory([&device] { return std::make_unique<FakeLink>(device); });
    connection->ConnectInBackground(true, [] { ADD_FAILURE() << "outcome of a connection that is gone"; });
    // The connection is destroyed while its worker is still contacting. WaitForAll blocks until
    // that worker ends. Afterwards the callback must not have fired, the document's state must be
    // unchanged, and the pane must have received nothing after the contacting message.
    connection.reset();
    BackgroundContact::WaitForAll();
    EXPECT_EQ(doc.connectionState, stateBefore);
    EXPECT_EQ(goneUi.paneMessages, std::vector<QString>{kContacting});
}

TEST(DeviceConnectionTest, TheApplicationObjectWaitsForAContactStillRunningWhenItGoes)
{
    // A contact whose link takes a while to open is still running when its connection and
    // then the application object go away; the application object's end waits for it, so
    // no worker is left running into the program's own teardown. Twice, since a second
    // application object in the same process must wait as well.
    for (int round = 0; round < 2; ++round) {
        // QCoreApplication keeps references to argc and argv, so both are locals that outlive app
        // within each round.
        int argc = 1;
        char name[] = "quarrant_unit_tests";
        char* argv[] = {name, nullptr};
        auto app = std::make_unique<QCoreApplication>(argc, argv);
        FakeDevice device;
        CquillTrakDoc doc;
        ScriptedUserInterface ui;
        // Both flags are atomic because the factory writes them on the worker thread while this
        // thread reads them.
        std::atomic<bool> opening = false;
        std::atomic<bool> linkMade = false;
        auto connection = std::make_unique<DeviceConnection>(doc, ui);
        // The factory sleeps 300 ms, so the link is still being opened when the connection is
        // reset.
        connection->SetLinkFactory([&device, &opening, &linkMade] {
            opening = true;
            QThread::msleep(300);
            linkMade = true;
            return std::make_unique<FakeLink>(device);
        });
        connection->ConnectInBackground(true, nullptr);
        // Spins until the worker has entered the factory, so the resets below are guaranteed to
        // happen mid-open.
        while (!opening)
            QThread::yieldCurrentThread();
        connection.reset();
        // linkMade still false shows that destroying the connection did not wait for the worker.
        // linkMade true after app.reset shows that destroying the application object did wait.
        EXPECT_FALSE(linkMade) << "round " << round;
        app.reset();
        EXPECT_TRUE(linkMade) << "round " << round;
    }
}

// Each row lists one command's enable flag across the four states. Read and log commands need
// ReadOnly or Online, the dump commands need Online, and the first four rows are enabled in every
// state.
TEST(DocumentCommandTest, EnableRulesByState)
{
    using C = DocumentCommand;
    // Columns: NoLink, Offline, ReadOnly, Online.
    const int states[] = {CquillTrakDoc::NoLink, CquillTrakDoc::Offline, CquillTrakDoc::ReadOnly,
                          CquillTrakDoc::Online};
    const std::pair<C, std::array<bool, 4>> rows[] = {
        {C::DeviceOptions, {true, true, true, true}},
        {C::RetryCommunications, {true, true, true, true}},
        {C::TerminalEmulator, {true, true, true, true}},
        {C::VisitWebSite, {true, true, true, true}},
        {C::GoOffline, {false, false, true, true}},
        {C::BrowseDevice, {false, false, true, true}},
        {C::ReadSelectedFolder, {false, false, true, true}},
        {C::ReadAll, {false, false, true, true}},
        {C::EventLog, {false, false, true, true}},
        {C::AuditLog, {false, false, true, true}},
        {C::TransactionLog, {false, false, true, true}},
        {C::DumpSelectedFolder, {false, false, false, true}},
        {C::DumpAll, {false, false, false, true}},
    };
    CquillTrakDoc doc;
    for (const auto& [command, enabled] : rows) {
        for (int i = 0; i < 4; ++i) {
            doc.connectionState = states[i];
            EXPECT_EQ(IsCommandEnabled(doc, command), enabled[size_t(i)]) << int(command) << " state " << states[i];
        }
    }

    // Firmware upgrade follows the port, not the state; the update check its flag.
    doc.connectionState = CquillTrakDoc::Offline;
    doc.port = 0;
    EXPECT_TRUE(IsCommandEnabled(doc, C::UpgradeFirmware));
    doc.port = 1;
    EXPECT_FALSE(IsCommandEnabled(doc, C::UpgradeFirmware));
    EXPECT_TRUE(IsCommandEnabled(doc, C::CheckForUpdates, true));
    EXPECT_FALSE(IsCommandEnabled(doc, C::CheckForUpdates, false));
    doc.connectionState = CquillTrakDoc::StateNone;
    EXPECT_FALSE(IsCommandEnabled(doc, C::ReadAll));
}
