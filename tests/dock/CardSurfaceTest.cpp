#include "dock/CardSurface.h"
#include "dock/ContinuousShape.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace pellorin {
namespace {

QImage canvas(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

TEST(CardSurface, ShadowsFallBelowTheCardAndFollowTheirStrength)
{
    const QRectF card(100, 40, 190.674, 132);
    const auto darkness = [&](double strength, QPoint at) {
        QImage image = canvas(QSize(400, 500));
        QPainter painter(&image);
        CardSurface::paintShadow(painter, card, 1.0, strength);
        painter.end();
        return 255 - qRed(image.pixel(at));
    };
    const QPoint below(195, 172 + 43);
    const QPoint above(195, 20);
    EXPECT_GT(darkness(1.0, below), 20);
    EXPECT_LT(darkness(0.55, below), darkness(1.0, below));
    EXPECT_EQ(darkness(0.0, below), 0);
    EXPECT_LE(darkness(1.0, above), 2);
}

TEST(CardSurface, TheTopGlowAndOutlineStayInsideTheCard)
{
    const QRectF card(10, 10, 190.674, 132);
    QImage image(QSize(220, 160), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    CardSurface::paintOverlays(painter, card, DockPalette(DockTheme::dark), 1.0);
    painter.end();
    // The glow lies along the top edge, inside the card; the corners outside its rounded shape
    // stay clear, and so does its middle.
    EXPECT_GT(qAlpha(image.pixel(105, 13)), 20);
    EXPECT_EQ(qAlpha(image.pixel(11, 11)), 0);
    EXPECT_EQ(qAlpha(image.pixel(199, 11)), 0);
    EXPECT_EQ(qAlpha(image.pixel(105, 80)), 0);
}

} // namespace
} // namespace pellorin
