// The child windows of the application as a user meets them: each kind opens inside the
// screen's free area (the offscreen screen is a small one) and, once the user has moved and
// sized it, opens again at that place and size; the definition editors show only the status
// panes they fill.
#include <gtest/gtest.h>

#include "ScriptedUis.h"
#include "frame/CDefinitionFrame.h"
#include "frame/DocumentTypes.h"
#include "history/CChangeHistoryDlg.h"
#include "shell/CMainFrame.h"
#include "shell/CquillTrakApp.h"
#include "terminal/CEmulatorFrame.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <functional>

namespace {

class ChildWindowsTest : public ::testing::Test {
protected:
    // No window kind has a saved place before or after a test.
    static void ForgetPlaces()
    {
        QSettings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid")).remove(QStringLiteral("Layout"));
    }
    void SetUp() override
    {
        UseScriptedUis(m_app, m_uis);
        ForgetPlaces();
    }
    void TearDown() override
    {
        m_app.CloseAllFrames();
        ForgetPlaces();
    }

    // Lets windows closed with deleteLater go.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    CquillTrakApp m_app;
    std::vector<ScriptedUserInterface*> m_uis;
};

} // namespace

TEST_F(ChildWindowsTest, OpenInsideTheScreenAndComeBackWhereTheUserLeftThem)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    CMainFrame* frame = m_app.NewConfiguration();
    ASSERT_NE(frame, nullptr);
    const struct {
        const char* kind;
        std::function<QWidget*()> open;
        std::function<void(QWidget*)> close;
    } kinds[] = {
        {"report", [this] { return m_app.NewDocument(DocumentTypes::kReport); }, [](QWidget* w) { w->close(); }},
        {"equation set", [this] { return m_app.NewDocument(DocumentTypes::kEquationSet); }, [](QWidget* w) { w->close(); }},
        {"translation", [this] { return m_app.NewDocument(DocumentTypes::kTranslation); }, [](QWidget* w) { w->close(); }},
        {"terminal", [frame] { return CEmulatorFrame::OpenFor(*frame); }, [](QWidget* w) { w->close(); }},
        {"change history", [frame] { return CChangeHistoryDlg::OpenFor(*frame); },
         [frame](QWidget*) { CChangeHistoryDlg::CloseFor(*frame); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        QWidget* window = k.open();
        ASSERT_NE(window, nullptr);
        Settle();
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << "x" << window->frameGeometry().height();
        const QRect chosen(area.left() + 37, area.top() + 29, area.width() / 2, area.height() / 2);
        window->setGeometry(chosen);
        Settle();
        QPointer<QWidget> gone(window);
        k.close(window);
        Settle();
        ASSERT_TRUE(gone.isNull()); // the next one is a new window
        QWidget* again = k.open();
        ASSERT_NE(again, nullptr);
        Settle();
        EXPECT_EQ(again->geometry(), chosen);
        k.close(again);
        Settle();
    }
}

TEST_F(ChildWindowsTest, DefinitionEditorsShowOnlyThePanesTheyFill)
{
    // Panes of the UserInterface numbering; CAP and NUM have none: they are counted.
    auto shownPanes = [](QMainWindow& window) {
        int shown = 0;
        for (QLabel* label : window.statusBar()->findChildren<QLabel*>()) {
            if (label->frameShape() == QFrame::Panel && label->isVisibleTo(&window))
                ++shown;
        }
        return shown;
    };
    CMainFrame* frame = m_app.NewConfiguration();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(shownPanes(*frame), 4); // state, port, CAP, NUM
    const struct {
        int type;
        int panes;
    } cases[] = {
        {DocumentTypes::kReport, 1}, // the position of the focused item
        {DocumentTypes::kDisplay, 1},
        {DocumentTypes::kEquationSet, 0},
        {DocumentTypes::kTranslation, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto* editor = dynamic_cast<CDefinitionFrame*>(m_app.NewDocument(c.type));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(shownPanes(*editor), c.panes);
        editor->close();
    }
}
