/*
 * Puts the digital and analog clock flyouts on a real window and checks what they display against
 * what lands in the store. A ClockWorld supplies the window, the app store and the local time;
 * state edited before show() is what the flyout first draws. Clicks made through pick() then
 * change the store, and the same flyout is read again to see that it followed. The last test
 * changes the flyout size on the window and reads the card's width.
 */
#include "ClockFixtures.h"

#include "features/clock/AnalogClockFlyout.h"
#include "features/clock/ClockFigures.h"
#include "features/clock/ClockFlyout.h"
#include "features/clock/ClockHero.h"
#include "dock/ViewEnvironment.h"
#include "flyout/ChoiceRows.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutHeader.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// The ASSERT macros return from the function they stand in, so this must be void, and a failure
// ends pick() but not the calling test, which goes on to report its own mismatches.
void pick(FlyoutChoiceRow* row, int index)
{
    FlyoutButton* chip = row->chip(index);
    ASSERT_NE(chip, nullptr);
    ASSERT_TRUE(chip->isVisible());
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
}

// The layout hands the flyout to world.window as its parent, so the returned pointer is good for
// as long as the world lives and must not be deleted by the caller. Call it once per world,
// because a widget takes a single layout.
template <class Flyout>
Flyout* show(ClockWorld& world)
{
    auto* layout = new QVBoxLayout(&world.window);
    auto* flyout = new Flyout(world.app());
    layout->addWidget(flyout);
    world.window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&world.window));
    return flyout;
}

} // namespace

TEST(ClockFlyout, ShowsTheHeroWithSecondsAndSetsTheCardsOptions)
{
    ClockWorld world;
    world.setLocal(2026, 1, 10, 9, 5, 7);
    // The fields are hour style, seconds and date. Seconds are off here, yet the hero below reads
    // 09:05:07: the option belongs to the card, not to the flyout's hero.
    world.edit([](AppState& s) { s.clock = {HourStyle::twentyFour, false, true}; });
    auto* flyout = show<ClockFlyout>(world);
    EXPECT_EQ(flyout->header()->title(), QStringLiteral("Digital clock"));
    EXPECT_EQ(flyout->header()->trailing(), QStringLiteral("CET"));
    EXPECT_EQ(flyout->hero()->figures().time(), QStringLiteral("09:05:07"));
    EXPECT_TRUE(flyout->hero()->figures().meridiem().isEmpty());
    EXPECT_EQ(flyout->hero()->dateText(), QStringLiteral("Saturday, January 10, 2026  ·  Week 2"));
    EXPECT_TRUE(flyout->hoursRow()->isOn(2));

    // The stored style stores nothing.
    {
        ChangeProbe probe(world.store);
        pick(flyout->hoursRow(), 2);
        probe.expectUntouched();
    }
    pick(flyout->hoursRow(), 1);
    EXPECT_EQ(world.state().clock.hourStyle, HourStyle::twelve);
    EXPECT_TRUE(world.app().hasPendingSave());
    EXPECT_TRUE(flyout->hoursRow()->isOn(1));
    EXPECT_EQ(flyout->hero()->figures().time(), QStringLiteral("9:05:07"));
    EXPECT_EQ(flyout->hero()->figures().meridiem(), QStringLiteral("AM"));

    // Seconds twice gives the starting options back; both options may be off.
    pick(flyout->detailsRow(), 0);
    EXPECT_TRUE(world.state().clock.showsSeconds);
    pick(flyout->detailsRow(), 0);
    pick(flyout->detailsRow(), 1);
    // Seconds went on and off again, while the date was clicked once and so went from true to
    // false.
    EXPECT_EQ(world.state().clock, (ClockSettings{HourStyle::twelve, false, false}));
    EXPECT_FALSE(flyout->detailsRow()->isOn(0));
    EXPECT_FALSE(flyout->detailsRow()->isOn(1));
}

TEST(AnalogClockFlyout, FollowsTheLocaleAndSwitchesTheCardsParts)
{
    ClockWorld world("en_GB.UTF-8");
    world.edit([](AppState& s) { s.clock.hourStyle = HourStyle::twelve; });
    auto* flyout = show<AnalogClockFlyout>(world);
    EXPECT_EQ(flyout->header()->title(), QStringLiteral("Analog clock"));
    // The digital clock's hour style does not reach the analog hero.
    EXPECT_EQ(flyout->hero()->figures().time(), QStringLiteral("21:05:07"));
    EXPECT_TRUE(flyout->hero()->figures().meridiem().isEmpty());

    pick(flyout->detailsRow(), 0);
    // Both parts start switched on, so the first click clears the first flag and leaves the second
    // alone.
    EXPECT_EQ(world.state().analogClock, (AnalogClockSettings{false, true}));
    pick(flyout->detailsRow(), 1);
    EXPECT_EQ(world.state().analogClock, (AnalogClockSettings{false, false}));
    EXPECT_FALSE(flyout->detailsRow()->isOn(1));
}

TEST(ClockFlyout, MetricsFollowTheFlyoutSize)
{
    ClockWorld world;
    auto* flyout = show<ClockFlyout>(world);
    // The widths are 0.85, 1 and 1.15 times 380. The size is set on the window after the flyout is
    // shown, so it has to reach a card that is already laid out.
    for (const auto& [size, width] : {std::pair{FlyoutSize::compact, 323.0}, std::pair{FlyoutSize::regular, 380.0},
                                      std::pair{FlyoutSize::wide, 437.0}}) {
        ViewEnvironment::setFlyoutSize(&world.window, size);
        EXPECT_DOUBLE_EQ(flyout->card()->bodyWidth(), width);
    }
}
