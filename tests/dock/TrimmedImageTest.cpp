#include "dock/TrimmedImage.h"

#include <QImage>
#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

namespace pellorin {
namespace {

// What is cut off shows nothing: the kept part put back at its offset gives the image again,
// the offset is whole points, and the part is no larger than the pixels that show allow.
TEST(TrimmedImage, KeepsEveryPixelThatShowsAtAWholePointOffset)
{
    struct Case {
        qreal dpr;
        // The kept part's rectangle in the image's pixels.
        QRect kept;
    };
    // Pixels that show: a faint one at (13, 7) and a box down to (25, 20).
    const Case cases[] = {
        {1.0, QRect(QPoint(13, 7), QPoint(25, 20))},
        // Whole points are 2 pixels, 3 pixels (of 2 points), 5 pixels (of 4 points).
        {2.0, QRect(QPoint(12, 6), QPoint(25, 20))},
        {1.5, QRect(QPoint(12, 6), QPoint(25, 20))},
        {1.25, QRect(QPoint(10, 5), QPoint(25, 20))},
        // No small whole number of points is whole pixels: only the right and bottom go.
        {1.15, QRect(QPoint(0, 0), QPoint(25, 20))},
    };
    for (const Case& c : cases) {
        QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(c.dpr);
        image.fill(Qt::transparent);
        image.setPixel(13, 7, qRgba(0, 0, 0, 1));
        {
            QPainter painter(&image);
            painter.fillRect(QRectF(QPointF(15, 9) / c.dpr, QSizeF(11, 12) / c.dpr), QColor(0, 0, 0, 120));
        }
        ASSERT_EQ(qAlpha(image.pixel(25, 20)), 120);
        QImage kept = image;
        const QPointF offset = trimTransparentEdges(kept);

        EXPECT_EQ(QRect(QPoint(offset.x() * c.dpr, offset.y() * c.dpr), kept.size()), c.kept) << c.dpr;
        EXPECT_EQ(offset.x(), std::floor(offset.x())) << c.dpr;
        EXPECT_EQ(offset.y(), std::floor(offset.y())) << c.dpr;
        EXPECT_EQ(kept.devicePixelRatio(), c.dpr);
        QImage putBack(image.size(), image.format());
        putBack.setDevicePixelRatio(c.dpr);
        putBack.fill(Qt::transparent);
        {
            QPainter painter(&putBack);
            painter.drawImage(offset, kept);
        }
        EXPECT_TRUE(putBack == image) << c.dpr;
    }
}

TEST(TrimmedImage, AnImageThatShowsNothingBecomesNull)
{
    QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    EXPECT_EQ(trimTransparentEdges(image), QPointF());
    EXPECT_TRUE(image.isNull());
}

} // namespace
} // namespace pellorin
