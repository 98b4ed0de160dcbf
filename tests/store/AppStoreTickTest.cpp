/*
 * Moves a fake clock and calls the store's tick by hand, so countdowns, day changes and clock
 * jumps run without waiting. The focus harness installs known tasks and starts a countdown through
 * applyChange; tests then tick, pause or jump and read what was credited. Focus time first gathers
 * as an unflushed amount and moves in whole seconds to the per-day totals after a minute of it, at
 * a pause or at the countdown's end. Other tests cover the hydration reminder, the choice of focus
 * task and the revision count.
 */
#include "store/AppStore.h"

#include "store/coding/JsonCoding.h"
#include "support/TaskStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// A store whose first task's countdown of `seconds` starts at the clock's now, as a start
// through the store's change pattern would.
struct FocusHarness : StoreHarness {
    // setState comes before startFocus, which reads the duration stored here. With no focus task
    // named, the first open task is the one timed; a missing length counts as 0.
    explicit FocusHarness(Date start, std::vector<FocusTask> tasks = {makeTask("A", 1500), makeTask("B", 600)})
        : StoreHarness(std::nullopt, start)
    {
        AppState state = store->state();
        state.tasks = std::move(tasks);
        state.focusTaskID.reset();
        state.focusTimer.duration = static_cast<double>(state.tasks.front().durationSeconds.value_or(0));
        // A million seconds is more than eleven days, so the hydration reminder stays out of the
        // focus tests.
        state.hydrationTimer.dueDate = start.addingSeconds(1e6);
        store->setState(state);
        startFocus();
    }

    // The end is now plus the full duration, so calling this after a pause starts the whole length
    // again, not the remainder.
    void startFocus()
    {
        store->applyChange([](AppState& state, Date now) {
            state.focusTimer.phase = FocusTimer::Phase::running(now.addingSeconds(state.focusTimer.duration));
        });
    }
    void pause()
    {
        store->applyChange([](AppState& state, Date now) {
            state.focusTimer.phase = FocusTimer::Phase::paused(state.focusTimer.remaining(now));
        });
    }
    void tickAfter(double seconds)
    {
        clock.advance(seconds);
        store->tick();
    }
    std::int64_t credited(const QString& day) const
    {
        const auto& seconds = store->state().focusSeconds;
        const auto found = seconds.find(day);
        return found == seconds.end() ? 0 : found->second;
    }
};

} // namespace

TEST(StoreTick, ATwentyFiveMinuteRunIsCreditedEveryMinuteAndCompletesTheTask)
{
    const Date start = localDate(2026, 3, 1, 9, 0, 0);
    FocusHarness run(start);
    const QString today = dayKey(start);
    // Attached after the harness is built, so the writes of its setup are not counted.
    QSignalSpy writes(run.store.get(), &AppStore::stateChanged);
    std::vector<std::int64_t> creditAtMinute;
    // Stops one second short of the end: 1499 ticks hold 24 full minutes, the last at second 1440,
    // which at three writes a minute gives the 72 expected below.
    for (int second = 1; second <= 1499; ++second) {
        run.tickAfter(1);
        if (second % 60 == 0)
            creditAtMinute.push_back(run.credited(today));
    }
    // Once a minute the state is written back, credited and pruned; nothing in between.
    EXPECT_EQ(writes.count(), 24 * 3);
    for (std::size_t minute = 0; minute < creditAtMinute.size(); ++minute)
        EXPECT_EQ(creditAtMinute[minute], static_cast<std::int64_t>(60 * (minute + 1)));

    // The 60 seconds gathered since second 1440 are credited with this tick, making 1500, and the
    // timer takes over the 600 seconds of task B without starting them.
    run.tickAfter(1); // the countdown ends
    const AppState& state = run.store->state();
    EXPECT_EQ(state.tasks[0].status, TaskStatus::done);
    EXPECT_EQ(state.tasks[0].completedOn, today);
    EXPECT_EQ(state.activityLog.tasksCompleted.at(today), 1);
    EXPECT_EQ(state.focusTimer.duration, 600);
    EXPECT_EQ(state.focusTimer.phase, FocusTimer::Phase::idle(600));
    EXPECT_EQ(state.tasks[1].status, TaskStatus::todo);
    EXPECT_EQ(run.credited(today), 1500);
    EXPECT_TRUE(run.store->hasPendingSave());
    EXPECT_FALSE(run.store->focusCreditedAt());
}

