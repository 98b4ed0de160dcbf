/*
 * Equal arguments must return the very same object, checked by address, and the blurred image must
 * reach beyond its shape while its corner pixel stays transparent.
 */
#include "dock/BlurredShapes.h"

#include <gtest/gtest.h>

using namespace pellorin;

TEST(BlurredShapes, MadeOncePerSizeLookAndRatio)
{
    const QColor red(255, 69, 58);
    const BlurredShape& ring = blurredShape(QSizeF(190, 190), 45, 2.5, 26, red, 1);
    EXPECT_EQ(&blurredShape(QSizeF(190, 190), 45, 2.5, 26, red, 1), &ring);
    EXPECT_NE(&blurredShape(QSizeF(190, 190), 45, 2.5, 26, red, 2), &ring);
    const BlurredShape& shadow = blurredShape(QSizeF(100, 40), 20, 0, 12, QColor(0, 0, 0, 115), 1);
    // The blur spreads past the shape, and the image has room for it.
    EXPECT_LT(shadow.origin.x(), -12);
    // -origin.x() is the column of the shape's left edge, so this pixel lies 6 px outside it.
    EXPECT_GT(qAlpha(shadow.image.pixel(qRound(-shadow.origin.x()) - 6, shadow.image.height() / 2)), 0);
    EXPECT_EQ(qAlpha(shadow.image.pixel(0, 0)), 0);
}
