#include "dock/AnimatedValue.h"
#include "dock/Spring.h"
#include "support/AnimationRest.h"

#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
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
    // A 25th at a time, on a spring that runs about an eighth past its target and comes back
    // (slow enough that a busy machine still wakes a few times on the way).
    constexpr double step = 0.04;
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

} // namespace
} // namespace pellorin
