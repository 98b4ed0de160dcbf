#include "app/AfterFirstFrame.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using pellorin::afterFirstFrame;

namespace {

class CountingWidget final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(AfterFirstFrame, TheStepWaitsForAPaintAndRunsOnceAfterIt)
{
    QObject context;
    CountingWidget widget;
    widget.resize(40, 40);
    int runs = 0;
    int paintsWhenRun = -1;
    afterFirstFrame(
        &context,
        [&] {
            ++runs;
            paintsWhenRun = widget.paints;
        },
        60'000);

    // Nothing has painted: turns of the event loop leave the step waiting.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);

    widget.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 10'000));
    EXPECT_GE(paintsWhenRun, 1);

    // Later paints do not run it again.
    const int paintsBefore = widget.paints;
    widget.repaint();
    ASSERT_GT(widget.paints, paintsBefore);
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstFrame, WithoutAPaintTheStepRunsAtTheLatestAndNotWithoutItsContext)
{
    QObject context;
    int runs = 0;
    afterFirstFrame(
        &context, [&] { ++runs; }, 30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 10'000));
    EXPECT_EQ(runs, 1);

    // A context gone first takes the step with it: what the step holds is let go at once.
    auto gone = std::make_unique<QObject>();
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watched = held;
    afterFirstFrame(
        gone.get(), [held = std::move(held)] { ++*held; }, 30);
    ASSERT_FALSE(watched.expired());
    gone.reset();
    EXPECT_TRUE(watched.expired());
}

} // namespace
