// The shared spring: where it starts and ends, and that it overshoots only when underdamped.

#include "dock/Spring.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace pellorin;

namespace {

double peakOf(const QEasingCurve& curve)
{
    double peak = 0;
    for (int i = 0; i <= 1000; ++i)
        peak = std::max(peak, curve.valueForProgress(i / 1000.0));
    return peak;
}

bool rises(const QEasingCurve& curve)
{
    for (int i = 1; i <= 1000; ++i) {
        if (curve.valueForProgress(i / 1000.0) < curve.valueForProgress((i - 1) / 1000.0) - 1e-12)
            return false;
    }
    return true;
}

TEST(Spring, StartsAtZeroEndsAtOneAndOvershootsOnlyWhenUnderdamped)
{
    struct Case {
        double response, damping;
        bool overshoots;
    };
    const Case cases[] = {{0.42, 0.82, true}, {0.3, 0.75, true}, {0.5, 0.3, true}, {0.4, 1.0, false}, {0.4, 1.6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.response << "/" << c.damping);
        const QEasingCurve curve = springCurve(c.response, c.damping);
        EXPECT_DOUBLE_EQ(curve.valueForProgress(0), 0);
        EXPECT_DOUBLE_EQ(curve.valueForProgress(1), 1);
        // Settled: the last stretch stays within the tolerance of 1.
        EXPECT_NEAR(curve.valueForProgress(0.999), 1, 0.002);
        if (c.overshoots) {
            EXPECT_GT(peakOf(curve), 1.0005);
        } else {
            EXPECT_LE(peakOf(curve), 1.0);
            EXPECT_TRUE(rises(curve));
        }
    }
}

TEST(Spring, SettlesInTheTimeOfItsResponseAndDamping)
{
    // A stiffer or better damped spring settles sooner; the entrance spring takes well under a
    // second.
    const int entrance = springDurationMs(0.42, 0.82);
    EXPECT_GT(entrance, 300);
    EXPECT_LT(entrance, 1000);
    EXPECT_LT(springDurationMs(0.2, 0.82), entrance);
    EXPECT_GT(springDurationMs(0.42, 0.3), entrance);
    // The curve spans the whole settle time: the position at half the duration is the spring's.
    const QEasingCurve curve = springCurve(0.42, 0.82);
    EXPECT_NEAR(curve.valueForProgress(0.5), springPosition(0.42, 0.82, entrance / 2000.0), 1e-9);
    // The same spring twice is the same curve; nonsense parameters still give a settling curve.
    EXPECT_EQ(springCurve(0.42, 0.82), curve);
    const QEasingCurve odd = springCurve(-1, 0);
    EXPECT_DOUBLE_EQ(odd.valueForProgress(1), 1);
    EXPECT_GT(springDurationMs(-1, 0), 0);
}

} // namespace
