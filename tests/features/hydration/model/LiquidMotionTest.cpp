#include "features/hydration/model/LiquidMotion.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pellorin;

namespace {

struct CurveCase {
    const char* name;
    LiquidMotion motion;
    double t;
    double level;
    double energy;
    double rock;
};

} // namespace

// The curves at the moments that pin them: the rise, its end, the overshoot's peak and the
// fading after it.
TEST(LiquidMotion, CurvesAtTheirMarks)
{
    const LiquidMotion full{0, 1, 100, 0};
    const double peak = 100 + 1.7 + std::atan(6.539746611150457 / 2.443460952792061) / 6.539746611150457;
    const CurveCase cases[] = {
        {"start", full, 100, 0, 1, 0},
        {"before the start", full, 90, 0, 1, 0},
        {"half-way", full, 100.85, 0.5, 1, 0},
        {"rise ends", full, 101.7, 1, 1, 1},
        {"overshoot peak", full, peak, 1.05358, std::exp(-(peak - 101.7) / 0.95),
         std::cos(21.362830044410593 * (peak - 101.7)) * std::exp(-(peak - 101.7) / 0.7)},
        {"a second after", full, 102.7, 1 + 0.09 * std::exp(-2.443460952792061) * std::sin(6.539746611150457),
         0.34902, -0.19388},
        {"small rise, half-way", LiquidMotion{0.9, 1, 0, 0}, 0.49, 0.95, 1, 0},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.motion.level(c.t), c.level, 1e-4);
        EXPECT_NEAR(c.motion.energy(c.t), c.energy, 1e-4);
        EXPECT_NEAR(c.motion.rock(c.t), c.rock, 1e-4);
    }
}

TEST(LiquidMotion, FillDurationFollowsTheRise)
{
    EXPECT_DOUBLE_EQ((LiquidMotion{0, 1, 0, 0}.fillDuration()), 1.7);
    EXPECT_DOUBLE_EQ((LiquidMotion{0.9, 1, 0, 0}.fillDuration()), 0.98);
    EXPECT_DOUBLE_EQ((LiquidMotion{1, 1, 0, 0}.fillDuration()), 0.9);
    // A fall of more than a whole glass is held to 1.7 s.
    EXPECT_DOUBLE_EQ((LiquidMotion{1.2, -0.5, 0, 0}.fillDuration()), 1.7);
}

TEST(LiquidMotion, DisplayLevelSlidesOntoTheLiveLevel)
{
    const LiquidMotion motion{0, 1, 0, 0};
    const struct {
        double t;
        double expected;
    } rows[] = {
        {1.0, motion.level(1.0)},                      // rising
        {1.7 + 0.6, motion.level(2.3)},                // the slide has not begun
        {1.7 + 0.6 + 1.9, motion.level(4.2) - 0.1 * 0.5}, // half-way through the slide
        {1.7 + 4.4, motion.level(6.1) - 0.1},          // on the live level (the overshoot all but gone)
        {20, motion.level(20) - 0.1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.t);
        EXPECT_NEAR(motion.displayLevel(row.t, 0.9), row.expected, 1e-9);
    }
}

TEST(LiquidMotion, PhaseTiltStrengthAndLife)
{
    const LiquidMotion motion{0.2, 1, 10, 1.5};
    EXPECT_DOUBLE_EQ(motion.extraPhase(10), 1.5);
    EXPECT_NEAR(motion.extraPhase(1000), 7.5, 1e-9);
    EXPECT_DOUBLE_EQ(motion.tilt(10.5), 0); // still rising
    const double d = motion.fillDuration();
    EXPECT_NEAR(motion.tilt(10 + d + 1.0 / 6), std::exp(-(1.0 / 6) / 0.9), 1e-9); // first crest
    EXPECT_DOUBLE_EQ(motion.strength(), 1);
    EXPECT_DOUBLE_EQ((LiquidMotion{0.9, 1, 0, 0}.strength()), 0.64);
    EXPECT_TRUE(motion.isActive(10 + d + 4.5));
    EXPECT_FALSE(motion.isActive(10 + d + 4.51));
    EXPECT_TRUE(motion.isActive(0)); // before its start
}
