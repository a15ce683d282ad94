// The configuration frame remembers where the user left things: a new frame takes the window
// size and splitter position of the last closed one, and a parameter-list column width the
// user set (by dragging or fitting a divider) in every list after that; the list's own widths
// are not remembered as the user's.
#include <gtest/gtest.h>

#include "AppSettings.h"
#include "ScriptedUis.h"
#include "shell/CMainFrame.h"
#include "shell/CquillTrakApp.h"
#include "views/CParamListView.h"

#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSplitter>
#include <QTest>

namespace {

class FrameLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppSettings().remove(QStringLiteral("Layout"));
        UseScriptedUis(m_app, m_uis);
    }
    // Later tests start from the list's own widths and a first-start window.
    void TearDown() override { AppSettings().remove(QStringLiteral("Layout")); }

    static QSplitter* Splitter(CMainFrame& frame) { return qobject_cast<QSplitter*>(frame.centralWidget()); }

    CquillTrakApp m_app;
    std::vector<ScriptedUserInterface*> m_uis;
};

} // namespace

TEST_F(FrameLayoutTest, ANewFrameTakesTheLastClosedFramesSizeSplitterAndColumnWidths)
{
    CMainFrame* first = m_app.NewConfiguration();
    ASSERT_NE(Splitter(*first), nullptr);
    const int ownNameWidth = first->ListView()->columnWidth(0);
    first->resize(700, 450);
    Splitter(*first)->setSizes({260, 440});
    QTest::qWait(10);
    const QList<int> splitter = Splitter(*first)->sizes();
    // A divider dragged by the user; the list's own level column width is not the user's.
    first->ListView()->header()->resizeSection(1, 222);
    EXPECT_EQ(AppSettings().value(QStringLiteral("Layout/ParamListColumns")).toList().value(1).toInt(), 222);
    EXPECT_EQ(AppSettings().value(QStringLiteral("Layout/ParamListColumns")).toList().value(0).toInt(), 0);
    ASSERT_TRUE(first->close());

    CMainFrame* second = m_app.NewConfiguration();
    EXPECT_EQ(second->size(), QSize(700, 450));
    QTest::qWait(10);
    EXPECT_EQ(Splitter(*second)->sizes(), splitter);
    EXPECT_EQ(second->ListView()->columnWidth(1), 222);
    EXPECT_EQ(second->ListView()->columnWidth(0), ownNameWidth);

    // The View menu offers Toolbar and Status Bar; there is no split pane to offer.
    QStringList view;
    for (QAction* menu : second->menuBar()->actions()) {
        if (menu->text() == QStringLiteral("&View"))
            for (QAction* a : menu->menu()->actions())
                view << a->text();
    }
    EXPECT_EQ(view, (QStringList{QStringLiteral("&Toolbar"), QStringLiteral("&Status Bar")}));
}
