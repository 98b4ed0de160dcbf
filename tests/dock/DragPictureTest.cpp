// The picture a drag shows where no compositor runs: no pixel is left half see-through (Qt's
// window for it would show such pixels over its palette's white), and the shape the window is
// cut to keeps exactly the opaque ones, so that a rounded card's corners show what is behind.

#include "dock/DragPicture.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

const QColor kBody(40, 44, 52);
const QColor kBackdrop(30, 30, 30);

// A dark card of 40 x 30 pixels with rounded, smoothed corners on a transparent picture, and a
// half see-through white strip in its middle (a translucent part of a card).
QPixmap roundedCard(qreal ratio)
{
    QImage image(QSize(40, 30) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        QPainterPath card;
        card.addRoundedRect(QRectF(0, 0, 40, 30), 8, 8);
        painter.fillPath(card, kBody);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRectF(10, 14, 20, 2), QColor(255, 255, 255, 160));
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

TEST(DragPicture, TheOpaqueVariantLeavesNoPixelHalfSeeThroughAndItsShapeKeepsTheOpaqueOnes)
{
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QPixmap card = roundedCard(ratio);
        const QPixmap opaque = opaqueDragPicture(card, kBackdrop);
        ASSERT_EQ(opaque.size(), card.size());
        EXPECT_EQ(opaque.devicePixelRatio(), ratio);
        const QImage image = opaque.toImage().convertToFormat(QImage::Format_ARGB32);
        const QRegion shape = dragPictureShape(opaque);
        int smoothed = 0;
        const QImage before = card.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                ASSERT_TRUE(alpha == 0 || alpha == 255) << x << ", " << y << ": alpha " << alpha;
                EXPECT_EQ(shape.contains(QPoint(x, y)), alpha == 255) << x << ", " << y;
                const int was = qAlpha(before.pixel(x, y));
                smoothed += was > 0 && was < 255;
                // The half-covered pixels are kept, the rest cut away.
                EXPECT_EQ(alpha == 255, was >= 128) << x << ", " << y << ": alpha was " << was;
            }
        }
        EXPECT_GT(smoothed, 0) << "the fixture has no smoothed edge";
        // The corners are cut away, the body keeps its colour.
        const int right = image.width() - 1;
        const int bottom = image.height() - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
            EXPECT_FALSE(shape.contains(corner)) << corner.x() << ", " << corner.y();
        EXPECT_EQ(image.pixelColor(QPoint(20, 6) * ratio), kBody);
        // The translucent strip is laid over the backdrop, not over white or black.
        const QColor strip = image.pixelColor(QPoint(20, 14) * ratio);
        const auto over = [](int top, int below) { return top * 160 / 255 + below * 95 / 255; };
        EXPECT_NEAR(strip.red(), over(255, kBackdrop.red()), 2);
        EXPECT_NEAR(strip.blue(), over(255, kBackdrop.blue()), 2);
    }
}

TEST(DragPicture, AnEmptyPictureStaysEmpty)
{
    EXPECT_TRUE(opaqueDragPicture(QPixmap(), kBackdrop).isNull());
    EXPECT_TRUE(dragPictureShape(QPixmap()).isEmpty());
}

} // namespace