TEST(StoreTick, PausingCreditsTheWholeSecondsGathered)
{
    const struct {
        double ran;
        std::int64_t credited;
        double kept;
    } rows[] = {{42.6, 42, 0.6}, {0.4, 0, 0.4}, {59.5, 59, 0.5}};
    for (const auto& row : rows) {
        const Date start = localDate(2026, 3, 1, 9, 0, 0);
        FocusHarness run(start);
        // No tick follows the advance, so the pause itself has to gather the running time. Of 42.6
        // seconds, 42 are credited and 0.6 waits.
        run.clock.advance(row.ran);
        run.pause();
        EXPECT_EQ(run.credited(dayKey(start)), row.credited) << row.ran;
        EXPECT_NEAR(run.store->unflushedFocus(), row.kept, 1e-6) << row.ran;

        // Paused time is never credited; a resume starts crediting from its own moment.
        run.clock.advance(600);
        run.startFocus();
        // The kept fraction joins the new minute: 0.6 and 60 make 60.6, of which 60 are credited,
        // for a total of 102 in the first row.
        run.tickAfter(60);
        EXPECT_EQ(run.credited(dayKey(start)), row.credited + 60) << row.ran;
    }
}

TEST(StoreTick, TimeFlushedAfterMidnightCountsForTheNewDay)
{
    const Date start = localDate(2026, 3, 1, 23, 59, 30);
    FocusHarness run(start);
    // The ticks run from 23:59:31 to 00:00:30. The credit is written at the sixtieth, so the half
    // minute before midnight goes to the new day as well.
    for (int second = 0; second < 60; ++second)
        run.tickAfter(1);
    EXPECT_EQ(run.credited(QStringLiteral("2026-03-01")), 0);
    EXPECT_EQ(run.credited(QStringLiteral("2026-03-02")), 60);
}

TEST(StoreTick, AClockSetBackCreditsNothingUntilItPassesTheLastCreditedMoment)
{
    const Date start = localDate(2026, 3, 1, 9, 0, 0);
    FocusHarness run(start);
    run.tickAfter(10);
    EXPECT_NEAR(run.store->unflushedFocus(), 10, 1e-9);
    // From 08:58:20, a hundred one-second ticks reach 09:00:00, still ten seconds before the last
    // credited moment at 09:00:10, so the gathered amount must not move.
    run.clock.now = start.addingSeconds(-100);
    for (int second = 0; second < 100; ++second)
        run.tickAfter(1);
    EXPECT_NEAR(run.store->unflushedFocus(), 10, 1e-9);
    run.tickAfter(15); // 5 s past the last credited moment
    EXPECT_NEAR(run.store->unflushedFocus(), 15, 1e-9);
}

TEST(StoreTick, WakingAfterTheEndCreditsUpToTheEndAndCompletesOnTheWakingDay)
{
    const Date start = localDate(2026, 3, 1, 23, 50, 0);
    FocusHarness run(start);
    run.tickAfter(5);
    // The countdown ended at 00:15 while nothing ticked. The 1495 seconds up to that end join the
    // five already gathered; the hours after it do not count.
    run.clock.now = localDate(2026, 3, 2, 7, 0, 0);
    run.store->tick();
    const AppState& state = run.store->state();
    EXPECT_EQ(state.tasks[0].status, TaskStatus::done);
    EXPECT_EQ(state.tasks[0].completedOn, "2026-03-02");
    EXPECT_EQ(run.credited(QStringLiteral("2026-03-02")), 1500);
}

TEST(StoreTick, CompletingTheLastOpenTaskLeavesTheTimerIdleAtZero)
{
    // In the first round the second task is open but has no length; in the second it has 30
    // seconds but is done. Neither may supply the next duration.
    for (const std::optional<std::int64_t> nextLength : {std::optional<std::int64_t>(), std::optional<std::int64_t>(30)}) {
        std::vector<FocusTask> tasks = {makeTask("A", 60)};
        if (nextLength)
            tasks.push_back(makeTask("done already", nextLength, TaskStatus::done));
        else
            tasks.push_back(makeTask("no length", std::nullopt));
        FocusHarness run(localDate(2026, 3, 1, 9, 0, 0), tasks);
        run.store->applyChange([&](AppState& state, Date) { state.focusTaskID = state.tasks[0].id; });
        run.tickAfter(60);
        const AppState& state = run.store->state();
        EXPECT_EQ(state.focusTimer.phase, FocusTimer::Phase::idle(0));
        EXPECT_EQ(state.focusTimer.duration, 0);
        // The done task stays named; set back, it would be the focus task again.
        EXPECT_EQ(state.focusTaskID, state.tasks[0].id);
        AppState undone = state;
        undone.tasks[0].status = TaskStatus::todo;
        EXPECT_EQ(AppStore::currentFocusTask(undone)->id, state.tasks[0].id);
    }
}

