// The report and display frames in the application: their menus and the rule that Read and
// Dump need an open configuration document, saving and reopening a report through the
// application, the position pane surviving the idle update, and Dump and Read through the
// frame against the simulator's FTP server (the image on the device, the new document the read
// fills, and a damaged image refused with its CRC message and its document closed).
#include <gtest/gtest.h>

#include "../e2e/SimProcess.h"
#include "ModalDriver.h"
#include "ScriptedUserInterface.h"
#include "frame/CHelp.h"
#include "frame/DocumentTypes.h"
#include "report/CDisplayFrame.h"
#include "report/CReportFrame.h"
#include "report/CReportItemButton.h"
#include "report/CReportItemDlg.h"
#include "report/CReportView.h"
#include "shell/CMainFrame.h"
#include "shell/CquillTrakApp.h"

#include "CReport.h"
#include "DeviceAddress.h"
#include "ReportItem.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Lists a menu's entries in order, with each separator written as "|", so a whole menu can be
// compared as one list. The menu must exist.
QStringList MenuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return texts;
}

// Compares titles exactly, including the ampersand of the mnemonic. It returns null when no menu
// bar entry has the title, which the test relies on to show that a display has no Options menu.
QMenu* MenuNamed(QMainWindow& frame, const QString& title)
{
    for (QAction* a : frame.menuBar()->actions()) {
        if (a->text() == title)
            return a->menu();
    }
    return nullptr;
}

// Each test gets a fresh application, a temporary work folder as the current folder, and the
// scripted user interfaces in the order their frames were made.
class ReportFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The switch of the current folder below depends on the temporary folder having been made.
        ASSERT_TRUE(m_work.isValid());
        // Kept so that TearDown can go back to it. Otherwise later tests would run in a folder
        // that QTemporaryDir deletes.
        m_savedFolder = QDir::currentPath();
        // The image written before an upload goes to the current folder.
        QDir::setCurrent(m_work.path());
        // Every frame's user interface answers the access-code prompt (a read asks in the
        // new document's frame).
        m_app.SetUiFactory([this](CDocFrame&) {
            auto ui = std::make_unique<ScriptedUserInterface>();
            // Matches the --access-code the simulator is started with in the FTP test, so the
            // device accepts the prompt's answer.
            ui->accessCode = QStringLiteral("4321");
            // The pointer is kept before the unique_ptr hands the interface to its frame. It stays
            // usable only while that frame lives.
            m_uis.push_back(ui.get());
            return ui;
        });
    }
    void TearDown() override
    {
        QDir::setCurrent(m_savedFolder);
        // Drops the FtpPort the FTP test writes, so no later test or run points at a simulator
        // that is gone.
        QSettings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid")).remove(QStringLiteral("Network"));
    }

    CReportFrame* NewReport(int type = DocumentTypes::kReport)
    {
        // qobject_cast gives null when the new document's frame is no CReportFrame, which is why
        // callers assert on the result.
        return qobject_cast<CReportFrame*>(m_app.NewDocument(type));
    }

    // The static_cast holds only because the factory in SetUp makes every interface a
    // ScriptedUserInterface.
    ScriptedUserInterface& UiOf(CReportFrame* frame) { return static_cast<ScriptedUserInterface&>(frame->Ui()); }

    QTemporaryDir m_work;
    QString m_savedFolder;
    CquillTrakApp m_app;
    std::vector<ScriptedUserInterface*> m_uis;
};

