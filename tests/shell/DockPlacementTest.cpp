#include "dock/BackdropInk.h"
#include "shell/DockPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pellorin {
namespace {

using namespace DockPlacement;

const QRectF screen(0, 0, 1440, 900);

TEST(DockPlacement, StandsTwelvePointsInFromItsEdgeCentredAndShifted)
{
    const QSizeF dock(72, 400);
    // Right edge: the dock's left side at 1440 − 12 − 72, the panel's 40 further left.
    const QRectF right = dockRect(screen, dock, 0, DockEdge::right);
    EXPECT_DOUBLE_EQ(right.left(), 1356);
    EXPECT_DOUBLE_EQ(panelFrame(right, QSizeF(152, 550)).left(), 1316);
    EXPECT_DOUBLE_EQ(right.center().y(), 450);
    const QRectF left = dockRect(screen, dock, 0, DockEdge::left);
    EXPECT_DOUBLE_EQ(left.left(), 12);
    EXPECT_EQ(dockInPanel(panelFrame(left, QSizeF(152, 550)), dock), left);

    // A positive offset moves the dock up, as far as the span allows.
    EXPECT_DOUBLE_EQ(dockRect(screen, dock, 50, DockEdge::left).top(), 250 - 50);
    EXPECT_DOUBLE_EQ(dockRect(screen, dock, 1000, DockEdge::left).top(), 0);
    EXPECT_DOUBLE_EQ(dockRect(screen, dock, -1000, DockEdge::left).bottom(), 900);
    // A dock longer than the screen is centred whatever the offset.
    EXPECT_DOUBLE_EQ(clampedOffset(120, screen, QSizeF(72, 1000), DockEdge::left), 0);
    EXPECT_DOUBLE_EQ(dockRect(screen, QSizeF(72, 1000), 120, DockEdge::left).center().y(), 450);
}

TEST(DockPlacement, ADockTooLongForTheScreenTakesTheLargestScaleAtWhichItFits)
{
    // 768 high: centred, the dock has 548 points between margins of 110 above and below it,
    // its panel's larger margin.
    const QRectF small(0, 0, 1366, 768);
    struct Case {
        double stored;
        double cardPoints;
        double inUse;
    };
    for (const Case& c : std::vector<Case>{
             {0.375, 1461, 0.375},  // a pixel within the room, rounded up
             {0.375, 1462, 0.374},  // a point longer: the next thousandth down
             {0.375, 3274, 0.167},  // seventeen cards with their handle
             {0.8, 3274, 0.167},    // the same whatever the setting
             {0.35, 1500, 0.35},    // a smaller setting that fits stays
             {0.375, 0, 0.375},     // nothing to lay out
         }) {
        SCOPED_TRACE(c.cardPoints);
        EXPECT_DOUBLE_EQ(scaleInUse(c.stored, c.cardPoints, small), c.inUse);
    }
    // Nothing fits between the margins of a screen shorter than them.
    EXPECT_DOUBLE_EQ(scaleInUse(0.375, 3274, QRectF(0, 0, 800, 200)), 0.375);

    // Whatever the length, the dock rounded up to whole pixels fits with its margins, and a
    // thousandth more would not.
    for (double cardPoints = 1000; cardPoints < 6000; cardPoints += 37.3) {
        const double s = scaleInUse(0.375, cardPoints, small);
        EXPECT_LE(std::ceil(s * cardPoints) + 220, 768) << cardPoints;
        if (s < 0.375) {
            EXPECT_GT((s + 0.001) * cardPoints + 220, 768) << cardPoints;
        }
    }
}

TEST(DockPlacement, HidingMovesTheDockJustOffItsEdge)
{
    const QSizeF dock(72, 400);
    EXPECT_EQ(hideOffset(dock, DockEdge::left), QPointF(-84, 0));
    EXPECT_EQ(hideOffset(dock, DockEdge::right), QPointF(84, 0));
    // The hidden dock's inner edge lies on the screen's edge.
    EXPECT_DOUBLE_EQ(dockRect(screen, dock, 0, DockEdge::left).translated(hideOffset(dock, DockEdge::left)).right(), 0);
    EXPECT_DOUBLE_EQ(dockRect(screen, dock, 0, DockEdge::right).translated(hideOffset(dock, DockEdge::right)).left(),
                     1440);
}

TEST(DockPlacement, FlyoutsAndCalloutsStandBesideTheirCard)
{
    const QRectF dock(12, 250, 80, 400);
    // The anchor: 8 points outside the inner edge, level with the card's middle.
    EXPECT_EQ(anchorPoint(dock, 100, DockEdge::left), QPointF(100, 350));
    EXPECT_EQ(anchorPoint(dock, 100, DockEdge::right), QPointF(4, 350));

    // At the default scale the bubble stands 5.7 points from the dock; the panel, with its
    // 64-point margin, starts 58.3 points inside the dock.
    const QSizeF callout(300, 200);
    const QPointF left = calloutOrigin(dock, 100, callout, 0.375, DockEdge::left);
    EXPECT_NEAR(left.x() - dock.right(), -58.3, 1e-9);
    EXPECT_NEAR(left.x() + calloutPadding - dock.right(), 5.7, 1e-9);
    EXPECT_DOUBLE_EQ(left.y(), 350 - 100);
    const QPointF right = calloutOrigin(dock, 100, callout, 0.375, DockEdge::right);
    EXPECT_NEAR(dock.left() - (right.x() + callout.width() - calloutPadding), 5.7, 1e-9);

    // The notch is flush with the edge and follows the dock's offset.
    EXPECT_EQ(notchOrigin(screen, QSizeF(17, 57), QSizeF(72, 400), 0, DockEdge::left), QPointF(0, 421.5));
    EXPECT_EQ(notchOrigin(screen, QSizeF(17, 57), QSizeF(72, 400), 30, DockEdge::right), QPointF(1423, 391.5));
}

TEST(DockPlacement, TheKeepOpenAreaReachesTwentyPointsAroundDockAndNotch)
{
    const QRectF dock(12, 250, 80, 400);
    const QRectF area = keepOpenArea(dock, QRectF(0, 421, 17, 57));
    EXPECT_TRUE(area.contains(QPointF(111, 300)));
    EXPECT_FALSE(area.contains(QPointF(113, 300)));
    const QRectF reach = notchReach(QRectF(0, 421, 17, 57));
    EXPECT_TRUE(reach.contains(QPointF(17 + 15, 450)));
    EXPECT_FALSE(reach.contains(QPointF(17 + 25, 450)));
}

TEST(DockPlacement, OnlyTheStatusAndBatteryCardsHaveBackdropSpots)
{
    const QRectF dock(12, 250, 80, 600);
    EXPECT_TRUE(backdropSpots(dock, {DockCard::focus, DockCard::clock}, DockEdge::left, 1, StatusFlags{}).empty());
    const std::vector<BackdropSpot> spots =
        backdropSpots(dock, {DockCard::focus, DockCard::battery, DockCard::status}, DockEdge::left, 1, StatusFlags{});
    ASSERT_EQ(spots.size(), 2u);
    EXPECT_EQ(spots[0].card, DockCard::status);
    EXPECT_EQ(spots[1].card, DockCard::battery);
    // The battery card starts 11 + 324.674 + 10 points down the dock.
    EXPECT_DOUBLE_EQ(spots[1].rect.top(), 250 + 345.674);
    EXPECT_DOUBLE_EQ(spots[1].rect.height(), 108);
    EXPECT_DOUBLE_EQ(spots[1].rect.left(), 23);
    const double length = 22 + 324.674 + 108 + 84.674 + 20;
    EXPECT_DOUBLE_EQ(spots[1].shade, WallpaperSampler::meanShade(345.674 / length, (345.674 + 108) / length));
}

} // namespace
} // namespace pellorin
