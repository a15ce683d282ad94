// Start-up paints its first window before the first device exchange: the first configuration
// frame is shown without having contacted its device, says that it is about to, and reaches the
// simulator once it has been painted; later frames contact their device at once as before.
// The first contact runs on a worker: against a serial line that never answers the window
// keeps serving its events, ends in the same state as a contact on the user's thread, and can
// be closed meanwhile without leaving its port open.
#include <gtest/gtest.h>

#include "../e2e/SimProcess.h"
#include "../unit/CommTemporarySettings.h"
#include "ScriptedUis.h"
#include "shell/CMainFrame.h"
#include "shell/CquillTrakApp.h"

#include "BackgroundContact.h"
#include "DocumentCommand.h"
#include "LineTable.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <pty.h>
#include <unistd.h>

namespace {

// Counts the frame's paints and the device messages the frame had shown by its first paint.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(const ScriptedUserInterface& ui) : m_ui(ui) {}
    int paints = 0;
    size_t messagesAtFirstPaint = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && paints++ == 0)
            messagesAtFirstPaint = m_ui.paneMessages.size();
        return false;
    }

private:
    const ScriptedUserInterface& m_ui;
};

// A pseudo-terminal whose far end is held open and never answers; COM1 names it.
class SilentLine {
public:
    SilentLine()
    {
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0) {
            m_path = QString::fromLocal8Bit(name);
            CommTemporarySettings::Set(QStringLiteral("COM1_Device"), m_path);
        }
    }
    ~SilentLine()
    {
        for (int fd : {m_slave, m_master}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    QString Path() const { return m_path; }

private:
    CommTemporarySettings m_settings;
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

// COM1 on a silent line, and an application whose frames get scripted user interfaces.
class SilentLineStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(line.Path().isEmpty());
        UseScriptedUis(app, uis);
    }

    // Starts the first frame the way start-up does and waits until its contact runs.
    CMainFrame* StartContacting()
    {
        app.ConnectNextAfterFirstPaint();
        CMainFrame* frame = app.NewConfiguration();
        if (frame && !QTest::qWaitFor([frame] { return frame->Connection().Contacting(); }, 5000))
            return nullptr;
        return frame;
    }

    SilentLine line;
    CquillTrakApp app;
    std::vector<ScriptedUserInterface*> uis;
};

} // namespace

TEST_F(SilentLineStartupTest, TheWindowStaysFreeAndTheContactEndsAsBefore)
{
    CMainFrame* frame = StartContacting();
    ASSERT_NE(frame, nullptr);
    QElapsedTimer clock;
    clock.start();

    // The event loop runs a zero timer at once, far within the line's read time-out (> 2 s).
    bool fired = false;
    QTimer::singleShot(0, frame, [&fired] { fired = true; });
    ASSERT_TRUE(QTest::qWaitFor([&fired] { return fired; }, 2000));
    EXPECT_LT(clock.elapsed(), 500);
    frame->UpdateIdle();
    EXPECT_EQ(frame->PaneText(CDocFrame::kStatePane), DeviceConnection::ConnectingText());
    for (int command : {int(DocumentCommand::RetryCommunications), int(DocumentCommand::DeviceOptions), 32771})
        EXPECT_FALSE(frame->Command(command)->isEnabled()) << command;
    EXPECT_TRUE(frame->Connection().Contacting());

    // File New meanwhile contacts the same line on the user's thread, as it always does, once
    // the worker has let go of it.
    CMainFrame* now = app.NewConfiguration();
    ASSERT_NE(now, nullptr);
    EXPECT_GT(clock.elapsed(), 1500); // the first read time-out was waited out, on the worker
    now->UpdateIdle();
    ASSERT_TRUE(QTest::qWaitFor([frame] { return !frame->Connection().Contacting(); }, 10000));
    frame->UpdateIdle();

    // Both end the same way.
    EXPECT_EQ(frame->Document().connectionState, CquillTrakDoc::Offline);
    EXPECT_EQ(frame->Document().connectionState, now->Document().connectionState);
    for (int pane : {CDocFrame::kStatePane, CDocFrame::kPortPane})
        EXPECT_EQ(frame->PaneText(pane), now->PaneText(pane)) << pane;
    EXPECT_EQ(uis[0]->paneMessages, uis[1]->paneMessages);
    EXPECT_TRUE(frame->Command(int(DocumentCommand::RetryCommunications))->isEnabled());
    EXPECT_TRUE(frame->Command(32771)->isEnabled());
}

TEST_F(SilentLineStartupTest, ClosingTheFrameWhileContactingLeavesNoPortOpen)
{
    QPointer<CMainFrame> frame = StartContacting();
    ASSERT_FALSE(frame.isNull());

    EXPECT_TRUE(frame->close());
    ASSERT_TRUE(QTest::qWaitFor([&frame] { return frame.isNull(); }, 2000));
    // The worker still waits on the line; once it is done the line is closed.
    BackgroundContact::WaitForAll();
    QTest::qWait(50);
    EXPECT_EQ(LineTable::UseCount(line.Path()), 0);
}

TEST(StartupConnectTest, TheFirstFrameIsPaintedBeforeItContactsTheDevice)
{
    SimProcess sim;
    const std::optional<DeviceAddress> address = sim.StartForAddress();
    ASSERT_TRUE(address);
    CquillTrakApp app;
    std::vector<ScriptedUserInterface*> uis;
    UseScriptedUis(app, uis);

    app.ConnectNextAfterFirstPaint();
    CMainFrame* first = app.NewConfiguration(address);
    ASSERT_NE(first, nullptr);
    ScriptedUserInterface& ui = *uis[0];
    PaintWatch watch(ui);
    first->installEventFilter(&watch);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->Connection().Link(), nullptr);
    EXPECT_TRUE(ui.paneMessages.empty());
    EXPECT_EQ(first->PaneText(CDocFrame::kMessagePane), QStringLiteral("Attempting to contact Corvantix.net Liquid ..."));

    ASSERT_TRUE(QTest::qWaitFor([first] { return first->Document().connectionState == 4; }, 10000));
    EXPECT_GT(watch.paints, 0);
    EXPECT_EQ(watch.messagesAtFirstPaint, 0u);
    first->UpdateIdle();
    EXPECT_EQ(first->PaneText(CDocFrame::kStatePane), QStringLiteral(" *ONLINE* "));

    // Only the first one waits: File New later contacts the device before it returns.
    CMainFrame* second = app.NewConfiguration(address);
    EXPECT_EQ(second->Document().connectionState, 4);
}