TEST_F(ReportFrameTest, MenusAndTheConfigurationRuleOfReadAndDump)
{
    CReportFrame* report = NewReport();
    ASSERT_NE(report, nullptr);
    auto* display = qobject_cast<CDisplayFrame*>(m_app.NewDocument(DocumentTypes::kDisplay));
    ASSERT_NE(display, nullptr);

    EXPECT_EQ(MenuTexts(MenuNamed(*report, QStringLiteral("&Edit"))),
              (QStringList{QStringLiteral("&Insert New Item..."), QStringLiteral("&Edit Selected Item..."), QStringLiteral("|"),
                           QStringLiteral("Cu&t\tCtrl+X"), QStringLiteral("&Copy\tCtrl+C"), QStringLiteral("&Paste\tCtrl+V"),
                           QStringLiteral("|"), QStringLiteral("&Read Report from Corvantix.net"),
                           QStringLiteral("&Dump Report to Corvantix.net")}));
    EXPECT_EQ(MenuTexts(MenuNamed(*report, QStringLiteral("&Options"))), QStringList{QStringLiteral("&Options for Report...")});
    QStringList displayEdit = MenuTexts(MenuNamed(*display, QStringLiteral("&Edit")));
    // Only the entries from the eighth on are compared, which are the display's Read and Dump
    // commands.
    EXPECT_EQ(displayEdit.mid(7), (QStringList{QStringLiteral("&Read Display from Corvantix.net"),
                                               QStringLiteral("&Dump Display to Corvantix.net")}));
    EXPECT_EQ(MenuNamed(*display, QStringLiteral("&Options")), nullptr);
    EXPECT_FALSE(display->CanPrint());
    EXPECT_EQ(display->Document().Columns(), 21);

    // Before any configuration is open, both frames keep Read and Dump disabled. With no item yet,
    // Cut is disabled too.
    for (CReportFrame* frame : {report, static_cast<CReportFrame*>(display)}) {
        frame->UpdateIdle();
        EXPECT_FALSE(frame->Command(CReportFrame::kRead)->isEnabled());
        EXPECT_FALSE(frame->Command(CReportFrame::kDump)->isEnabled());
        EXPECT_FALSE(frame->Command(CReportFrame::kCut)->isEnabled());
    }
    // Opening a configuration enables Read and Dump, but only once the next idle update has run.
    m_app.NewConfiguration();
    report->UpdateIdle();
    EXPECT_TRUE(report->Command(CReportFrame::kRead)->isEnabled());
    EXPECT_TRUE(report->Command(CReportFrame::kDump)->isEnabled());

    // The Insert command adds "New Item", and the position pane keeps its text through the
    // idle update that empties a definition frame's panes.
    DriveNextModal<CReportItemDlg>([](CReportItemDlg& dlg) { dlg.reject(); });
    // The dialog driver is set up before the trigger because the modal dialog would otherwise
    // block. The item stays even though the dialog is rejected.
    report->Command(CReportFrame::kInsertItem)->trigger();
    ASSERT_EQ(report->Document().ItemCount(), 1);
    report->UpdateIdle();
    // Entry 0 of statusTexts is the position pane, which keeps its text after the update.
    EXPECT_EQ(UiOf(report).statusTexts[0], QStringLiteral("Line: 001  Col: 001"));
    EXPECT_TRUE(report->Command(CReportFrame::kCut)->isEnabled());
    EXPECT_TRUE(report->isWindowModified());
}

TEST_F(ReportFrameTest, DisplayWindowKeepsItsMarginsAroundTheScreen)
{
    CReportFrame* display = NewReport(DocumentTypes::kDisplay);
    ASSERT_NE(display, nullptr);
    // Widget geometry is final only once the window has been exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(display));
    CReportView* view = display->ReportView();
    QWidget* central = display->centralWidget();
    // 13 pixels on the left and on the right, 43 at the top and at the bottom.
    const QRect screen(view->mapTo(central, QPoint(0, 0)), view->size());
    EXPECT_EQ(screen.left(), 13);
    // QRect::right() is left + width - 1, hence the -1. For a central width of 666 and a view at
    // 13 that is 640 wide, right() is 652 and 666 - 1 - 652 = 13.
    EXPECT_EQ(central->width() - 1 - screen.right(), 13);
    EXPECT_EQ(screen.top(), 43);
    EXPECT_EQ(central->height() - 1 - screen.bottom(), 43);
    // The frame is fixed at that size.
    EXPECT_EQ(display->minimumSize(), display->maximumSize());
    EXPECT_EQ(display->size(), display->minimumSize());
}

