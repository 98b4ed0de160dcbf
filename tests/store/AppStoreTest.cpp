/*
 * Builds stores over a persistence that counts its loads and saves, and checks when a change
 * reaches it. A shared harness supplies the store, that persistence and a clock moved by hand.
 * Tests change the state, then either flush the pending save at once or let the save delay run out
 * on the real event loop. The last test uses the real clock and the store's own ticker instead.
 */
#include "store/AppStore.h"

#include "support/StoreFixtures.h"
#include "support/WaitPast.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace pellorin;
using namespace pellorin::test;

TEST(AppStore, FreshInstallStartsFromTheDefaultStateAndWritesNothing)
{
    StoreHarness harness;
    EXPECT_TRUE(harness.store->isFreshInstall());
    EXPECT_EQ(harness.persistence->loads, 1);
    EXPECT_EQ(harness.store->state().tasks.size(), 2u);
    EXPECT_EQ(harness.store->lastTick(), harness.clock.now);
    EXPECT_FALSE(harness.store->hasPendingSave());
    // A whole delay passes before the count is read, so a save scheduled during construction would
    // have shown up.
    waitPast(AppStore::kSaveDelayMs);
    EXPECT_EQ(harness.persistence->saves, 0);
}

TEST(AppStore, AFailedLoadCountsAsNothingStored)
{
    auto persistence = std::make_unique<CountingPersistence>(AppState::defaultState(Date()));
    // Must be set before the store takes the persistence, because the store loads while it is
    // being constructed.
    persistence->failLoad = true;
    AppStore store(std::move(persistence), [] { return Date(); });
    EXPECT_TRUE(store.isFreshInstall());
}

TEST(AppStore, LoadPrunesTheActivityLogWithoutSaving)
{
    const Date now = localDate(2026, 3, 1, 12);
    AppState stored = AppState::defaultState(now);
    // Counted back from 1 March 2026, 25 January 2025 is 400 days away and stays, while 24 January
    // is 401 days away and goes.
    stored.activityLog.tasksCompleted = {{"2025-01-24", 1}, {"2025-01-25", 2}, {"2026-03-01", 3}};
    StoreHarness harness(stored, now);
    EXPECT_FALSE(harness.store->isFreshInstall());
    EXPECT_EQ(harness.store->state().activityLog.tasksCompleted,
              (std::map<QString, std::int64_t>{{"2025-01-25", 2}, {"2026-03-01", 3}}));
    EXPECT_EQ(harness.persistence->stored()->activityLog.tasksCompleted.size(), 3u);
}

TEST(AppStore, ABurstOfChangesIsSavedOnceAfterTheLastChange)
{
    StoreHarness harness;
    AppStore& store = *harness.store;
    const bool before = store.state().battery.showsPercentage;
    // Each change after the first comes from a timer of half the delay, started just before the
    // change before it: that timer is due before the save the change schedules, so the event
    // loop fires it first however late it runs, and the change it makes must start the delay
    // again. (Waiting for half the delay and then changing would not do: a test paused longer
    // than the delay rightly gets a save in between.)
    constexpr std::size_t kChanges = 4;
    std::vector<int> savesBeforeEachChange;
    QElapsedTimer sinceLastChange;
    // A named std::function, because the lambda has to hand itself to the next timer. It captures
    // locals by reference; the wait below keeps them alive until the fourth call, which starts no
    // further timer.
    std::function<void()> change = [&] {
        savesBeforeEachChange.push_back(harness.persistence->saves);
        if (savesBeforeEachChange.size() < kChanges)
            QTimer::singleShot(AppStore::kSaveDelayMs / 2, Qt::PreciseTimer, change);
        sinceLastChange.start(); // before the save's timer starts: it reads no less than the delay
        store.toggleBatteryDetail(BatterySettings::CardDetail::percentage);
    };
    change();
    ASSERT_TRUE(QTest::qWaitFor([&] { return savesBeforeEachChange.size() == kChanges; }, 30000));
    EXPECT_EQ(savesBeforeEachChange, std::vector<int>(kChanges, 0));
    QTRY_COMPARE_WITH_TIMEOUT(harness.persistence->saves, 1, 30000);
    EXPECT_GE(sinceLastChange.elapsed(), AppStore::kSaveDelayMs);
    EXPECT_FALSE(store.hasPendingSave());
    waitPast(AppStore::kSaveDelayMs);
    EXPECT_EQ(harness.persistence->saves, 1);
    // Four toggles are an even number, so the saved setting equals the one before the burst.
    EXPECT_EQ(harness.persistence->stored()->battery.showsPercentage, before);
}

