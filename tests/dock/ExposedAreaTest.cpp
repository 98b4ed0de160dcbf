#include "dock/ContinuousShape.h"
#include "dock/DockPalette.h"
#include "dock/ExposedArea.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace pellorin {
namespace {

struct Case {
    QRectF rect;
    double radius;
};

const Case kCases[] = {
    {{0, 0, 190.674, 190.674}, 16.875}, // a card at the default dock scale
    {{3.5, 7.25, 120, 300}, 45},        // a tall card at scale 1
    {{0, 0, 80, 40}, 30},               // a capsule: the radius held to half the height
    {{0, 0, 60, 60}, 0},                // square corners
};

// Every rectangle of the given size on a grid over the shape and a little around it.
std::vector<QRect> probes(const QRectF& rect, int side)
{
    std::vector<QRect> found;
    for (int y = static_cast<int>(rect.top()) - 4; y < rect.bottom() + 4; y += 3)
        for (int x = static_cast<int>(rect.left()) - 4; x < rect.right() + 4; x += 3)
            found.emplace_back(x, y, side, side);
    return found;
}

TEST(ExposedArea, SaysInsideOnlyForRectanglesTheShapeHolds)
{
    for (const Case& shape : kCases) {
        const QPainterPath path = continuousRoundedRect(shape.rect, shape.radius);
        int inside = 0;
        for (const int side : {1, 6, 25}) {
            for (const QRect& exposed : probes(shape.rect, side)) {
                if (!ExposedArea::liesInside(exposed, shape.rect, shape.radius))
                    continue;
                ++inside;
                // A hair smaller: Qt counts a rectangle that touches the outline from inside as outside.
                EXPECT_TRUE(path.contains(QRectF(exposed).adjusted(0.001, 0.001, -0.001, -0.001)))
                    << exposed.x() << "," << exposed.y() << " " << side;
            }
        }
        // Cautious, not useless: most of the inner probes are taken.
        EXPECT_GT(inside, 20);
    }
}

TEST(ExposedArea, TheMiddleIsInsideAndNothingIsInsideAnEmptyOrOutsideRectangle)
{
    const QRectF card(0, 0, 200, 300);
    EXPECT_TRUE(ExposedArea::liesInside(QRect(50, 100, 100, 100), card, 45));
    EXPECT_FALSE(ExposedArea::liesInside(QRect(), card, 45));
    EXPECT_FALSE(ExposedArea::liesInside(QRect(0, 0, 4, 4), card, 45));   // the corner's cut
    EXPECT_FALSE(ExposedArea::liesInside(QRect(150, 250, 60, 10), card, 45)); // reaching out
    EXPECT_TRUE(ExposedArea::liesInside(QRect(0, 100, 4, 4), card, 45));  // along a straight edge
    EXPECT_TRUE(ExposedArea::liesInside(QRect(50, 100, 100, 100), continuousRoundedRect(card, 45)));
    EXPECT_FALSE(ExposedArea::liesInside(QRect(), continuousRoundedRect(card, 45)));
}

// The largest difference of one channel of one pixel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

// A frame painted through the quick path looks as one painted through the shape, with a plain
// colour and with gradients laid out over the shape (the dock's wash): a part of the shape
// shows its part of the whole gradient.
TEST(ExposedArea, ClipAndFillPaintWhatTheShapePaints)
{
    const QRectF card(2.25, 3.5, 150.4, 180.6);
    const double radius = 30;
    QLinearGradient diagonal(0, 0, 1, 1);
    diagonal.setCoordinateMode(QGradient::ObjectBoundingMode);
    diagonal.setColorAt(0, QColor(255, 255, 255, 200));
    diagonal.setColorAt(1, QColor(0, 40, 90, 30));
    const std::pair<const char*, QBrush> brushes[] = {
        {"colour", QColor(20, 120, 240, 140)},
        {"wash", DockPalette(DockTheme::light).wash()},
        {"bounding", diagonal},
    };
    for (const auto& [name, namedBrush] : brushes) {
        const QBrush& brush = namedBrush; // a lambda below reads it
        for (const QRect& exposed : {QRect(30, 40, 60, 50), QRect(0, 0, 40, 40), QRect(100, 150, 60, 40)}) {
            const auto paint = [&](bool quick) {
                QImage image(160, 190, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setClipRect(exposed);
                if (quick) {
                    ExposedArea::fill(painter, card, radius, brush, exposed);
                    ExposedArea::clipTo(painter, card, radius, exposed);
                } else {
                    painter.fillPath(continuousRoundedRect(card, radius), brush);
                    painter.setClipPath(continuousRoundedRect(card, radius));
                }
                painter.setClipRect(exposed, Qt::IntersectClip);
                painter.fillRect(QRectF(0, 0, 160, 190), QColor(255, 0, 0, 90));
                painter.end();
                return image;
            };
            // A gradient may round a step apart.
            EXPECT_LE(largestDifference(paint(true), paint(false)), 1) << name << " " << exposed.x() << "," << exposed.y();
        }
    }
}

TEST(ContinuousShape, TheSameShapeAskedTwiceIsTheSamePath)
{
    const QRectF rect(1.5, 2.5, 100, 80);
    const QPainterPath first = continuousRoundedRect(rect, 20);
    EXPECT_EQ(continuousRoundedRect(rect, 20), first);
    EXPECT_NE(continuousRoundedRect(rect.adjusted(0, 0, 0.001, 0), 20), first);
    EXPECT_NE(continuousRoundedRect(rect, 20, 10), first);
    for (int i = 0; i < 40; ++i)
        continuousRoundedRect(QRectF(0, 0, 10 + i, 10), 3);
    EXPECT_EQ(continuousRoundedRect(rect, 20), first);
}

} // namespace
} // namespace pellorin
