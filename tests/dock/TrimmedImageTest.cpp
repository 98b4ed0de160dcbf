/*
 * Checks that trimTransparentEdges shortens an image in place, by comparing the result with the
 * same area of an untouched copy.
 */
#include "dock/TrimmedImage.h"

#include <QImage>

#include <gtest/gtest.h>

namespace pellorin {
namespace {

TEST(TrimmedImage, CutsTheClearRightAndBottomButTwoPixels)
{
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1.5);
    image.fill(Qt::transparent);
    // A faint pixel farthest right, a box farthest down.
    image.setPixel(30, 7, qRgba(0, 0, 0, 1));
    for (int y = 9; y <= 20; ++y)
        for (int x = 15; x <= 25; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 40 + 5 * x + y));
    QImage kept = image;
    trimTransparentEdges(kept);
    // The last visible column is 30, so 31 columns and 2 clear ones make 33; the last visible row
    // is 20, so 21 + 2 = 23. The clear left and top stay, which keeps positions unchanged.
    EXPECT_EQ(kept.size(), QSize(33, 23));
    EXPECT_EQ(kept.devicePixelRatio(), 1.5);
    EXPECT_TRUE(kept == image.copy(0, 0, 33, 23));

    // Nothing cut where something shows at the edges.
    image.setPixel(39, 29, qRgba(0, 0, 0, 1));
    kept = image;
    trimTransparentEdges(kept);
    EXPECT_EQ(kept.size(), image.size());

    QImage clear(20, 10, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    trimTransparentEdges(clear);
    EXPECT_TRUE(clear.isNull());
}

} // namespace
} // namespace pellorin
