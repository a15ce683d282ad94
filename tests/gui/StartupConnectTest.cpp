// Start-up paints its first window before the first device exchange: the first configuration
// frame is shown without having contacted its device, says that it is about to, and reaches the
// simulator once it has been painted; later frames contact their device at once as before.
#include <gtest/gtest.h>

#include "../e2e/SimProcess.h"
#include "ScriptedUis.h"
#include "app/CMainFrame.h"
#include "app/CquillTrakApp.h"

#include <QEvent>
#include <QTest>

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

} // namespace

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
