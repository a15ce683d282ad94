// New and opened document windows cascade: each opens one step below and right of the window
// shown last instead of exactly over it.
#include <gtest/gtest.h>

#include "ScriptedUis.h"
#include "shell/CMainFrame.h"
#include "shell/CquillTrakApp.h"

#include "CquillTrakDoc.h"

#include <QSettings>
#include <QTemporaryDir>

TEST(FrameCascadeTest, EachNewOrOpenedWindowStepsAwayFromTheLastOne)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("opened.qcf"));
    ASSERT_TRUE(CquillTrakDoc().SaveFile(file));
    CquillTrakApp app;
    std::vector<ScriptedUserInterface*> uis;
    UseScriptedUis(app, uis);

    // Frames of the first-start size, the first one in the screen's top left corner.
    QSettings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid")).remove(QStringLiteral("Layout"));
    std::vector<CDocFrame*> frames{app.NewConfiguration()};
    frames[0]->move(0, 0);
    frames.push_back(app.NewConfiguration());
    frames.push_back(app.OpenFile(file));
    for (size_t i = 1; i < frames.size(); ++i) {
        ASSERT_NE(frames[i], nullptr);
        const QPoint step = frames[i]->pos() - frames[i - 1]->pos();
        EXPECT_GT(step.x(), 0) << i;
        EXPECT_EQ(step.x(), step.y()) << i;
    }
}
