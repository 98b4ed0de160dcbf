// A step repeated on the frame clock: never before its due moment, inside the wake-ups of the
// frames that run (a part moving at rest), and alone once a period, each its own wake-up.

#include "dock/FrameClock.h"
#include "support/PartMovingAtRest.h"
#include "dock/RepeatingFrame.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace pellorin {
namespace {

TEST(RepeatingFrame, ComesInOtherFramesWakeUpsNeverEarlyAndAloneOncePerPeriod)
{
    constexpr int kPeriodMs = 300;
    // Each step's moment, and the due moment of the next step it left asked for.
    std::vector<qint64> steps;
    std::vector<qint64> dues;
    RepeatingFrame repeat(kPeriodMs, [&] {
        steps.push_back(FrameClock::now());
        dues.push_back(FrameClock::nextDueMs());
    });

    // A part moving at rest beside it (the water's frames).
    test::PartMovingAtRest moving;

    const qint64 start = FrameClock::now();
    const qint64 wakeUpsBefore = FrameClock::wakeUps();
    const int framesBefore = moving.frames();
    repeat.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.size() >= 3; }, 20000));
    moving.stop();
    EXPECT_EQ(FrameClock::wakeUps() - wakeUpsBefore, moving.frames() - framesBefore) << "a step woke the program on its own";
    for (std::size_t k = 0; k < steps.size(); ++k)
        EXPECT_GE(steps[k] - start, static_cast<qint64>(k + 1) * kPeriodMs) << "step " << k << " came early";

    // Alone: a step each period, each in a wake-up of its own. A step asks for the next period's;
    // only one that came a whole period after its latest moment (the machine held it) leaves out
    // the periods already past, never the one still ahead.
    steps.clear();
    dues.clear();
    const qint64 aloneWakeUps = FrameClock::wakeUps();
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.size() >= 3; }, 20000));
    EXPECT_EQ(FrameClock::wakeUps() - aloneWakeUps, static_cast<qint64>(steps.size()));
    for (std::size_t k = 1; k < steps.size(); ++k) {
        EXPECT_GE(steps[k] - steps[k - 1], kPeriodMs / 2) << "step " << k;
        const qint64 served = dues[k - 1];
        EXPECT_GE(steps[k], served) << "step " << k << " came early";
        if (steps[k] < served + 2 * kPeriodMs) {
            EXPECT_EQ(dues[k], served + kPeriodMs) << "step " << k << " skipped a period";
        } else {
            EXPECT_EQ((dues[k] - served) % kPeriodMs, 0) << "step " << k;
            EXPECT_LE(dues[k], steps[k]) << "step " << k << " skipped a period still ahead";
        }
    }

    repeat.stop();
    EXPECT_FALSE(repeat.isActive());
    EXPECT_EQ(FrameClock::framesAsked(), 0);
}

} // namespace
} // namespace pellorin
