// Toolbar pictures: every toolbar command has one that draws at 1x and 2x, the bundled SVGs
// stand in when the icon theme lacks a name, and a theme that has the name wins.
#include <gtest/gtest.h>

#include "GuiTestApp.h"
#include "frame/ToolbarIcons.h"
#include "shell/SelfCheck.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

namespace {

const int kToolbarIds[] = {57600, 57601, 57603, 57607, 57635, 57634, 57637, 150, 151, 152, 153, 57664};

QImage Render(const QIcon& icon, int size, qreal ratio = 1.0)
{
    return icon.pixmap(QSize(size, size), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Points the icon lookup at a theme of our own in a temporary folder; the original lookup
// comes back afterwards so other tests see the process's usual theme.
class ToolbarIconsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        m_searchPaths = QIcon::themeSearchPaths();
        m_themeName = QIcon::themeName();
        m_fallbackName = QIcon::fallbackThemeName();
        ASSERT_TRUE(m_dir.isValid());
        QIcon::setThemeSearchPaths({m_dir.path()});
        QIcon::setFallbackThemeName(QStringLiteral("absent"));
        QIcon::setThemeName(QStringLiteral("absent"));
    }

    void TearDown() override
    {
        QIcon::setThemeSearchPaths(m_searchPaths);
        QIcon::setFallbackThemeName(m_fallbackName);
        QIcon::setThemeName(m_themeName);
    }

    // A theme "probe" with one 16x16 red picture under each of the given names.
    void MakeTheme(const QStringList& names)
    {
        const QString root = m_dir.path() + QStringLiteral("/probe");
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/16x16/actions")));
        QFile index(root + QStringLiteral("/index.theme"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=probe\nDirectories=16x16/actions\n\n"
                    "[16x16/actions]\nSize=16\nType=Fixed\n");
        index.close();
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        for (const QString& name : names)
            ASSERT_TRUE(red.save(root + QStringLiteral("/16x16/actions/") + name + QStringLiteral(".png")));
        QIcon::setThemeName(QStringLiteral("probe"));
    }

    QTemporaryDir m_dir;
    QStringList m_searchPaths;
    QString m_themeName;
    QString m_fallbackName;
};

TEST_F(ToolbarIconsTest, EveryToolbarCommandDrawsFromTheBundledPictureWithoutATheme)
{
    for (int id : kToolbarIds) {
        SCOPED_TRACE(id);
        ASSERT_FALSE(ToolbarIcons::ThemeName(id).isEmpty());
        ASSERT_TRUE(QFile::exists(ToolbarIcons::FallbackPath(id))) << ToolbarIcons::FallbackPath(id).toStdString();
        const QIcon icon = ToolbarIcons::Icon(id);
        ASSERT_FALSE(icon.isNull());
        for (int size : {16, 32}) {
            const QImage image = Render(icon, size);
            EXPECT_EQ(image.size(), QSize(size, size));
            EXPECT_TRUE(SelfCheck::HasVisiblePixel(image)) << size;
            EXPECT_EQ(image, Render(QIcon(ToolbarIcons::FallbackPath(id)), size)) << size;
        }
        // At twice the pixel density the picture is drawn with twice the pixels, not blown up.
        const QPixmap sharp = icon.pixmap(QSize(16, 16), 2.0);
        EXPECT_EQ(sharp.size(), QSize(32, 32));
        EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    }
    EXPECT_TRUE(ToolbarIcons::Icon(57604).isNull()); // Save As has no toolbar button
    EXPECT_TRUE(ToolbarIcons::FallbackPath(57604).isEmpty());
}

TEST_F(ToolbarIconsTest, BundledPicturesAndThemeNamesAreAllDifferent)
{
    // Read/Dump of one folder and of all folders sit side by side and must not look alike.
    QList<QImage> images;
    QStringList names;
    for (int id : kToolbarIds) {
        const QImage image = Render(ToolbarIcons::Icon(id), 16);
        EXPECT_FALSE(images.contains(image)) << id;
        EXPECT_FALSE(names.contains(ToolbarIcons::ThemeName(id))) << id;
        images << image;
        names << ToolbarIcons::ThemeName(id);
    }
}

TEST_F(ToolbarIconsTest, ThemePictureWinsWhereTheThemeHasTheName)
{
    MakeTheme({QStringLiteral("document-new"), QStringLiteral("go-bottom")});
    for (int id : {57600, 151}) {
        SCOPED_TRACE(id);
        const QIcon icon = ToolbarIcons::Icon(id);
        EXPECT_EQ(icon.name(), ToolbarIcons::ThemeName(id));
        EXPECT_EQ(Render(icon, 16).pixel(8, 8), qRgb(255, 0, 0));
    }
    const QIcon open = ToolbarIcons::Icon(57601);
    EXPECT_EQ(Render(open, 16), Render(QIcon(ToolbarIcons::FallbackPath(57601)), 16));
}

} // namespace
