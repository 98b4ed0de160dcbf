/*
 * Drives the minutes stepper, the round icon button and the choice row with simulated mouse
 * events, and reads back what they report through signal spies. The stepper and the choice row
 * only ask for a change: the owner holds the value or the states and hands the new ones back, so
 * after the clicks the tests also check that the control itself did not move. The size tests set
 * the flyout size on a parent first and then build the control under it.
 */
#include "dock/ViewEnvironment.h"
#include "flyout/ChoiceRows.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/MinutesStepper.h"
#include "support/PointerEvents.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

using namespace pellorin;

namespace {

// Clicks `button` in its middle; the button must be on a shown window.
void click(QAbstractButton* button)
{
    // A disabled button gets the same click and stays silent, so a test may click it without
    // asking first whether it is enabled.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace

TEST(MinutesStepper, OffersOneStepOnlyWhereItStaysInRange)
{
    // `lower` and `higher` are read only where the flag beside them is true; the zeros elsewhere
    // are fillers, not expected values.
    struct Case {
        int value;
        bool minus;
        bool plus;
        int lower; // what minus reports when offered
        int higher;
    };
    // The range is 5 to 180 in steps of 5. From 7, minus would reach 2, below 5, so it is off,
    // while plus gives 12: the value is not snapped to a multiple of five. From 200, minus gives
    // 195, still above 180, and is offered all the same because it looks only at the lower bound.
    const Case cases[] = {
        {45, true, true, 40, 50},
        {5, false, true, 0, 10},
        {180, true, false, 175, 0},
        {7, false, true, 0, 12},     // off the grid: cannot reach 5
        {200, true, false, 195, 0},  // outside the range: each button checks its own bound
        {2, false, true, 0, 7},
    };
    for (const Case& c : cases) {
        MinutesStepper stepper(c.value, 5, 180, 5, QStringLiteral("min"));
        stepper.show();
        QSignalSpy spy(&stepper, &MinutesStepper::changeRequested);
        EXPECT_EQ(stepper.minusButton()->isEnabled(), c.minus) << c.value;
        EXPECT_EQ(stepper.plusButton()->isEnabled(), c.plus) << c.value;
        // Both clicks start from the same value, since the first does not move the stepper: 45
        // reports 40 and then 50, not 40 and then 45.
        click(stepper.minusButton());
        click(stepper.plusButton());
        QList<int> reported;
        for (const QList<QVariant>& call : spy)
            reported.append(call.at(0).toInt());
        // Filled in click order, minus before plus. Comparing whole lists also catches a disabled
        // button that reports, or a click reported twice.
        QList<int> expected;
        if (c.minus)
            expected.append(c.lower);
        if (c.plus)
            expected.append(c.higher);
        EXPECT_EQ(reported, expected) << c.value;
        EXPECT_EQ(stepper.value(), c.value) << "the stepper never changes its own value";
    }
}

TEST(MinutesStepper, ShowsTheValueWithItsUnitAndTheOwnersNewValue)
{
    MinutesStepper stepper(45, 5, 180, 5, QStringLiteral("min"));
    EXPECT_EQ(stepper.valueText(), QStringLiteral("45 min"));
    EXPECT_EQ(stepper.minusButton()->toolTip(), QStringLiteral("Less"));
    EXPECT_EQ(stepper.plusButton()->toolTip(), QStringLiteral("More"));
    // 180 is the upper bound, so the next step would be 185; the buttons have to be judged again
    // on each new value, not only when the stepper is built.
    stepper.setValue(180);
    EXPECT_EQ(stepper.valueText(), QStringLiteral("180 min"));
    EXPECT_FALSE(stepper.plusButton()->isEnabled());
}

TEST(MinutesStepper, StepsAtTheIntegerLimitsDoNotOverflow)
{
    // INT_MAX + 5 does not fit in an int. A sum that wrapped round would land near INT_MIN, inside
    // this range, and plus would wrongly be offered.
    MinutesStepper top(INT_MAX, INT_MIN, INT_MAX, 5, QStringLiteral("min"));
    EXPECT_FALSE(top.canIncrease());
    EXPECT_TRUE(top.canDecrease());
    // The mirror case: INT_MIN - 5 wrapped round would land near INT_MAX, again inside the range.
    MinutesStepper bottom(INT_MIN, INT_MIN, INT_MAX, 5, QStringLiteral("min"));
    EXPECT_FALSE(bottom.canDecrease());
    EXPECT_TRUE(bottom.canIncrease());
}

TEST(MinutesStepper, ValueFrameFollowsTheFlyoutSizeButTheButtonsDoNot)
{
    // Buttons 22 across at every size; spacing and value frame scale (6 and 58).
    const std::pair<FlyoutSize, int> cases[] = {
        {FlyoutSize::compact, 104}, // 22 + 5 + 49.5 + 5 + 22 = 103.5
        {FlyoutSize::regular, 114},
        {FlyoutSize::wide, 124},    // 22 + 7 + 66.5 + 7 + 22 = 124.5 → 125
    };
    // The regular width is 22 + 6 + 58 + 6 + 22 = 114. The tolerance of 1 takes in the half points
    // of the other two sizes, whichever way they are rounded.
    for (const auto& [size, width] : cases) {
        QWidget root;
        ViewEnvironment::setFlyoutSize(&root, size);
        auto* stepper = new MinutesStepper(45, 5, 180, 5, QStringLiteral("min"), &root);
        EXPECT_NEAR(stepper->sizeHint().width(), width, 1) << rawValue(size);
        EXPECT_EQ(stepper->minusButton()->width(), 22);
    }
}

TEST(FlyoutIconButton, DisabledButtonNeitherActsNorReactsToThePointer)
{
    FlyoutIconButton button(QStringLiteral("plus"), 22, true, QString());
    button.show();
    EXPECT_EQ(button.accessibleName(), QStringLiteral("plus")) << "empty label falls back to the symbol name";
    EXPECT_TRUE(button.toolTip().isEmpty());

    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    // Disabled before the pointer enters: the button still records that the pointer is over it and
    // only keeps the hover from showing. That record lets the hover appear on enabling, without a
    // second enter event.
    button.setDisabled(true);
    test::sendEnter(&button, QPointF(11, 11));
    EXPECT_TRUE(button.isHovered());
    EXPECT_FALSE(button.hoverShown());
    click(&button);
    EXPECT_EQ(clicks.count(), 0);

    button.setDisabled(false);
    EXPECT_TRUE(button.hoverShown()) << "re-enabled under the pointer, the hover shows";
    click(&button);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(FlyoutIconButton, OnlyTheCircleTakesClicks)
{
    FlyoutIconButton button(QStringLiteral("plus"), 24, false, QStringLiteral("More"));
    button.show();
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    // The circle's centre is (12, 12) and its radius 12. The point (1, 1) lies 11 away on both
    // axes, about 15.6 in a straight line, so it is inside the widget but outside the circle.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicks.count(), 0) << "the corner is outside the circle";
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(clicks.count(), 1);
}

TEST(FlyoutChoiceRow, ShowsChosenOptionsAndReportsPicks)
{
    const QStringList labels{QStringLiteral("Off"), QStringLiteral("15"), QStringLiteral("30")};
    // Both modes must mark the same chips as prominent and report the same picks; only the
    // independent one adds a check mark to the chosen chips.
    for (const bool independent : {false, true}) {
        FlyoutChoiceRow row(QStringLiteral("Remind"), labels, {false, true, true}, independent, false);
        row.resize(360, 40);
        row.show();
        ASSERT_EQ(row.chipCount(), 3);
        for (int index = 0; index < 3; ++index) {
            EXPECT_EQ(row.chip(index)->isProminent(), index > 0) << independent << index;
            const bool check = independent && index > 0;
            EXPECT_EQ(row.chip(index)->systemName(), check ? QStringLiteral("checkmark") : QString())
                << independent << index;
        }
        QSignalSpy picks(&row, &FlyoutChoiceRow::picked);
        click(row.chip(0));
        click(row.chip(2));
        ASSERT_EQ(picks.count(), 2);
        EXPECT_EQ(picks.at(0).at(0).toInt(), 0);
        EXPECT_EQ(picks.at(1).at(0).toInt(), 2);
        EXPECT_TRUE(row.chip(2)->isProminent()) << "the row waits for the owner's new states";

        // One state for three chips: chip 0 turns on, and chip 1, on until now, must turn off and
        // not keep its old state.
        row.setStates({true});
        EXPECT_TRUE(row.chip(0)->isProminent());
        EXPECT_FALSE(row.chip(1)->isProminent()) << "a missing state is off";
    }
}

TEST(FlyoutChoiceRow, InlineRowHeightFollowsTheFlyoutSize)
{
    const std::pair<FlyoutSize, int> cases[] = {
        {FlyoutSize::compact, 34}, {FlyoutSize::regular, 40}, {FlyoutSize::wide, 46}};
    for (const auto& [size, height] : cases) {
        QWidget root;
        ViewEnvironment::setFlyoutSize(&root, size);
        auto* row = new FlyoutChoiceRow(QStringLiteral("Sound"), {QStringLiteral("On")}, {true}, false, false, &root);
        // The height is read with no show and no layout pass, so the row must have set it by the
        // end of its construction.
        EXPECT_EQ(row->height(), height) << rawValue(size);
    }
    // With no labels there is no chip 0, and asking for it gives null, so a caller with an index
    // of its own has to check the result.
    FlyoutChoiceRow empty(QStringLiteral("Nothing"), {}, {}, false, true);
    EXPECT_EQ(empty.chipCount(), 0);
    EXPECT_EQ(empty.chip(0), nullptr);
}