TEST_F(ReportFrameTest, HelpOnEitherEditorLandsOnItsChapterOfTheManual)
{
    CReportFrame* report = NewReport();
    CReportFrame* display = NewReport(DocumentTypes::kDisplay);
    for (CReportFrame* frame : {report, display}) {
        CReport& doc = frame->Document();
        ReportItem* item = doc.AddItem(doc.NewItem(0, 0, QStringLiteral("HELP")));
        // The view only makes a button for the new item once it is refreshed.
        frame->ReportView()->Refresh();
        ASSERT_NE(frame->ReportView()->ButtonOf(item), nullptr);
        EXPECT_EQ(CHelp::TopicOf(frame->ReportView()->ButtonOf(item)), CReportFrame::kHelpTopic);
    }
    const QUrl url = CHelp::TopicUrl(CReportFrame::kHelpTopic);
    QFile manual(url.toLocalFile());
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly)) << url.toString().toStdString();
    // The fragment of the topic's URL must appear as an id attribute in the manual, so the link
    // lands on an anchor that exists.
    EXPECT_TRUE(manual.readAll().contains(QStringLiteral("id=\"%1\"").arg(url.fragment()).toLatin1()));
}

TEST_F(ReportFrameTest, SavedReportReopensThroughTheApplication)
{
    CReportFrame* frame = NewReport();
    CReport& doc = frame->Document();
    doc.ChangeOptions(QStringLiteral("Daily Totals"), 132, 60, 2, 0, 1);
    ReportItem* item = doc.AddItem(doc.NewItem(2, 4, QStringLiteral("TOTAL")));
    item->SetFormat(QStringLiteral("%-10s"));
    const QString path = m_work.filePath(QStringLiteral("daily.rpf"));
    // SaveAs asks the scripted interface for a file name, and this queued answer supplies it.
    UiOf(frame).fileAnswers.push_back(path);
    ASSERT_TRUE(frame->SaveAs());
    EXPECT_FALSE(doc.IsModified());
    // The bytes stored after the save are the reference that the reopened document must match
    // exactly.
    const QByteArray saved = doc.Store();
    frame->close();

    auto* reopened = qobject_cast<CReportFrame*>(m_app.OpenFile(path));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->Document().Store(), saved);
    EXPECT_EQ(reopened->Document().Title(), QStringLiteral("Daily Totals"));
    // Opened with character set 1, the view uses its face for the items.
    CReportView* view = reopened->ReportView();
    ASSERT_NE(view->ButtonOf(reopened->Document().ItemAt(0)), nullptr);
    EXPECT_EQ(view->EditorFont().family(), QStringLiteral("VGI 866 Bold (DOS Cyrillic)"));
}

