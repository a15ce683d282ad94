// Directory tree pictures are drawn for the size and pixel density asked for: on a 2x or 1.5x
// screen they have the pixels of that density, not a 16-pixel picture stretched.
#include <gtest/gtest.h>

#include "GuiTestApp.h"
#include "views/TreeImages.h"

#include <QImage>
#include <QPixmap>

TEST(TreeImagesTest, EveryPictureHasThePixelsOfTheScreenDensity)
{
    EnsureGuiApp();
    const struct {
        int logical;
        qreal ratio;
        int pixels;
    } cases[] = {{16, 1.0, 16}, {16, 2.0, 32}, {16, 1.5, 24}, {32, 1.0, 32}, {16, 3.0, 48}};
    for (int index = 0; index < TreeImages::kCount; ++index) {
        const QIcon icon = TreeImages::Image(index);
        for (const auto& c : cases) {
            const QPixmap pm = icon.pixmap(QSize(c.logical, c.logical), c.ratio);
            EXPECT_EQ(pm.size(), QSize(c.pixels, c.pixels)) << index << " x" << c.ratio;
            EXPECT_DOUBLE_EQ(pm.devicePixelRatio(), c.ratio) << index << " x" << c.ratio;
        }
        // 2x is the 1x design with every pixel doubled: the same picture, twice as dense (the
        // round and slanted marks are smoothed and left out of the comparison).
        if (index % 4 == 1 || index % 4 == 2)
            continue;
        const QImage one = icon.pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage two = icon.pixmap(QSize(16, 16), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(two.pixel(x, y), one.pixel(x / 2, y / 2)) << index << " at " << x << "," << y;
        }
    }
    EXPECT_TRUE(TreeImages::Image(-1).isNull());
    EXPECT_TRUE(TreeImages::Image(TreeImages::kCount).isNull());
}
