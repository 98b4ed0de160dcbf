#include "dock/AnimatedValue.h"
#include "support/AnimationRest.h"

#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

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

} // namespace
} // namespace pellorin
