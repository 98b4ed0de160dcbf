#include "dock/AnimatedValue.h"
#include "dock/FrameClock.h"
#include "support/PartMovingAtRest.h"
#include "dock/Spring.h"
#include "support/AnimationRest.h"

#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pellorin {
namespace {

// Notes the value it stands at whenever it is painted.
class BarView : public QWidget {
public:
    BarView() : value(new AnimatedValue(this, 0)) { resize(200, 20); }
    AnimatedValue* value;
    std::vector<double> painted;

protected:
    void paintEvent(QPaintEvent*) override
    {
        painted.push_back(value->value());
        QPainter(this).fillRect(QRectF(0, 0, width() * value->value(), height()), Qt::black);
    }
};

TEST(AnimatedValue, WithARepaintStepAMovingValueRepaintsOncePerStepAndAtItsTarget)
{
    BarView view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY(!view.painted.empty());
    // A quarter at a time: from 0 to 1 the bar is repainted at most at 0.25, 0.5, 0.75 and 1.
    view.value->setRepaintStep([] { return 0.25; });
    int changes = 0;
    QObject::connect(view.value, &AnimatedValue::changed, [&] { ++changes; });
    view.painted.clear();
    view.value->animateTo(1, 600, QEasingCurve::Linear);
    ASSERT_TRUE(test::animationsAtRest());
    QTRY_VERIFY(!view.painted.empty() && view.painted.back() == 1);
    EXPECT_LE(view.painted.size(), 4u);
    // Every step is still announced.
    EXPECT_GT(changes, 4);

    // Set at once, it repaints at once.
    view.painted.clear();
    view.value->setValue(0.1);
    QTRY_VERIFY(!view.painted.empty() && view.painted.back() == 0.1);
}

TEST(AnimatedValue, PacedASpringRepaintsAtEachStepBothWaysAndOnlyThen)
{
    AnimationClock::install();
    BarView view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY(!view.painted.empty());
    // A 50th at a time, on a spring that runs about an eighth past its target and comes back
    // (slow enough that a busy machine still wakes a few times on the way).
    constexpr double step = 0.02;
    view.value->setRepaintStep([] { return step; });
    view.value->setPaced(true);
    view.painted.clear();
    bool timerRan = false;
    view.value->animateTo(1, springDurationMs(1, 0.55), springCurve(1, 0.55));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            timerRan = timerRan || AnimationClock::timerRunning();
            return !view.value->isRunning();
        },
        10000));
    QTRY_VERIFY(!view.painted.empty() && view.painted.back() == 1);
    EXPECT_FALSE(timerRan) << "it ran on Qt's animation timer";
    // Drawn on its way out past the target and on its way back, a step from the last repaint
    // each time but at the end.
    int past = 0;
    int back = 0;
    for (std::size_t i = 1; i + 1 < view.painted.size(); ++i) {
        EXPECT_GE(std::abs(view.painted[i] - view.painted[i - 1]), step - 1e-9) << "repaint " << i;
        past += view.painted[i] > 1 + step / 2 ? 1 : 0;
        back += view.painted[i] < view.painted[i - 1] ? 1 : 0;
    }
    EXPECT_GE(past, 2);
    EXPECT_GE(back, 1);
}

