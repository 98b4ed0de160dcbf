#include "features/clock/ClockFixtures.h"
#include "features/hydration/CalloutBubble.h"
#include "features/hydration/HydrationReadings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace pellorin;
using namespace pellorin::HydrationReadings;

namespace {
const Date due = Date::fromSecondsSinceEpoch(1'772'373'600);
}

TEST(HydrationReadings, UrgencyAndPulse)
{
    EXPECT_DOUBLE_EQ(urgency(1), 0);
    EXPECT_DOUBLE_EQ(urgency(0.15), 0);
    EXPECT_DOUBLE_EQ(urgency(0.075), 0.5);
    EXPECT_DOUBLE_EQ(urgency(0), 1);

    const struct {
        const char* name;
        double urgency;
        double offset; // seconds after the due moment
        double pulse;
    } rows[] = {
        {"no urgency", 0, 0.2, 0},
        {"due moment", 1, 0, 0.5},
        {"overdue, quarter period of 0.8 s", 1, 0.2, 1},
        {"overdue, three quarters", 1, 0.6, 0},
        {"before due, quarter period of 3.2 s", 0.5, -3.2 + 0.8, 1},
        {"before due, three quarters", 0.5, -3.2 + 2.4, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(pulse(row.urgency, due.addingSeconds(row.offset), due), row.pulse, 1e-9);
    }
}

// The pulse is drawn at the moments of a schedule anchored at the due moment, not at whatever
// phase the frame clock's beat has: frames a step apart show the breath's lowest and highest
// shades at every phase, where sampling each frame's own moment at a beat half a step off would
// blink between two middle shades.
TEST(HydrationReadings, PulseFramesShowTheWholeBreathAtAnyPhase)
{
    const struct {
        const char* name;
        double from; // seconds after the due moment of the first frame
        int frames;  // one breath's worth
    } rows[] = {
        {"overdue, on the due moment", 0, 16},
        {"overdue, a quarter step off", 0.0125, 16},
        {"overdue, just under half a step off", 0.024, 16},
        {"overdue, just over half a step off", 0.026, 16},
        {"before due, on the schedule", -3.2, 64},
        {"before due, a little under half a step off", -3.2 + 0.024, 64},
        {"before due, three quarters of a step off", -3.2 + 0.0375, 64},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const double step = kPulseStepMs / 1000.0;
        double lowest = 1;
        double highest = 0;
        for (int frame = 0; frame < row.frames; ++frame) {
            const Date at = due.addingSeconds(row.from + frame * step);
            const double shown = pulse(1, pulseMoment(at, due), due);
            lowest = std::min(lowest, shown);
            highest = std::max(highest, shown);
        }
        EXPECT_NEAR(lowest, 0, 1e-9);
        EXPECT_NEAR(highest, 1, 1e-9);
    }

    // The nearest moment of the schedule, on each side of the due moment.
    EXPECT_EQ(pulseMoment(due.addingSeconds(0.074), due), due.addingSeconds(0.05));
    EXPECT_EQ(pulseMoment(due.addingSeconds(0.076), due), due.addingSeconds(0.1));
    EXPECT_EQ(pulseMoment(due.addingSeconds(-0.024), due), due);
    EXPECT_EQ(pulseMoment(due.addingSeconds(-0.026), due), due.addingSeconds(-0.05));
}

TEST(HydrationReadings, CountdownTextAndColour)
{
    const struct {
        double left;
        const char* text;
    } rows[] = {{2700, "45:00"}, {2699, "44:59"}, {0.2, "00:01"}, {0, "00:00"}, {-30, "00:00"},
                {180 * 60, "99:59"}, {100 * 60, "99:59"}, {99 * 60 + 59, "99:59"}, {99 * 60, "99:00"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(countdownText(due.addingSeconds(-row.left), due), QString::fromLatin1(row.text));
    }

    // At rest: the base at 50 %.
    EXPECT_EQ(countdownColor(true, 0, 0), QColor::fromRgbF(1, 1, 1, 0.5F));
    const QColor light = countdownColor(false, 0, 1);
    EXPECT_EQ(light.rgb() & 0xFFFFFF, 0x16181Cu);
    EXPECT_NEAR(light.alphaF(), 0.5, 1e-4);
    // Due and at the top of a pulse: the alert red, opaque.
    const QColor alert = countdownColor(true, 1, 1);
    EXPECT_EQ(alert.rgb() & 0xFFFFFF, 0xFF453Au);
    EXPECT_NEAR(alert.alphaF(), 1, 1e-6);
    // Half-way: the channel midpoints, at 0.5 + 0.5 × 0.5 × 0.5.
    const QColor half = countdownColor(true, 0.5, 0.5);
    EXPECT_NEAR(half.redF(), 1, 1e-6);
    EXPECT_NEAR(half.greenF(), (255 + 69) / 2.0 / 255, 1e-4);
    EXPECT_NEAR(half.alphaF(), 0.625, 1e-4);
}

TEST(HydrationReadings, WaterWarmsTowardsRed)
{
    EXPECT_EQ(waterTopColor(0).rgb() & 0xFFFFFF, 0x00E1FFu);
    EXPECT_EQ(waterBottomColor(0).rgb() & 0xFFFFFF, 0x1B79FFu);
    EXPECT_EQ(waterTopColor(1).rgb() & 0xFFFFFF, 0xFF8A4Cu);
    EXPECT_EQ(waterBottomColor(7).rgb() & 0xFFFFFF, 0xE0242Bu);
    EXPECT_NEAR(waterTopColor(0.5).greenF(), (225 + 138) / 2.0 / 255, 1e-4);
}

TEST(HydrationReadings, HistoryTexts)
{
    EXPECT_EQ(hoverCountText(0), QStringLiteral("nothing yet"));
    EXPECT_EQ(hoverCountText(1), QStringLiteral("1 drink"));
    EXPECT_EQ(hoverCountText(6), QStringLiteral("6 drinks"));
    EXPECT_EQ(barHelpText(3, true, QStringLiteral("Mon 14 Dec")), QStringLiteral("3 drinks today"));
    EXPECT_EQ(barHelpText(0, false, QStringLiteral("Sat 13 Dec")), QStringLiteral("Nothing logged on Sat 13 Dec"));
    EXPECT_EQ(barHelpText(1, false, QStringLiteral("Sat 13 Dec")), QStringLiteral("1 drink on Sat 13 Dec"));
    EXPECT_EQ(averageText(31.0 / 14), QStringLiteral("2.2"));
    EXPECT_EQ(averageText(28.0 / 14), QStringLiteral("2.0"));
    EXPECT_EQ(averageText(0), QStringLiteral("0.0"));
    EXPECT_EQ(streakUnit(1), QStringLiteral("day"));
    EXPECT_EQ(streakUnit(2), QStringLiteral("days"));
    EXPECT_EQ(todayText(1), QStringLiteral("1 today"));
}

// The bubble for each dock edge: the tail's rounded tip touches the rectangle's side towards
// the dock, half-way along it, and the body fills the rest.
TEST(CalloutBubble, TailPointsAtTheDockOnEveryEdge)
{
    const double s = 0.5;
    const QRectF side(10, 20, 300, 116.599 * s);
    const QRectF across(10, 20, 116.599 * s + 40.71 * s, 157.309 * s + 100);
    const struct {
        DockEdge edge;
        QRectF rect;
        QPointF tip;       // the tip's outermost point
        QPointF body;      // a point inside the body
        QPointF outside;   // beside the tail, outside the outline
    } rows[] = {
        {DockEdge::left, side, {side.left(), side.center().y()}, {side.right() - 30, side.center().y()},
         {side.left() + 2, side.top() + 2}},
        {DockEdge::right, side, {side.right(), side.center().y()}, {side.left() + 30, side.center().y()},
         {side.right() - 2, side.top() + 2}},
        {DockEdge::top, across, {across.center().x(), across.top()}, {across.center().x(), across.bottom() - 30},
         {across.left() + 2, across.top() + 2}},
        {DockEdge::bottom, across, {across.center().x(), across.bottom()}, {across.center().x(), across.top() + 30},
         {across.left() + 2, across.bottom() - 2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.edge));
        const QPainterPath path = CalloutBubble(s, row.edge).path(row.rect);
        const QRectF bounds = path.boundingRect();
        // The rounded tip's curve turns 0.6 × scale short of its control point on the side.
        const double tip = 0.6 * s + 1e-6;
        EXPECT_NEAR(bounds.left(), row.rect.left(), tip);
        EXPECT_NEAR(bounds.top(), row.rect.top(), tip);
        EXPECT_NEAR(bounds.right(), row.rect.right(), tip);
        EXPECT_NEAR(bounds.bottom(), row.rect.bottom(), tip);
        // The tip: just inside it lies in the outline.
        const QPointF inward = (row.body - row.tip) / QLineF(row.tip, row.body).length();
        EXPECT_TRUE(path.contains(row.tip + inward * 1.0));
        EXPECT_TRUE(path.contains(row.body));
        EXPECT_FALSE(path.contains(row.outside));
    }
    // Corners turn clockwise: the top edge of the left bubble runs straight from the first
    // corner to the last, and the outline bulges no further than the rectangle.
    const QPainterPath left = CalloutBubble(1, DockEdge::left).path(QRectF(0, 0, 400, 116.599));
    EXPECT_TRUE(left.contains(QPointF(200, 1)));
    EXPECT_FALSE(left.contains(QPointF(399, 1)));
    EXPECT_TRUE(left.contains(QPointF(399, 58)));
}
