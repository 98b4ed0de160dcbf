/*
 * Drives ScreenBrightness against a fake backlight and a hand-set clock, so a walk between levels
 * is checked at exact moments without waiting. at() moves the clock and then ticks, and the level
 * reached is read from the backlight. dim() saves the level it finds and walks to 0 in 1.2 s,
 * restore() walks back to it in 0.45 s, and restoreNow() sets it back with no walk.
 */
#include "features/privacy/ScreenBrightness.h"
#include "PrivacyFakes.h"

#include <gtest/gtest.h>

namespace pellorin {
namespace {

using test::FakeBacklight;

struct Walk {
    FakeBacklight backlight;
    double now = 0;
    bool panel = true;
    // Declared last because it is built from the members above. The lambdas capture this, so a
    // Walk must not be copied: the copy would read the first one's clock.
    ScreenBrightness brightness{&backlight, [this] { return panel; }, [this] { return now; }};

    void at(double seconds)
    {
        now = seconds;
        brightness.tick();
    }
};

double smoothstep(double t)
{
    return t * t * (3 - 2 * t);
}

TEST(ScreenBrightnessTest, DimWalksDownBySmoothstepAndRestoreWalksBack)
{
    Walk walk;
    walk.brightness.dim();
    EXPECT_EQ(walk.brightness.savedLevel(), 0.8);
    for (double t : {0.3, 0.6, 0.9}) {
        walk.at(t);
        EXPECT_NEAR(*walk.backlight.current, 0.8 * (1 - smoothstep(t / 1.2)), 1e-5);
    }
    walk.at(1.2);
    EXPECT_NEAR(*walk.backlight.current, 0.0, 1e-6);
    EXPECT_FALSE(walk.brightness.isWalking());

    walk.brightness.restore();
    EXPECT_FALSE(walk.brightness.savedLevel());
    walk.at(1.2 + 0.225);
    // Half of 0.45 s has passed, and smoothstep(0.5) is 0.5, so the level is half of 0.8.
    EXPECT_NEAR(*walk.backlight.current, 0.4, 1e-5);
    walk.at(1.2 + 0.5);
    EXPECT_NEAR(*walk.backlight.current, 0.8, 1e-6);
    EXPECT_FALSE(walk.brightness.isWalking());
}

TEST(ScreenBrightnessTest, ADismissIntoTheWalkWalksBackFromTheLevelReached)
{
    Walk walk;
    walk.brightness.dim();
    walk.at(0.3);
    const double reached = *walk.backlight.current;
    // smoothstep(0.25) is 0.15625, which leaves 0.675; the way back starts there, so its midpoint
    // is 0.7375.
    EXPECT_NEAR(reached, 0.8 * (1 - smoothstep(0.25)), 1e-5);
    walk.brightness.restore();
    walk.at(0.3 + 0.45 / 2);
    EXPECT_NEAR(*walk.backlight.current, (reached + 0.8) / 2, 1e-5);
    walk.at(0.3 + 0.45);
    EXPECT_NEAR(*walk.backlight.current, 0.8, 1e-6);
}

TEST(ScreenBrightnessTest, ASecondDimKeepsTheFirstSavedLevel)
{
    Walk walk;
    walk.brightness.dim();
    walk.at(0.6);
    walk.brightness.dim();
    // The level is down to 0.4 by now; saving it again would make restore() stop at half the
    // brightness.
    EXPECT_EQ(walk.brightness.savedLevel(), 0.8);
    // Restoring with nothing saved only stops the walk.
    walk.brightness.restore();
    walk.brightness.restore();
    EXPECT_FALSE(walk.brightness.isWalking());
}

TEST(ScreenBrightnessTest, CloseLevelsAndZeroLengthsAreSetAtOnce)
{
    Walk walk;
    walk.brightness.ramp(0.8015, 1.0);
    EXPECT_FALSE(walk.brightness.isWalking());
    EXPECT_EQ(walk.backlight.sets, std::vector<double>{0.8015});
    walk.brightness.ramp(0.3, 0);
    EXPECT_FALSE(walk.brightness.isWalking());
    EXPECT_EQ(walk.backlight.sets.back(), 0.3);
}

TEST(ScreenBrightnessTest, AnUnreadableLevelLeavesTheBacklightAlone)
{
    Walk walk;
    walk.backlight.current = std::nullopt;
    walk.brightness.dim();
    EXPECT_TRUE(walk.backlight.sets.empty());
    EXPECT_FALSE(walk.brightness.savedLevel());
    EXPECT_FALSE(walk.brightness.isWalking());
}

TEST(ScreenBrightnessTest, NothingIsDimmedWithoutABacklightOrOffThePanel)
{
    Walk walk;
    walk.panel = false;
    walk.brightness.dim();
    // Each dim() meets one obstacle alone: first the panel, then a backlight that can't be set.
    walk.backlight.settable = false;
    walk.panel = true;
    walk.brightness.dim();
    EXPECT_TRUE(walk.backlight.sets.empty());
    ScreenBrightness none(nullptr);
    none.dim();
    none.restore();
    EXPECT_FALSE(none.savedLevel());
}

TEST(ScreenBrightnessTest, EndingWhileDimmedSetsTheSavedLevelBackAndWaits)
{
    Walk walk;
    walk.brightness.dim();
    walk.at(0.5);
    walk.brightness.restoreNow();
    EXPECT_EQ(walk.backlight.setsNow, std::vector<double>{0.8});
    EXPECT_FALSE(walk.brightness.isWalking());
    // The first call used up the saved level, so this one sets nothing.
    walk.brightness.restoreNow();
    EXPECT_EQ(walk.backlight.setsNow.size(), 1u);
}

} // namespace
} // namespace pellorin
