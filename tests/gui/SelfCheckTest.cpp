// The installed application's self-check: a toolbar button whose picture is missing or draws
// nothing is named, the real frame's toolbar draws every picture, and its F1 opens the manual
// that Help finds at an anchor the manual has.
#include <gtest/gtest.h>

#include "GuiTestApp.h"
#include "ScriptedUis.h"
#include "shell/CMainFrame.h"
#include "shell/CquillTrakApp.h"
#include "shell/SelfCheck.h"
#include "frame/CHelp.h"

#include <QAction>
#include <QMainWindow>
#include <QPixmap>
#include <QToolBar>

namespace {

TEST(SelfCheckTest, TheConfigurationFrameHasNoProblem)
{
    CquillTrakApp app;
    std::vector<ScriptedUserInterface*> uis;
    UseScriptedUis(app, uis);
    CMainFrame* frame = app.NewConfiguration();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(SelfCheck::Problems(*frame), QStringList());
}

TEST(SelfCheckTest, F1OpensTheManualThatHelpFindsAtAnAnchorItHas)
{
    CquillTrakApp app;
    std::vector<ScriptedUserInterface*> uis;
    UseScriptedUis(app, uis);
    CMainFrame* frame = app.NewConfiguration();
    ASSERT_NE(frame, nullptr);
    QString problem = QStringLiteral("unset");
    const QUrl url = SelfCheck::HelpUrl(*frame, &problem);
    EXPECT_EQ(problem, QString());
    EXPECT_EQ(url.toLocalFile(), CHelp::ManualPath());
    EXPECT_EQ(url.fragment(), QStringLiteral("topic-100"));
}

TEST(SelfCheckTest, NamesEachToolbarButtonThatDrawsNothing)
{
    EnsureGuiApp();
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QPixmap clear(16, 16);
    clear.fill(Qt::transparent);
    const struct {
        const char* name;
        QIcon icon;
        bool drawn;
    } cases[] = {
        {"Drawn", QIcon(red), true},
        {"Missing", QIcon(), false},
        {"Clear", QIcon(clear), false},
        // A picture file that nothing can read, as an SVG is without the SVG plugins.
        {"Unreadable", QIcon(QStringLiteral(":/icons/absent.svg")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMainWindow window;
        QToolBar* bar = window.addToolBar(QStringLiteral("Toolbar"));
        bar->addAction(c.icon, QString::fromLatin1(c.name));
        bar->addSeparator();
        const QStringList problems = SelfCheck::Problems(window);
        if (c.drawn) {
            EXPECT_EQ(problems, QStringList());
        } else {
            ASSERT_EQ(problems.size(), 1);
            EXPECT_TRUE(problems[0].startsWith(QStringLiteral("the toolbar button '%1' ").arg(QLatin1String(c.name))))
                << qPrintable(problems[0]);
        }
    }
}

} // namespace