TEST(AnimatedValue, PacedItEndsOnItsTargetAtTheFirstStepFromWhichItStaysWithinHalfAStepOfIt)
{
    // The clock stands still and the test steps the value itself, every 5 ms of its time.
    AnimationClock::setStandingStill(true);
    struct Case {
        const char* name;
        QEasingCurve curve;
        int milliseconds;
        double step;
    };
    // A spring that overshoots by about an eighth, moving three steps (the second hand's 6° at
    // the dock's size): its overshoot never comes half a step past the target. And a bar
    // easing in and out over four steps.
    const Case cases[] = {
        {"spring", springCurve(0.24, 0.55), springDurationMs(0.24, 0.55), 1.0 / 3},
        {"ease", QEasingCurve(QEasingCurve::InOutCubic), 1200, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget widget;
        AnimatedValue value(&widget, 0);
        std::vector<double> painted;
        value.setRepaint([&] { painted.push_back(value.value()); });
        value.setRepaintStep([&] { return c.step; });
        value.setPaced(true);
        // The first moment on the test's steps from which the curve stays within half a step of
        // its target, looked at closely.
        const auto staysNear = [&](int from) {
            for (double at = from; at <= c.milliseconds; at += 0.25)
                if (std::abs(c.curve.valueForProgress(at / c.milliseconds) - 1) >= c.step / 2)
                    return false;
            return true;
        };
        int settles = 0;
        while (!staysNear(settles))
            settles += 5;
        ASSERT_LT(settles, c.milliseconds - 100);

        value.animateTo(1, c.milliseconds, c.curve);
        int ended = -1;
        for (int at = 5; at <= c.milliseconds && ended < 0; at += 5) {
            AnimationClock::advance(5);
            value.step();
            if (!value.isRunning())
                ended = at;
        }
        EXPECT_EQ(ended, settles) << "it should end at the first step near its target, not before, not at its end";
        ASSERT_FALSE(painted.empty());
        EXPECT_EQ(painted.back(), 1.0) << "its last repaint is its target";
        EXPECT_EQ(value.value(), 1.0);
    }
    AnimationClock::setStandingStill(false);
}

TEST(AnimatedValue, PacedASlowValueStepsInTheWakeUpsOfAPartMovingBesideIt)
{
    AnimationClock::install();
    QWidget widget;
    AnimatedValue value(&widget, 0);
    std::vector<double> painted;
    value.setRepaint([&] { painted.push_back(value.value()); });
    value.setRepaintStep([] { return 0.5; });
    value.setPaced(true);

    // A part moving at rest beside it (the water's frames).
    test::PartMovingAtRest moving;
    const qint64 wakeUps = FrameClock::wakeUps();
    const int framesBefore = moving.frames();

    // A step at 1.2 s, and its target once it is within a quarter of it, at 1.8 s.
    value.animateTo(1, 2400, QEasingCurve::Linear);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !value.isRunning(); }, 20000));
    moving.stop();
    EXPECT_EQ(FrameClock::wakeUps() - wakeUps, moving.frames() - framesBefore) << "a step woke the program on its own";
    EXPECT_EQ(painted, (std::vector<double>{painted.front(), 1.0}));
    EXPECT_EQ(value.value(), 1.0);
}

// Paced steps that come early (the frame clock wakes every 5 ms here, as if the water moved
// beside them, each wake-up also stepping the value as the water's frames step the countdown):
// each draws the value at the moment it was aimed at, a whole step from the last, ahead of the
// curve's value by the clock; a step that comes late (a busy machine) draws the curve's value
// at its own moment; nothing stepped in between goes back from it; it ends on its target.
TEST(AnimatedValue, PacedAStepServedEarlyDrawsTheValueItWasAimedAtAndNothingGoesBack)
{
    QWidget widget;
    AnimatedValue value(&widget, 0);
    constexpr int kLength = 1200;
    constexpr double kStep = 0.1;
    qint64 startMs = 0;
    std::vector<double> painted;
    std::vector<double> curveWhenPainted; // the linear curve's value at each repaint's moment
    int ahead = 0;
    value.setRepaint([&] {
        painted.push_back(value.value());
        const double now = static_cast<double>(AnimationClock::now() - startMs) / kLength;
        curveWhenPainted.push_back(now);
        ahead += value.value() != 1.0 && value.value() > now ? 1 : 0;
    });
    value.setRepaintStep([] { return kStep; });
    value.setPaced(true);
    double highest = 0;
    bool wentBack = false;
    FrameClock::Frame* pulse = nullptr;
    FrameClock::Frame other([&] {
        value.step();
        wentBack = wentBack || value.value() < highest;
        highest = std::max(highest, value.value());
        pulse->start(5, 0);
    });
    pulse = &other;
    other.start(5, 0);
    startMs = AnimationClock::now();
    value.animateTo(1, kLength, QEasingCurve::Linear);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !value.isRunning(); }, 10000));
    ASSERT_FALSE(painted.empty());
    EXPECT_EQ(painted.back(), 1.0);
    // A step from the last repaint each time, but at the end (within half a step of its target).
    for (std::size_t i = 1; i + 1 < painted.size(); ++i)
        EXPECT_GE(painted[i] - painted[i - 1], kStep - 1e-9) << "repaint " << i;
    // A step drawn ahead of the curve draws the value it was aimed at: a whole step from the
    // last repaint (the moment is rounded up to the clock's whole milliseconds); one drawn late
    // draws the curve at its own moment, however late.
    constexpr double oneMillisecond = 1.0 / kLength;
    for (std::size_t i = 0; i + 1 < painted.size(); ++i) {
        const double last = i == 0 ? 0.0 : painted[i - 1];
        if (painted[i] > curveWhenPainted[i] + oneMillisecond)
            EXPECT_LE(painted[i] - last, kStep + 2 * oneMillisecond) << "repaint " << i << " early";
        else
            EXPECT_NEAR(painted[i], curveWhenPainted[i], oneMillisecond + 1e-9) << "repaint " << i << " late";
    }
    EXPECT_GE(ahead, 1) << "no step drew the value it was aimed at before the curve reached it";
    EXPECT_FALSE(wentBack);
}

} // namespace
} // namespace pellorin
