// The flyout's placement beside its anchor, the screen clamp and the arrow offset, checked
// through the one conversion from Qt's coordinates; the bubble's arrow and its limit; the
// cursor toast's placement.

#include "flyout/CursorToast.h"
#include "flyout/FlyoutBubble.h"
#include "flyout/FlyoutGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace pellorin;
using FlyoutGeometry::Placement;

namespace {

// A 1920 x 1080 primary screen with a 25-point bar along its top.
const QRectF kScreen(0, 0, 1920, 1080);
const QRectF kAvailable(0, 25, 1920, 1055);

struct PlacementCase {
    const char* name;
    QSizeF size; // margins included
    FlyoutAnchor anchor;
    std::optional<QRectF> available;
    Placement expected;
};

class FlyoutPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(FlyoutPlacement, PlacesTheContentAtTheAnchorAndKeepsItOnScreen)
{
    const PlacementCase& c = GetParam();
    const Placement placement = FlyoutGeometry::place(c.size, c.anchor, c.available, kScreen);
    EXPECT_EQ(placement.frame, c.expected.frame);
    EXPECT_DOUBLE_EQ(placement.arrowOffset, c.expected.arrowOffset);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FlyoutPlacement,
    ::testing::Values(
        // Unclamped, the content's edge nearest the dock lies on the anchor (the point the dock
        // puts 8 points off its inner edge), centred on it along the dock.
        PlacementCase{"left", QSizeF(460, 360), {QPointF(150, 500), DockEdge::left}, kAvailable,
                      {QRectF(70, 320, 460, 360), 0}},
        PlacementCase{"right", QSizeF(460, 360), {QPointF(1770, 500), DockEdge::right}, kAvailable,
                      {QRectF(1390, 320, 460, 360), 0}},
        PlacementCase{"top", QSizeF(460, 360), {QPointF(960, 100), DockEdge::top}, kAvailable,
                      {QRectF(730, 20, 460, 360), 0}},
        PlacementCase{"bottom", QSizeF(460, 360), {QPointF(960, 980), DockEdge::bottom}, kAvailable,
                      {QRectF(730, 700, 460, 360), 0}},
        // Content 400 high whose anchor is 50 below the top of the available area: its top would
        // stand 150 above it, so the panel moves down 150 and the arrow sits 150 above the middle.
        PlacementCase{"left near the top", QSizeF(460, 560), {QPointF(100, 75), DockEdge::left}, kAvailable,
                      {QRectF(20, -55, 460, 560), -150}},
        // Near the right end of a top dock the panel moves left and the arrow right.
        PlacementCase{"top near the right end", QSizeF(460, 360), {QPointF(1850, 100), DockEdge::top}, kAvailable,
                      {QRectF(1540, 20, 460, 360), 80}},
        // Near the bottom of a side dock the panel moves up and the arrow down.
        PlacementCase{"right near the bottom", QSizeF(460, 560), {QPointF(1800, 1050), DockEdge::right},
                      kAvailable, {QRectF(1420, 600, 460, 560), 170}},
        // Content taller than the available area gets both corrections, each measured from the
        // unshifted position: 85 down for the top, 60 up for the bottom.
        PlacementCase{"taller than the screen", QSizeF(460, 1360), {QPointF(100, 540), DockEdge::left}, kAvailable,
                      {QRectF(20, -115, 460, 1360), -25}},
        // Only the content is kept inside: the margins may stand off the screen.
        PlacementCase{"margins off screen", QSizeF(460, 360), {QPointF(8, 500), DockEdge::left}, kAvailable,
                      {QRectF(-72, 320, 460, 360), 0}},
        // Without a screen nothing is clamped.
        PlacementCase{"no screen", QSizeF(460, 560), {QPointF(100, 75), DockEdge::left}, std::nullopt,
                      {QRectF(20, -205, 460, 560), 0}}),
    [](const ::testing::TestParamInfo<PlacementCase>& param) {
        std::string name = param.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(FlyoutGeometry, ConvertsBetweenQtAndScreenSpace)
{
    const FlyoutGeometry::ScreenSpace space(QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(space.fromQt(QPointF(10, 0)), QPointF(10, 1080));
    EXPECT_EQ(space.fromQt(QRectF(0, 25, 1920, 1055)), QRectF(0, 0, 1920, 1055));
    EXPECT_EQ(space.toQt(space.fromQt(QRectF(3, 4, 5, 6))), QRectF(3, 4, 5, 6));
    // A second screen above the primary one lies at negative Qt y and above 1080 in screen space.
    EXPECT_EQ(space.fromQt(QRectF(0, -900, 1600, 900)), QRectF(0, 1080, 1600, 900));
}

TEST(FlyoutGeometry, ArrowOffsetStopsWhereTheShouldersClearTheCorners)
{
    struct Case {
        double offset, side, radius, arrowHeight, expected;
    };
    // Limit = side / 2 − radius − arrowHeight / 2 − 8: 150 − 18 − 13 − 8 = 111 for a 300 side.
    const Case cases[] = {
        {0, 300, 18, 26, 0},       {50, 300, 18, 26, 50},     {111, 300, 18, 26, 111},
        {500, 300, 18, 26, 111},   {-500, 300, 18, 26, -111}, {0, 60, 18, 26, -9},
        {40, 60, 18, 26, -9},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FlyoutGeometry::clampedArrowOffset(c.offset, c.side, c.radius, c.arrowHeight), c.expected)
            << c.offset << " on " << c.side;
}

// The window a placed frame is given: its margins cut where they leave the available area,
// never its content, and the content drawn as far inside the window as the window's edge moved,
// so that it stays on the same device pixels (at 1.5 an odd cut of points goes one deeper).
TEST(FlyoutGeometry, KeepsTheWindowOnTheScreenAndTheContentInItsPlace)
{
    const QRect available = kAvailable.toRect();
    struct Case {
        const char* name;
        QRect frame; // 460 x 360: a 300 x 200 content with its 80-point margins
        double ratio;
        QRect window;
        QMargins margins;
    };
    const Case cases[] = {
        {"inside", QRect(500, 300, 460, 360), 1, QRect(500, 300, 460, 360), QMargins(80, 80, 80, 80)},
        {"inside at 1.5", QRect(501, 301, 460, 360), 1.5, QRect(501, 301, 460, 360), QMargins(80, 80, 80, 80)},
        {"left", QRect(-72, 300, 460, 360), 1, QRect(0, 300, 388, 360), QMargins(8, 80, 80, 80)},
        {"left at 1.5", QRect(-71, 300, 460, 360), 1.5, QRect(1, 300, 388, 360), QMargins(8, 80, 80, 80)},
        {"right", QRect(1490, 300, 460, 360), 1, QRect(1490, 300, 430, 360), QMargins(80, 80, 50, 80)},
        {"right at 1.5", QRect(1491, 300, 460, 360), 1.5, QRect(1491, 300, 428, 360), QMargins(80, 80, 48, 80)},
        // Under the bar along the top of the screen.
        {"top", QRect(700, -25, 460, 360), 1, QRect(700, 25, 460, 310), QMargins(80, 30, 80, 80)},
        {"top at 1.5", QRect(700, -26, 460, 360), 1.5, QRect(700, 26, 460, 308), QMargins(80, 28, 80, 80)},
        {"bottom", QRect(700, 760, 460, 360), 1, QRect(700, 760, 460, 320), QMargins(80, 80, 80, 40)},
        {"bottom at 1.5", QRect(700, 761, 460, 360), 1.5, QRect(700, 761, 460, 318), QMargins(80, 80, 80, 38)},
        {"top left", QRect(-72, -55, 460, 360), 1, QRect(0, 25, 388, 280), QMargins(8, 0, 80, 80)},
        {"top left at 1.5", QRect(-71, -55, 460, 360), 1.5, QRect(1, 25, 388, 280), QMargins(8, 0, 80, 80)},
        {"top right", QRect(1530, -40, 460, 360), 1, QRect(1530, 25, 390, 295), QMargins(80, 15, 10, 80)},
        {"top right at 1.5", QRect(1530, -41, 460, 360), 1.5, QRect(1530, 25, 390, 294), QMargins(80, 14, 10, 80)},
        {"bottom left", QRect(-10, 780, 460, 360), 1, QRect(0, 780, 450, 300), QMargins(70, 80, 80, 20)},
        {"bottom left at 1.5", QRect(-11, 781, 460, 360), 1.5, QRect(1, 781, 448, 298), QMargins(68, 80, 80, 18)},
        {"bottom right", QRect(1540, 800, 460, 360), 1, QRect(1540, 800, 380, 280), QMargins(80, 80, 0, 0)},
        {"bottom right at 1.5", QRect(1539, 799, 460, 360), 1.5, QRect(1539, 799, 380, 280), QMargins(80, 80, 0, 0)},
        // A content larger than the screen keeps its size: only the margins go.
        {"taller than the screen", QRect(20, -115, 460, 1360), 1, QRect(20, -35, 460, 1200), QMargins(80, 0, 80, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FlyoutGeometry::KeptWindow kept = FlyoutGeometry::keepOnScreen(c.frame, 80, available, c.ratio);
        EXPECT_EQ(kept.window, c.window);
        EXPECT_EQ(kept.margins, c.margins);
        // The content stands where it stood in the frame, the window on the screen where the
        // content does.
        const QRect content = c.frame.adjusted(80, 80, -80, -80);
        EXPECT_EQ(kept.window.marginsRemoved(kept.margins), content);
        if (available.contains(content)) {
            EXPECT_TRUE(available.contains(kept.window));
        }
        // The window's edge moved by whole device pixels.
        const QPoint moved = kept.window.topLeft() - c.frame.topLeft();
        for (const double device : {moved.x() * c.ratio, moved.y() * c.ratio})
            EXPECT_DOUBLE_EQ(device, std::round(device));
    }
    // Without a screen the frame is the window.
    EXPECT_EQ(FlyoutGeometry::keepOnScreen(QRect(-72, -55, 460, 360), 80, std::nullopt),
              (FlyoutGeometry::KeptWindow{QRect(-72, -55, 460, 360), QMargins(80, 80, 80, 80)}));
}

TEST(FlyoutGeometry, LogsNumbersAndRects)
{
    EXPECT_EQ(FlyoutGeometry::logNumber(12), "12.0");
    EXPECT_EQ(FlyoutGeometry::logNumber(-0.5), "-0.5");
    EXPECT_EQ(FlyoutGeometry::logNumber(0.1), "0.1");
    EXPECT_EQ(FlyoutGeometry::logRect(QRectF(20, -55, 460, 560.5)), "(20.0, -55.0, 460.0, 560.5)");
}

// The point of the outline that reaches furthest towards the dock: the arrow's tip.
QPointF arrowTip(const QPainterPath& path, DockEdge edge)
{
    QPointF best;
    bool first = true;
    for (int i = 0; i <= 2000; ++i) {
        const QPointF p = path.pointAtPercent(i / 2000.0);
        bool further = false;
        switch (edge) {
        case DockEdge::left: further = p.x() < best.x(); break;
        case DockEdge::right: further = p.x() > best.x(); break;
        case DockEdge::top: further = p.y() < best.y(); break;
        case DockEdge::bottom: further = p.y() > best.y(); break;
        }
        if (first || further)
            best = p;
        first = false;
    }
    return best;
}

TEST(FlyoutBubble, PutsTheArrowOnTheDockSideAtItsOffset)
{
    struct Case {
        DockEdge edge;
        double offset;
        QPointF tip;
    };
    // A 300 x 200 rectangle at (10, 20); radius 18, depth 12, arrow height 26.
    const Case cases[] = {
        {DockEdge::left, 0, {10, 120}},    {DockEdge::left, 30, {10, 150}},   {DockEdge::left, 999, {10, 181}},
        {DockEdge::left, -999, {10, 59}},  {DockEdge::right, 30, {310, 150}}, {DockEdge::top, 0, {160, 20}},
        {DockEdge::top, 40, {200, 20}},    {DockEdge::bottom, 40, {200, 220}}, {DockEdge::top, 999, {271, 20}},
    };
    for (const Case& c : cases) {
        const FlyoutBubble bubble{18, 12, 26, c.edge, c.offset};
        const QRectF rect(10, 20, 300, 200);
        const QPainterPath path = bubble.path(rect);
        const QPointF tip = arrowTip(path, c.edge);
        EXPECT_NEAR(tip.x(), c.tip.x(), 0.6) << int(c.edge) << " " << c.offset;
        EXPECT_NEAR(tip.y(), c.tip.y(), 0.6) << int(c.edge) << " " << c.offset;
        // The body fills the rest of the rectangle and the outline never leaves it.
        EXPECT_TRUE(rect.adjusted(-0.01, -0.01, 0.01, 0.01).contains(path.boundingRect()));
        const QPointF farSide = c.edge == DockEdge::left ? QPointF(305, 120)
                                : c.edge == DockEdge::right ? QPointF(15, 120)
                                : c.edge == DockEdge::top ? QPointF(160, 215)
                                                          : QPointF(160, 25);
        EXPECT_TRUE(path.contains(farSide));
    }
}

TEST(CursorToast, PlacesTheToastBesideThePointerInsideTheScreen)
{
    struct Case {
        const char* name;
        QPointF pointer;
        QPointF origin;
    };
    // Screen space: the visible frame (0, 0, 1920, 1055); a toast 120 x 42.
    const QRectF visible(0, 0, 1920, 1055);
    const QSizeF size(120, 42);
    const Case cases[] = {
        {"beside the pointer", {500, 500}, {514, 442}},
        {"flipped above near the bottom", {500, 40}, {514, 58}},
        {"stopped 8 inside the right edge", {1900, 500}, {1792, 442}},
        {"kept 8 inside the left edge", {-30, 500}, {8, 442}},
        {"kept under the top", {500, 1100}, {514, 1005}},
        {"rounded", {500.4, 500.5}, {514, 443}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CursorToast::originInScreenSpace(size, c.pointer, visible), c.origin) << c.name;
    EXPECT_EQ(CursorToast::originInScreenSpace(size, {500.5, 500}, std::nullopt), QPointF(515, 442));
}

} // namespace
