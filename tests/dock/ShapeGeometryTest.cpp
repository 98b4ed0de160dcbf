#include "dock/ContinuousShape.h"
#include "dock/ExactGeometry.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace pellorin {
namespace {

TEST(ContinuousShape, FillsItsRectangleWithEasedCorners)
{
    const QRectF rect(4.125, 4.125, 71.50275, 121.75275);
    const double radius = 16.875;
    const QPainterPath path = continuousRoundedRect(rect, radius);
    EXPECT_NEAR(path.boundingRect().left(), rect.left(), 1e-6);
    EXPECT_NEAR(path.boundingRect().top(), rect.top(), 1e-6);
    EXPECT_NEAR(path.boundingRect().right(), rect.right(), 1e-6);
    EXPECT_NEAR(path.boundingRect().bottom(), rect.bottom(), 1e-6);
    // The middles of the edges are on the shape, the corners outside it, and the edges ease
    // away into the corner sooner than a circular arc of the same radius would.
    EXPECT_TRUE(path.contains(QPointF(rect.center().x(), rect.top() + 0.01)));
    EXPECT_TRUE(path.contains(QPointF(rect.left() + 0.01, rect.center().y())));
    EXPECT_FALSE(path.contains(rect.topLeft() + QPointF(0.5, 0.5)));
    QPainterPath circular;
    circular.addRoundedRect(rect, radius, radius);
    const QPointF nearCorner = rect.topLeft() + QPointF(radius * 0.8, radius * 0.025);
    EXPECT_TRUE(circular.contains(nearCorner));
    EXPECT_FALSE(path.contains(nearCorner));
}

TEST(ContinuousShape, HoldsTheRadiusToACapsule)
{
    const QRectF rect(0, 0, 190.674, 84.674);
    const QPainterPath path = continuousRoundedRect(rect, 45);
    EXPECT_NEAR(path.boundingRect().width(), rect.width(), 1e-6);
    EXPECT_NEAR(path.boundingRect().height(), rect.height(), 1e-6);
    EXPECT_TRUE(path.contains(rect.center()));
    EXPECT_EQ(continuousRoundedRect(rect, 0).boundingRect(), rect);
    EXPECT_TRUE(continuousRoundedRect(QRectF(), 10).isEmpty());
}

TEST(ExactGeometry, CoversTheWholePixelsAndRemembersTheExactRectangle)
{
    EXPECT_EQ(ExactGeometry::enclosing(QRectF(4.125, 4.125, 71.50275, 49.5)), QRect(4, 4, 72, 50));
    EXPECT_EQ(ExactGeometry::enclosing(QRectF(2, 3, 10, 5)), QRect(2, 3, 10, 5));

    QWidget parent;
    auto* child = new QWidget(&parent);
    ExactGeometry::place(child, QRectF(4.125, 10.5, 71.50275, 49.5));
    EXPECT_EQ(child->geometry(), QRect(4, 10, 72, 50));
    EXPECT_EQ(ExactGeometry::localRect(child), QRectF(0.125, 0.5, 71.50275, 49.5));
    // Resized by other hands, the widget forgets the exact rectangle.
    child->resize(30, 30);
    EXPECT_EQ(ExactGeometry::localRect(child), QRectF(0, 0, 30, 30));
}

} // namespace
} // namespace pellorin