TEST_F(ReportFrameTest, DumpAndReadThroughTheSimulatorsFtpServer)
{
    SimProcess sim;
    // FTP port 0 lets the simulator choose a free port, which it reports in its ready line.
    ASSERT_TRUE(sim.Start({QStringLiteral("--ftp-port"), QStringLiteral("0"), QStringLiteral("--ftp-root"),
                           sim.TempPath(QStringLiteral("ftp")), QStringLiteral("--access-code"), QStringLiteral("4321")}))
        << sim.Error().toStdString();
    const auto ftp = QRegularExpression(QStringLiteral("ftp=127\\.0\\.0\\.1:(\\d+)")).match(sim.ReadyLine());
    ASSERT_TRUE(ftp.hasMatch()) << sim.ReadyLine().toStdString();
    // The port goes into the application's Network settings so the frame's dump and read reach
    // this simulator. TearDown removes it again.
    QSettings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid"))
        .setValue(QStringLiteral("Network/FtpPort"), ftp.captured(1).toInt());
    QString error;
    const auto address = DeviceAddress::Parse(QStringLiteral("tcp:127.0.0.1:%1").arg(sim.TcpPort()), &error);
    ASSERT_TRUE(address) << error.toStdString();
    // A configuration bound to the simulator's device is what enables Read and Dump.
    ASSERT_NE(m_app.NewConfiguration(address), nullptr);

    // TOTAL at line 3, column 5 of an 80 x 60 report without the form feed: 161 bytes.
    CReportFrame* frame = NewReport();
    CReport& doc = frame->Document();
    doc.SetEndWithFormFeed(0);
    doc.AddItem(doc.NewItem(2, 4, QStringLiteral("TOTAL")));
    ScriptedUserInterface& ui = UiOf(frame);
    // The spy exists before the trigger, so a DumpFinished that arrives quickly is still counted.
    QSignalSpy dumped(&frame->Transfer(), &ReportTransfer::DumpFinished);
    // A disabled QAction ignores trigger(), so the idle update has to enable Dump first.
    frame->UpdateIdle();
    frame->Command(CReportFrame::kDump)->trigger();
    ASSERT_TRUE(dumped.wait(20000));
    EXPECT_TRUE(dumped.at(0).at(0).toBool());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("Report transfer to Pendralux.net complete."));
    EXPECT_EQ(ui.progressTitle, QStringLiteral("Downloading Report..."));
    // The dumped image lands here under the simulator's FTP root, so its size can be checked.
    const QString onDevice = sim.TempPath(QStringLiteral("ftp/CONFIG/TRANSRPT.CFG"));
    QFile image(onDevice);
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QByteArray bytes = image.readAll();
    image.close();
    EXPECT_EQ(bytes.size(), 161);

    // Read opens a new report and fills it from the device.
    m_uis.clear();
    CReportFrame* read = frame->Read();
    ASSERT_NE(read, nullptr);
    // Read returns a new frame to fill, not the frame it was called on.
    ASSERT_NE(read, frame);
    QSignalSpy readEnded(read, &CReportFrame::ReadEnded);
    ASSERT_TRUE(readEnded.wait(20000)) << (m_uis.empty() ? "" : m_uis.back()->MessageTexts().join('|').toStdString());
    EXPECT_TRUE(readEnded.at(0).at(0).toBool());
    ASSERT_EQ(read->Document().ItemCount(), 1);
    EXPECT_EQ(read->Document().ItemAt(0)->Text(), QStringLiteral("TOTAL"));
    EXPECT_EQ(read->Document().ItemAt(0)->Line(), 2);
    EXPECT_EQ(read->Document().EndWithFormFeed(), 0);
    // A document filled from the device counts as changed and not yet saved.
    EXPECT_TRUE(read->Document().IsModified());
    EXPECT_NE(read->ReportView()->ButtonOf(read->Document().ItemAt(0)), nullptr);

    // A damaged image: the CRC message, and the new document closes again.
    QByteArray damaged = bytes;
    // Any nonzero XOR mask changes the last byte. The image stays 161 bytes long, but its CRC no
    // longer matches.
    damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) ^ 0x5A);
    ASSERT_TRUE(image.open(QIODevice::WriteOnly | QIODevice::Truncate));
    image.write(damaged);
    image.close();
    // Counted before the read, so the failed document's closing brings the count back to this
    // value.
    const int before = m_app.CountOpenDocuments();
    // The QPointer turns null when the frame is deleted, which is what the later wait looks for.
    QPointer<CReportFrame> failed = frame->Read();
    ASSERT_FALSE(failed.isNull());
    QStringList shown;
    bool succeeded = true;
    // The failed frame's interface is captured by value and its messages are read inside the slot,
    // while that frame still exists. After it closes, the interface is gone.
    QObject::connect(failed.data(), &CReportFrame::ReadEnded, [&, ui = m_uis.back()](bool ok) {
        succeeded = ok;
        shown = ui->MessageTexts();
    });
    QSignalSpy failedEnded(failed.data(), &CReportFrame::ReadEnded);
    ASSERT_TRUE(failedEnded.wait(20000));
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(shown, QStringList{QStringLiteral("CRC of returned report does not match expected value.")});
    // The frame closes after ReadEnded has been emitted, so the test waits up to 5 seconds for it
    // to disappear.
    EXPECT_TRUE(QTest::qWaitFor([&failed] { return failed.isNull(); }, 5000));
    EXPECT_EQ(m_app.CountOpenDocuments(), before);
}

} // namespace
