// The views at a larger desktop font: the tree, the parameter list, the translation list, the
// equation list and the terminal take the application font's size (the report and display
// editors keep the device's faces and are not part of this), and the tree pane of a first
// configuration window is wide enough for every section's name at that size.
#include <gtest/gtest.h>

#include "ScriptedUis.h"
#include "equation/CEquationFrame.h"
#include "equation/CEquationView.h"
#include "frame/DocumentTypes.h"
#include "shell/CMainFrame.h"
#include "shell/CquillTrakApp.h"
#include "terminal/CEmulatorFrame.h"
#include "terminal/CEmulatorView.h"
#include "translation/CTransFrame.h"
#include "translation/CTransView.h"
#include "views/CDirectoryTreeView.h"
#include "views/CParamListView.h"

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTreeWidgetItemIterator>

namespace {

// Not 12: a font made without a size is 12 points already.
constexpr qreal kPoints = 14;

class ApplicationFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseScriptedUis(m_app, m_uis);
        QSettings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid")).remove(QStringLiteral("Layout"));
        m_oldFont = QApplication::font();
        QFont large = m_oldFont;
        large.setPointSizeF(kPoints);
        QApplication::setFont(large);
    }
    void TearDown() override
    {
        m_app.CloseAllFrames();
        QApplication::setFont(m_oldFont);
        QSettings(QStringLiteral("Vandt Gauge"), QStringLiteral("Quarrant Liquid")).remove(QStringLiteral("Layout"));
    }

    QFont m_oldFont;
    CquillTrakApp m_app;
    std::vector<ScriptedUserInterface*> m_uis;
};

} // namespace

TEST_F(ApplicationFontTest, ViewsFollowTheApplicationFontAndTheTreeFitsItsNames)
{
    CMainFrame* frame = m_app.NewConfiguration();
    ASSERT_NE(frame, nullptr);
    auto* translation = dynamic_cast<CTransFrame*>(m_app.NewDocument(DocumentTypes::kTranslation));
    auto* equations = dynamic_cast<CEquationFrame*>(m_app.NewDocument(DocumentTypes::kEquationSet));
    CEmulatorFrame* terminal = CEmulatorFrame::OpenFor(*frame);
    ASSERT_TRUE(translation && equations && terminal);
    const struct {
        const char* view;
        QWidget* widget;
    } views[] = {
        {"tree", frame->TreeView()},
        {"list", frame->ListView()},
        {"translation", translation->TransView()},
        {"equations", equations->EquationView()},
        {"terminal", terminal->View()->InputLine()},
    };
    for (const auto& v : views)
        EXPECT_EQ(v.widget->font().pointSizeF(), kPoints) << v.view;
    EXPECT_EQ(translation->TransView()->font().family(), QStringLiteral("VGI Bold")); // the face stays the set's

    // Every name, expanded or not, shows whole in the pane the tree opens with.
    QCoreApplication::processEvents();
    CDirectoryTreeView* tree = frame->TreeView();
    tree->expandAll();
    const QFontMetrics metrics(tree->font());
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++depth;
        const int needed =
            tree->indentation() * (depth + 1) + tree->iconSize().width() + metrics.horizontalAdvance((*it)->text(0));
        EXPECT_LE(needed, tree->viewport()->width()) << (*it)->text(0).toStdString();
    }
}