TEST(AppStore, WritingStateAloneSchedulesNoSaveButPublishes)
{
    StoreHarness harness;
    QSignalSpy changed(harness.store.get(), &AppStore::stateChanged);
    AppState state = harness.store->state();
    state.status.showsWiFi = false;
    // setState replaces the state and emits the signal, but unlike the toggles in the other tests
    // it leaves no save pending.
    harness.store->setState(state);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(harness.store->state().status.showsWiFi);
    EXPECT_FALSE(harness.store->hasPendingSave());
}

TEST(AppStore, PendingSaveIsWrittenOnRequestAndDroppedWithTheStore)
{
    StoreHarness harness;
    harness.store->toggleBatteryDetail(BatterySettings::CardDetail::percentage);
    ASSERT_TRUE(harness.store->hasPendingSave());
    harness.store->flushPendingSave();
    EXPECT_EQ(harness.persistence->saves, 1);
    harness.store->flushPendingSave(); // nothing pending: nothing written
    EXPECT_EQ(harness.persistence->saves, 1);

    // A store released with a save pending writes nothing afterwards.
    auto counting = std::make_unique<CountingPersistence>();
    // The counter is shared so that it can still be read after the store, which takes over the
    // persistence, is gone.
    const std::shared_ptr<int> saves = counting->saveCounter;
    {
        AppStore store(std::move(counting));
        store.toggleBatteryDetail(BatterySettings::CardDetail::percentage);
    }
    waitPast(AppStore::kSaveDelayMs);
    EXPECT_EQ(*saves, 0);
}

TEST(AppStore, AFailedSaveIsDroppedAndTriedAgainOnTheNextChange)
{
    StoreHarness harness;
    harness.persistence->failSave = true;
    harness.store->toggleBatteryDetail(BatterySettings::CardDetail::percentage);
    harness.store->flushPendingSave();
    // The counter includes attempts that fail, so 1 here means tried, not stored.
    EXPECT_EQ(harness.persistence->saves, 1);
    harness.persistence->failSave = false;
    // This toggle puts the setting back where it began, yet a save is still due: what counts is
    // that a change was made.
    harness.store->toggleBatteryDetail(BatterySettings::CardDetail::percentage);
    harness.store->flushPendingSave();
    EXPECT_EQ(harness.persistence->saves, 2);
    EXPECT_TRUE(harness.persistence->stored());
}

TEST(AppStore, PreviewStoreIsAFrozenInMemoryCopy)
{
    StoreHarness harness;
    const Date frozen = harness.clock.now;
    auto preview = harness.store->makePreviewStore();
    // Moving the harness clock must not reach the preview, whose clock keeps returning the moment
    // of the copy.
    harness.clock.advance(100);
    EXPECT_EQ(preview->clock()(), frozen);
    EXPECT_EQ(preview->clock()(), frozen);
    EXPECT_EQ(preview->lastTick(), frozen);
    EXPECT_FALSE(preview->isFreshInstall());
    EXPECT_FALSE(preview->persistence().url());
    EXPECT_EQ(preview->state(), harness.store->state());

    // The change and its flush stay with the preview: the two states differ afterwards and the
    // harness still counts no save.
    preview->toggleBatteryDetail(BatterySettings::CardDetail::percentage);
    preview->flushPendingSave();
    EXPECT_NE(preview->state().battery, harness.store->state().battery);
    EXPECT_EQ(harness.persistence->saves, 0);
}

TEST(AppStore, TickerTicksEverySecond)
{
    // The third argument turns on the store's own ticker, so nothing here calls tick by hand.
    AppStore store(std::make_unique<CountingPersistence>(), &Date::now, true);
    QSignalSpy changed(&store, &AppStore::changed);
    const Date started = store.lastTick();
    QTRY_VERIFY_WITH_TIMEOUT(store.lastTick() > started, 3000);
    EXPECT_GE(changed.count(), 1);
}