TEST(StoreTick, HydrationFallsDueExactlyOnce)
{
    // The plain harness is used because the focus one pushes the due date far away.
    StoreHarness harness(std::nullopt, localDate(2026, 3, 1, 9));
    int calls = 0;
    harness.store->setHydrationDueHandler([&] { ++calls; });
    const Date due = harness.store->state().hydrationTimer.dueDate;
    harness.clock.now = due.addingSeconds(-1);
    harness.store->tick();
    EXPECT_EQ(calls, 0);
    // The due moment itself already counts, so a tick exactly on it calls the handler, and the
    // five ticks after it must stay quiet.
    harness.clock.now = due;
    harness.store->tick();
    EXPECT_EQ(calls, 1);
    for (int i = 0; i < 5; ++i) {
        harness.clock.advance(1);
        harness.store->tick();
    }
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(harness.store->hydrationNotified());
    EXPECT_EQ(harness.store->lastTick(), harness.clock.now);
    EXPECT_FALSE(harness.store->hasPendingSave());
}

TEST(StoreTick, CreditingPrunesFocusDaysOlderThanFourHundredDays)
{
    const Date start = localDate(2026, 3, 1, 9, 0, 0);
    FocusHarness run(start);
    run.store->applyChange([](AppState& state, Date) {
        // On 1 March 2026 the first day is 401 days old and goes, while the second is 400 and
        // stays. A key that is no date is left alone.
        state.focusSeconds = {{"2025-01-24", 5}, {"2025-01-25", 6}, {"notes", 7}};
    });
    for (int second = 0; second < 60; ++second)
        run.tickAfter(1);
    EXPECT_EQ(run.store->state().focusSeconds,
              (std::map<QString, std::int64_t>{{"2025-01-25", 6}, {"2026-03-01", 60}, {"notes", 7}}));
}

// A named task wins while it is open; otherwise the first open task in list order is taken, and
// the result is null when none is open.
TEST(StoreTick, TheFocusTaskRule)
{
    AppState state;
    EXPECT_EQ(AppStore::currentFocusTask(state), nullptr);
    state.tasks = {makeTask("A", 60, TaskStatus::done), makeTask("B", 60), makeTask("C", 60)};
    EXPECT_EQ(AppStore::currentFocusTask(state)->title, "B");
    state.focusTaskID = state.tasks[2].id;
    EXPECT_EQ(AppStore::currentFocusTask(state)->title, "C");
    state.focusTaskID = state.tasks[0].id; // done: the first open task
    EXPECT_EQ(AppStore::currentFocusTask(state)->title, "B");
    state.focusTaskID = makeUuid(); // names no task
    EXPECT_EQ(AppStore::currentFocusTask(state)->title, "B");
    for (FocusTask& each : state.tasks)
        each.status = TaskStatus::done;
    EXPECT_EQ(AppStore::currentFocusTask(state), nullptr);
}

TEST(StoreTick, ATickWithNothingDueAnnouncesTheTimeButLeavesTheRevision)
{
    const Date start = localDate(2026, 3, 1, 9, 0, 0);
    FocusHarness run(start);
    QSignalSpy changed(run.store.get(), &AppStore::changed);
    QSignalSpy written(run.store.get(), &AppStore::stateChanged);
    const std::uint64_t before = run.store->revision();
    run.tickAfter(1);
    EXPECT_EQ(changed.count(), 1) << "the time moved";
    EXPECT_EQ(written.count(), 0);
    EXPECT_EQ(run.store->revision(), before);

    // A change of the state or of a view-shared field moves it; so does the countdown's end.
    run.store->setTaskFilterDay(QStringLiteral("2026-03-01"));
    EXPECT_GT(run.store->revision(), before);
    // A fresh baseline, so the growth checked next comes from the end of the countdown and not
    // from the filter change.
    const std::uint64_t filtered = run.store->revision();
    run.tickAfter(1500);
    EXPECT_GT(run.store->revision(), filtered);
    EXPECT_EQ(run.store->state().tasks.front().status, TaskStatus::done);
}
