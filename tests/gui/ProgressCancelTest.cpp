// Cancel in the progress window, clicked with the mouse through the window system (as a user's
// click arrives: at the window first, then at the button), while an operation holds back the
// input of other windows: a Read All against a slow simulator stops after the program code it
// was reading when Cancel was clicked, as the simulator's exchange log shows. A transfer's
// own progress dialog keeps its input meanwhile.
#include <gtest/gtest.h>

#include "../e2e/SimProcess.h"
#include "GuiTestApp.h"
#include "dialogs/CProgressDlg.h"
#include "dialogs/CProgressWnd.h"
#include "shell/CMainFrame.h"
#include "shell/CquillTrakApp.h"

#include "DocumentCommand.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

// A left click on the progress window's button, delivered to its window as the platform does.
void ClickButton(CProgressWnd& wnd)
{
    QPushButton* button = wnd.Button();
    QTest::mouseClick(wnd.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      button->mapTo(&wnd, button->rect().center()));
}

CProgressWnd* VisibleProgressWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<CProgressWnd*>(w); progress && progress->isVisible())
            return progress;
    }
    return nullptr;
}

} // namespace

TEST(ProgressCancelTest, AClickOnCancelPassesWhileOtherInputIsHeld)
{
    EnsureGuiApp();
    CProgressWnd wnd(nullptr, QStringLiteral("Reading"));
    wnd.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wnd));
    QTimer::singleShot(0, &wnd, [&wnd] { ClickButton(wnd); });
    for (int i = 0; i < 100 && !wnd.IsCancelled(); ++i)
        wnd.PollCancel(true, true);
    EXPECT_TRUE(wnd.IsCancelled());
}

// A transfer's own progress dialog runs beside a progress window that waits for it: its Cancel
// reaches it while the window holds back other input, and does not cancel the window.
TEST(ProgressCancelTest, ATransferDialogsCancelPassesWhileOtherInputIsHeld)
{
    EnsureGuiApp();
    CProgressWnd wnd(nullptr, QStringLiteral("Reading Translation..."));
    wnd.show();
    CProgressDlg transfer;
    transfer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wnd));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&transfer));
    bool requested = false;
    QObject::connect(&transfer, &CProgressDlg::CancelRequested, [&requested] { requested = true; });
    QTimer::singleShot(0, &transfer, [&transfer] {
        QPushButton* button = transfer.CancelButton();
        QTest::mouseClick(transfer.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          button->mapTo(&transfer, button->rect().center()));
    });
    for (int i = 0; i < 100 && !requested; ++i)
        wnd.PollCancel(true, true);
    EXPECT_TRUE(requested);
    EXPECT_FALSE(wnd.IsCancelled());
}

TEST(ProgressCancelTest, ClickingCancelStopsReadAllAfterTheCurrentCode)
{
    SimProcess sim;
    const std::optional<DeviceAddress> address =
        sim.StartForAddress({QStringLiteral("--verbose"), QStringLiteral("--latency-ms"), QStringLiteral("20")});
    ASSERT_TRUE(address);
    CquillTrakApp app; // the desktop's own dialogs and progress window
    CMainFrame* frame = app.NewConfiguration(address);
    ASSERT_EQ(frame->Document().connectionState, int(CquillTrakDoc::Online));

    // Cancel once the third program code has been read; "&Close" should the read run to its end.
    int clickedAt = -1;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&clickedAt] {
        CProgressWnd* progress = VisibleProgressWindow();
        if (!progress)
            return;
        if (progress->IsFinished()) {
            progress->Button()->click();
        } else if (clickedAt < 0 && progress->Bar()->value() >= 3) {
            clickedAt = progress->Bar()->value();
            ClickButton(*progress);
        }
    });
    clicker.start(5);
    frame->RunCommand(DocumentCommand::ReadAll);
    clicker.stop();
    sim.Stop();

    ASSERT_GE(clickedAt, 3);
    // The program codes read: every "PV" but the contact's identify command.
    static const QRegularExpression read(QStringLiteral("^quarrant-devsim: .*?: PV (?!SY 111 ->)"),
                                         QRegularExpression::MultilineOption);
    int codesRead = 0;
    for (auto it = read.globalMatch(sim.Stderr()); it.hasNext(); it.next())
        ++codesRead;
    EXPECT_EQ(codesRead, clickedAt);
}
