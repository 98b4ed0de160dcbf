#include "dock/AnimatedValue.h"
#include "dock/AnimationClock.h"
#include "dock/Spring.h"
#include "support/AnimationRest.h"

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
    EXPECT_TRUE(QTest::qWaitFor([&] { return animation.state() == QAbstractAnimation::Stopped; }, 5000));
    EXPECT_EQ(animation.currentValue().toDouble(), 1.0);
    EXPECT_TRUE(animationsAtRest());
}
