// The store's tick on the frame clock: once a second, never before its second, and while a part
// moves at rest (a frame every 1/24 s, as the water's) inside that part's wake-ups, with none of
// its own.

#include "app/StoreTicker.h"
#include "dock/FrameClock.h"
#include "support/PartMovingAtRest.h"
#include "store/AppStore.h"
#include "support/StoreFixtures.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace pellorin {
namespace {

TEST(StoreTickerTest, TicksEachSecondNeverEarlyAndInTheWakeUpsOfTheFramesThatRun)
{
    test::StoreHarness harness;
    std::vector<qint64> ticks;
    QObject::connect(harness.store.get(), &AppStore::changed, [&] { ticks.push_back(FrameClock::now()); });

    // A part moving at rest beside it (the water's frames).
    test::PartMovingAtRest moving;

    const qint64 start = FrameClock::now();
    const qint64 wakeUpsBefore = FrameClock::wakeUps();
    const int framesBefore = moving.frames();
    const StoreTicker ticker(*harness.store);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.size() >= 3; }, 20000));
    moving.stop();
    EXPECT_EQ(FrameClock::wakeUps() - wakeUpsBefore, moving.frames() - framesBefore) << "a tick woke the program on its own";
    for (std::size_t k = 0; k < ticks.size(); ++k)
        EXPECT_GE(ticks[k] - start, static_cast<qint64>(k + 1) * AppStore::kTickIntervalMs) << "tick " << k << " came early";

    // Nothing moving: the ticks go on, each a second after the last one's due moment.
    ticks.clear();
    const qint64 still = FrameClock::now();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.size() >= 2; }, 20000));
    EXPECT_GE(ticks[1] - ticks[0], AppStore::kTickIntervalMs - StoreTicker::kSlackMs);
    EXPECT_GT(ticks[0], still);
}

} // namespace
} // namespace pellorin
