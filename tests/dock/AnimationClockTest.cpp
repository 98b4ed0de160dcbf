#include "dock/AnimatedValue.h"
#include "dock/AnimationClock.h"
#include "dock/Spring.h"
#include "support/AnimationRest.h"
#include "support/WaitPast.h"

#include <QVariantAnimation>
#include <QWidget>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

// The clock tells when the animations (and an AnimatedValue's delay) have come to rest.
TEST(AnimationClock, TellsWhenAnimationsComeToRest)
{
    AnimationClock::install();
    QWidget widget;
    AnimatedValue value(&widget, 0);
    value.animateTo(1, 200, springCurve(0.3, 0.8), 100);
    EXPECT_TRUE(AnimationClock::running()) << "the delay counts";
    EXPECT_EQ(value.value(), 0);
    ASSERT_TRUE(animationsAtRest());
    EXPECT_EQ(value.value(), 1);
    EXPECT_FALSE(value.isRunning());
}

// A finishing clock ends every animation at its next step, and an AnimatedValue at once.
TEST(AnimationClock, AFinishingClockEndsAnimationsAtOnce)
{
    FinishedAnimations finished;
    QWidget widget;
    AnimatedValue value(&widget, 0);
    value.animateTo(1, 60000, springCurve(0.3, 0.8), 60000);
    EXPECT_EQ(value.value(), 1);

    QVariantAnimation animation;
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
    animation.setDuration(60000);
    animation.setEasingCurve(springCurve(0.5, 0.5));
    animation.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return animation.state() == QAbstractAnimation::Stopped; }, kTryTimeoutMs));
    EXPECT_EQ(animation.currentValue().toDouble(), 1.0);
    EXPECT_TRUE(animationsAtRest());
}

// A clock standing still moves the animations only as far as the test advances it, and lets
// them run in real time again once it is let go.
TEST(AnimationClock, AStillClockMovesOnlyWhenAdvanced)
{
    QVariantAnimation animation;
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
    animation.setDuration(1000);
    {
        const StillAnimations still;
        animation.start();
        waitPast(50);
        EXPECT_EQ(animation.currentTime(), 0) << "no time passes on its own";
        still.advance(250);
        EXPECT_EQ(animation.currentTime(), 250);
        EXPECT_DOUBLE_EQ(animation.currentValue().toDouble(), 0.25);
        still.advance(500);
        EXPECT_EQ(animation.currentTime(), 750);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return animation.state() == QAbstractAnimation::Stopped; }, 10000));
    EXPECT_EQ(animation.currentValue().toDouble(), 1.0);

    const StillAnimations still;
    QWidget widget;
    AnimatedValue value(&widget, 0);
    value.animateTo(1, 400, springCurve(0.3, 0.8));
    still.advance(100);
    EXPECT_GT(value.value(), 0);
    EXPECT_LT(value.value(), 1);
    ASSERT_TRUE(still.settle());
    EXPECT_EQ(value.value(), 1);
}

