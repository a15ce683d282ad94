// The first window's contact with its device, which runs on a worker while the window is up,
// against a slow simulator: the message and port panes follow the contact as it goes; an edit
// made meanwhile waits for the contact's outcome and then reaches the device; a save once it
// is online logs the device off, as after any other contact.
#include <gtest/gtest.h>

#include "../e2e/SimCommands.h"
#include "../e2e/SimProcess.h"
#include "ModalDriver.h"
#include "ScriptedUis.h"
#include "dialogs/CListParamEdit.h"
#include "shell/CMainFrame.h"
#include "shell/CquillTrakApp.h"
#include "views/CDirectoryTreeView.h"
#include "views/CParamListView.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

class FirstContactTest : public ::testing::Test {
protected:
    void SetUp() override { UseScriptedUis(m_app, m_uis); }

    // The first window on a simulator that answers after 300 ms, its contact under way.
    CMainFrame* StartContacting()
    {
        const std::optional<DeviceAddress> address = m_sim.StartForAddress(
            {QStringLiteral("--verbose"), QStringLiteral("--latency-ms"), QStringLiteral("300")});
        if (!address)
            return nullptr;
        m_app.ConnectNextAfterFirstPaint();
        CMainFrame* frame = m_app.NewConfiguration(address);
        if (!QTest::qWaitFor([frame] { return frame->Connection().Contacting(); }, 5000))
            return nullptr;
        return frame;
    }

    // The commands the simulator received, once it has stopped.
    QStringList Commands()
    {
        m_sim.Stop();
        return SimCommands(m_sim.Stderr());
    }

    SimProcess m_sim;
    CquillTrakApp m_app;
    std::vector<ScriptedUserInterface*> m_uis;
};

} // namespace

TEST_F(FirstContactTest, ThePanesFollowTheContactAsItGoes)
{
    CMainFrame* frame = StartContacting();
    ASSERT_NE(frame, nullptr);
    const ScriptedUserInterface& ui = *m_uis[0];
    // Each text is seen while the contact still runs, and the port pane is filled by then.
    for (const char* text : {"Attempting to contact Corvantix.net Liquid - waiting for reply...",
                             "Testing for Program mode access..."}) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return frame->Connection().Contacting() && ui.statusTexts[2] == QLatin1String(text); }, 5000))
            << text;
        frame->UpdateIdle();
        EXPECT_FALSE(frame->PaneText(CDocFrame::kPortPane).isEmpty()) << text;
        EXPECT_EQ(frame->PaneText(CDocFrame::kStatePane), DeviceConnection::ConnectingText()) << text;
    }
    ASSERT_TRUE(QTest::qWaitFor([frame] { return !frame->Connection().Contacting(); }, 5000));
    // Every message once, in the order of a contact on the user's thread.
    EXPECT_EQ(ui.paneMessages, (std::vector<QString>{QStringLiteral("Attempting to contact Corvantix.net Liquid ..."),
                                                     QStringLiteral("Attempting to contact Corvantix.net Liquid - waiting for reply..."),
                                                     QStringLiteral("Ready"),
                                                     QStringLiteral("Testing for Program mode access..."),
                                                     QStringLiteral("Ready")}));
    EXPECT_EQ(frame->Document().connectionState, int(CquillTrakDoc::Online));
}

TEST_F(FirstContactTest, AnEditMadeWhileConnectingReachesTheDevice)
{
    CMainFrame* frame = StartContacting();
    ASSERT_NE(frame, nullptr);
    frame->TreeView()->setCurrentItem(frame->TreeView()->ItemOfSection(11));
    QTreeWidgetItem* row = frame->ListView()->topLevelItem(0);
    ASSERT_EQ(row->text(0), QStringLiteral("701 Comm 1 Function"));
    frame->ListView()->setCurrentItem(row);

    DriveNextModal<CListParamEdit>([](CListParamEdit& dialog) {
        dialog.OptionList()->setCurrentIndex(4);
        dialog.accept();
    });
    QTest::keyClick(frame->ListView(), Qt::Key_Return);
    EXPECT_EQ(frame->Document().connectionState, int(CquillTrakDoc::Online));
    EXPECT_EQ(frame->ListView()->topLevelItem(0)->text(1), QStringLiteral("4 Printer"));

    const QStringList writes = Commands().filter(QRegularExpression(QStringLiteral("^PC \\S+ 701 ")));
    ASSERT_EQ(writes.size(), 1) << writes.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(writes[0].endsWith(QLatin1String(" 701 4"))) << writes[0].toStdString();
}

TEST_F(FirstContactTest, SavingOnceOnlineLogsTheDeviceOff)
{
    CMainFrame* frame = StartContacting();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([frame] { return !frame->Connection().Contacting(); }, 5000));
    ASSERT_EQ(frame->Document().connectionState, int(CquillTrakDoc::Online));
    QTemporaryDir dir;
    m_uis[0]->fileAnswers.push_back(dir.filePath(QStringLiteral("saved.qcf")));
    ASSERT_TRUE(frame->SaveAs());

    const QStringList commands = Commands();
    ASSERT_GE(commands.size(), 2);
    EXPECT_EQ(commands.mid(commands.size() - 2), (QStringList{QStringLiteral("PV SY 111"), QStringLiteral("LO")}));
}
