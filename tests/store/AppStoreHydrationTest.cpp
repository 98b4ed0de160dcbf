/*
 * Exercises the store's hydration and task history: reminder level, day counts, streaks, averages,
 * calendar windows, logging a drink and changing the interval. The tests fix the clock at 10:00 on
 * 1 March 2026, a day right after a month's end, and build their input relative to that moment. A
 * harness puts the wanted state into a fresh store; the test then calls the store and compares
 * results, signals and pending saves with worked values. Tables of rows get a new harness per row
 * where state is changed, so one row cannot affect the next.
 */
#include "store/AppStore.h"

#include "store/coding/JsonCoding.h"
#include "support/StoreFixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

using namespace pellorin;
using namespace pellorin::test;

namespace {

using Counts = std::map<QString, std::int64_t>;

// The calendar date `days` before the day of `now`.
QDate dayBefore(Date now, int days)
{
    // Steps by calendar days rather than by 86400 seconds, so a day shortened or lengthened by a
    // clock change cannot shift the result.
    return dayKeyCalendar().date(now).addDays(-days);
}

// Builds keys with the same `dayKey` the expectations use; one day before 1 March 2026 gives
// "2026-02-28".
QString keyBefore(Date now, int days)
{
    return dayKey(dayBefore(now, days));
}

// The store's day lists hold the first instant of a day, so expected days must be built this way
// to compare equal.
Date startOf(QDate day)
{
    return dayKeyCalendar().startOfDay(day);
}

// One count on each of the days `first` to `last` days before now.
Counts countsOnDays(Date now, int first, int last, std::int64_t count = 1)
{
    Counts counts;
    // Both ends are included: 1 to 3 gives three keys and 0 to 0 gives today alone. A `first`
    // beyond `last` gives an empty map.
    for (int back = first; back <= last; ++back)
        counts[keyBefore(now, back)] = count;
    return counts;
}

// Status and completion day are set independently, which lets a test build a task that is to do
// again yet still carries the day it was completed.
FocusTask completedTask(const QString& title, std::optional<QString> completedOn, TaskStatus status)
{
    FocusTask task;
    task.id = makeUuid();
    task.title = title;
    task.status = status;
    task.completedOn = std::move(completedOn);
    return task;
}

// A fresh store at `now` whose state `edit` has changed (written directly, not loaded, so
// that nothing is pruned), with the clock reads reset.
struct HydrationHarness : StoreHarness {
    explicit HydrationHarness(Date now, const std::function<void(AppState&)>& edit = {})
        : StoreHarness(std::nullopt, now)
    {
        AppState state = store->state();
        // The default `edit` is an empty function, and calling one throws, so it is skipped when
        // none is given.
        if (edit)
            edit(state);
        // Tests check for pending saves and for written state right after this, so setting the
        // state here must not leave a save waiting.
        store->setState(state);
        clock.reads = 0;
    }
};

} // namespace

// The level is the time left divided by the interval, held between 0 and 1: 1350 of 2700 seconds
// gives 0.5, 5000 gives 1, and an overdue reminder gives 0. The last row shows why the interval's
// sign matters: plain division of -30 by -60 would give 0.5, but an interval of zero or less must
// give 0.
TEST(StoreHydration, LevelIsTheShareOfTheIntervalStillToRun)
{
    const Date now = localDate(2026, 3, 1, 10);
    const struct {
        double interval;
        double dueIn;
        double level;
    } rows[] = {
        {2700, 1350, 0.5}, {2700, 2700, 1}, {2700, 5000, 1}, {2700, -1, 0}, {0, 1350, 0}, {-60, -30, 0},
    };
    for (const auto& row : rows) {
        HydrationHarness harness(now, [&](AppState& state) {
            state.hydrationTimer.interval = row.interval;
            state.hydrationTimer.dueDate = now.addingSeconds(row.dueIn);
        });
        EXPECT_DOUBLE_EQ(harness.store->hydrationLevel(), row.level) << row.interval << " " << row.dueIn;
    }
}

TEST(StoreHydration, ReadingsWriteNothingAndSaveNothing)
{
    const Date now = localDate(2026, 3, 1, 10);
    HydrationHarness harness(now, [&](AppState& state) {
        // Twenty-one days of data give the streaks, averages and best day something to walk
        // through, so a reading that wrote back would have the chance to show it.
        state.drinks = countsOnDays(now, 0, 20, 2);
        state.activityLog.tasksCompleted = countsOnDays(now, 0, 20);
    });
    AppStore& store = *harness.store;
    // Attached after the harness has set its state, so the count covers the readings alone.
    QSignalSpy writes(&store, &AppStore::stateChanged);
    const AppState before = store.state();

    store.hydrationLevel();
    store.tasksCompleted(now);
    store.completedTasks(now);
    store.activityGridDays();
    store.activityWeeks(2026);
    store.completionStreak();
    store.recentDays(14);
    store.drinksToday();
    store.drinks(now);
    store.hydrationStreak();
    store.averageDrinks(14);
    store.bestDrinkDay(14);

    EXPECT_EQ(writes.count(), 0);
    EXPECT_FALSE(store.hasPendingSave());
    EXPECT_EQ(store.state(), before);
}

// Any moment of a day leads to the same key: one second before midnight on 28 February finds that
// day's 7 drinks, and its very first second finds its 3 tasks. A day without an entry reads as 0.
TEST(StoreHydration, CountsOfADayComeFromItsKey)
{
    const Date now = localDate(2026, 3, 1, 10);
    HydrationHarness harness(now, [&](AppState& state) {
        state.drinks = {{keyBefore(now, 0), 4}, {keyBefore(now, 1), 7}};
        state.activityLog.tasksCompleted = {{keyBefore(now, 1), 3}};
    });
    const AppStore& store = *harness.store;
    EXPECT_EQ(store.drinksToday(), 4);
    EXPECT_EQ(store.drinks(localDate(2026, 2, 28, 23, 59, 59)), 7);
    EXPECT_EQ(store.drinks(localDate(2026, 2, 27)), 0);
    EXPECT_EQ(store.tasksCompleted(localDate(2026, 2, 28, 0, 0, 0)), 3);
    EXPECT_EQ(store.tasksCompleted(now), 0);
}

// The completion day alone decides which tasks are picked, so the one set back to do is kept and
// the one without a day is left out. The day is asked for at 23:00 while the clock stands at
// 10:00, so the time of day must not matter.
TEST(StoreHydration, CompletedTasksOfADayStandInReverseListOrderWhateverTheirStatus)
{
    const Date now = localDate(2026, 3, 1, 10);
    const QString today = dayKey(now);
    HydrationHarness harness(now, [&](AppState& state) {
        state.tasks = {
            completedTask("first", today, TaskStatus::done),
            completedTask("other day", keyBefore(now, 1), TaskStatus::done),
            completedTask("open", std::nullopt, TaskStatus::todo),
            completedTask("set back to do", today, TaskStatus::todo),
            completedTask("last", today, TaskStatus::done),
        };
    });
    std::vector<QString> titles;
    for (const FocusTask& task : harness.store->completedTasks(localDate(2026, 3, 1, 23)))
        titles.push_back(task.title);
    EXPECT_EQ(titles, (std::vector<QString>{"last", "set back to do", "first"}));
}

TEST(StoreHydration, RecentDaysEndTodayOldestFirst)
{
    const Date now = localDate(2026, 3, 1, 10);
    HydrationHarness harness(now);
    // A count below 1 is raised to 1, so the list holds at least today.
    const struct {
        std::int64_t count;
        std::size_t days;
    } rows[] = {{0, 1}, {-3, 1}, {1, 1}, {14, 14}};
    for (const auto& row : rows) {
        const std::vector<Date> days = harness.store->recentDays(row.count);
        // Stops the test on a wrong size, as the loop below derives its expected days from that
        // size.
        ASSERT_EQ(days.size(), row.days) << row.count;
        // With 14 days, index 0 is 13 days back and index 13 is today.
        for (std::size_t i = 0; i < days.size(); ++i)
            EXPECT_EQ(days[i], startOf(dayBefore(now, static_cast<int>(days.size() - 1 - i)))) << row.count << " " << i;
    }

    const std::vector<Date> grid = harness.store->activityGridDays();
    // From 25 January to 1 March, both included: 7 days in January, 28 in February and 1 in March
    // make 36.
    ASSERT_EQ(grid.size(), 36u);
    EXPECT_EQ(grid.front(), startOf(QDate(2026, 1, 25)));
    EXPECT_EQ(grid.back(), startOf(QDate(2026, 3, 1)));
}

// The first week holds 1 January and the last holds 31 December, so both may reach into a
// neighbouring year. From 29 December 2025 to 28 December 2026 is 364 days, or 52 steps of a week,
// which makes 53 weeks. A leap year starting on a Sunday needs 54, as its first day closes one
// week and its last day opens another.
TEST(StoreHydration, WeeksOfAYearRunMondayToSundayAcrossTheYearsEnds)
{
    HydrationHarness harness(localDate(2026, 3, 1, 10));
    const struct {
        int year;
        std::size_t weeks;
        QDate firstMonday;
        QDate lastMonday;
    } rows[] = {
        {2026, 53, QDate(2025, 12, 29), QDate(2026, 12, 28)},
        {2012, 54, QDate(2011, 12, 26), QDate(2012, 12, 31)}, // a leap year that starts on a Sunday
        {2017, 53, QDate(2016, 12, 26), QDate(2017, 12, 25)}, // starts on a Sunday, not a leap year
        {2024, 53, QDate(2024, 1, 1), QDate(2024, 12, 30)},   // starts on a Monday
    };
    for (const auto& row : rows) {
        const AppStore::Weeks& weeks = harness.store->activityWeeks(row.year);
        ASSERT_EQ(weeks.size(), row.weeks) << row.year;
        for (std::size_t week = 0; week < weeks.size(); ++week) {
            ASSERT_EQ(weeks[week].size(), 7u) << row.year << " " << week;
            // Checks that the days run on without gaps or repeats: week 1, day 2 must be nine days
            // after the first Monday.
            for (std::size_t day = 0; day < 7; ++day)
                EXPECT_EQ(dayKeyCalendar().date(weeks[week][day]),
                          row.firstMonday.addDays(static_cast<qint64>(week * 7 + day)))
                    << row.year << " " << week << " " << day;
        }
        EXPECT_EQ(weeks.front().front(), startOf(row.firstMonday)) << row.year;
        EXPECT_EQ(weeks.back().front(), startOf(row.lastMonday)) << row.year;
    }
}

TEST(StoreHydration, WeeksOfAYearAreComputedOnceAndServedFromTheCache)
{
    HydrationHarness harness(localDate(2026, 3, 1, 10));
    AppStore& store = *harness.store;
    // Keeps the address as well as a copy: the address shows that the same entry is served again,
    // the copy that its content has not changed.
    const AppStore::Weeks* first = &store.activityWeeks(2026);
    const AppStore::Weeks copy = *first;
    // Asking for another year in between makes the cache grow, and references already handed out
    // must survive that.
    store.activityWeeks(2012);
    EXPECT_EQ(&store.activityWeeks(2026), first);
    EXPECT_EQ(store.activityWeeks(2026), copy);
    // A year without a first of January gives no weeks.
    EXPECT_TRUE(store.activityWeeks(0).empty());
}

// A missing count today does not end the streak, which then starts from yesterday. From the start
// day it runs back until a day is missing or its count is below 1. Both streaks follow these
// rules, so one table serves both.
TEST(StoreHydration, StreaksCountDaysBackFromTodayOrYesterday)
{
    const Date now = localDate(2026, 3, 1, 10);
    const struct {
        const char* name;
        Counts counts;
        std::int64_t streak;
    } rows[] = {
        {"three days before today, none today", countsOnDays(now, 1, 3), 3},
        {"and two today", [&] {
             Counts counts = countsOnDays(now, 1, 3);
             counts[keyBefore(now, 0)] = 2;
             return counts;
         }(),
         4},
        {"today only", countsOnDays(now, 0, 0), 1},
        {"none yesterday and none today", countsOnDays(now, 2, 5), 0},
        {"nothing at all", {}, 0},
        {"a gap ends the run", [&] {
             Counts counts = countsOnDays(now, 0, 2);
             // Day 3 is left out, so days 0 to 2 give 3 and the older days 4 to 9 add nothing.
             counts.merge(countsOnDays(now, 4, 9));
             return counts;
         }(),
         3},
        {"a zero read from the file ends the run", [&] {
             Counts counts = countsOnDays(now, 0, 5);
             counts[keyBefore(now, 3)] = 0;
             return counts;
         }(),
         3},
        {"keys that are not day keys neither break nor extend the run", [&] {
             Counts counts = countsOnDays(now, 0, 3);
             // These keys sort right beside real day keys in the map, so a walk over neighbouring
             // entries would meet them. "2026-02-3" even falls between yesterday and today. The
             // run must still cover days 0 to 3 and give 4.
             counts[keyBefore(now, 1) + "x"] = 1;
             counts[keyBefore(now, 2) + " "] = 0;
             counts[keyBefore(now, 5) + "x"] = 1;
             counts["2026-02-3"] = 1;
             return counts;
         }(),
         4},
        {"a negative count today is not an empty today", [&] {
             Counts counts = countsOnDays(now, 1, 5);
             // Were this treated like a missing count, the streak would start from yesterday and
             // give 5 instead of 0.
             counts[keyBefore(now, 0)] = -2;
             return counts;
         }(),
         0},
    };
    for (const auto& row : rows) {
        HydrationHarness tasks(now, [&](AppState& state) { state.activityLog.tasksCompleted = row.counts; });
        EXPECT_EQ(tasks.store->completionStreak(), row.streak) << row.name;
        HydrationHarness drinks(now, [&](AppState& state) { state.drinks = row.counts; });
        EXPECT_EQ(drinks.store->hydrationStreak(), row.streak) << row.name;
    }
}

// Counting from day 0, a row's `daysBack` fills one more day than its number: 399 gives 400 days.
// The hydration streak stops at 400 and the completion streak at 3650, which the last row, with
// 3999 filled days, reaches in both.
TEST(StoreHydration, StreaksStopAtTheirLongest)
{
    const Date now = localDate(2026, 3, 1, 10);
    const struct {
        int daysBack;
        std::int64_t completion;
        std::int64_t hydration;
    } rows[] = {{398, 399, 399}, {399, 400, 400}, {499, 500, 400}, {3998, 3650, 400}};
    for (const auto& row : rows) {
        HydrationHarness harness(now, [&](AppState& state) {
            state.activityLog.tasksCompleted = countsOnDays(now, 0, row.daysBack);
            state.drinks = countsOnDays(now, 0, row.daysBack);
        });
        EXPECT_EQ(harness.store->completionStreak(), row.completion) << row.daysBack;
        EXPECT_EQ(harness.store->hydrationStreak(), row.hydration) << row.daysBack;
    }
}

TEST(StoreHydration, AverageAndBestDayOfTheLastDays)
{
    const Date now = localDate(2026, 3, 1, 10); // a Sunday
    Counts spread;
    // Seven days of 3 drinks, all inside a 14-day window, whose oldest day is 13 days back.
    for (int back : {0, 2, 4, 6, 8, 10, 12})
        spread[keyBefore(now, back)] = 3;
    // Monday 23, Tuesday 24 and Thursday 26 February.
    const Counts week = {{"2026-02-23", 3}, {"2026-02-24", 5}, {"2026-02-26", 5}};
    // The average divides by all days of the window, empty ones included: 13 drinks over 14 days,
    // not over the 3 days with drinks. Three days reach back to 27 February, so the entry of the
    // 26th drops out. Zero days are raised to one, giving 2 / 1, and negative counts still enter
    // the average: (-4 + 0) / 2 is -2.
    const struct {
        const char* name;
        Counts drinks;
        std::int64_t lastDays;
        double average;
        std::optional<AppStore::DrinkDay> best;
    } rows[] = {
        {"21 drinks over 7 of 14 days", spread, 14, 1.5, AppStore::DrinkDay{startOf(QDate(2026, 3, 1)), 3}},
        {"a later day wins a tie", week, 14, 13.0 / 14, AppStore::DrinkDay{startOf(QDate(2026, 2, 26)), 5}},
        {"the days outside the window do not count", week, 3, 0, std::nullopt},
        {"no drinks", {}, 14, 0, std::nullopt},
        {"no days asked for means today", {{"2026-03-01", 2}, {"2026-02-28", 9}}, 0, 2,
         AppStore::DrinkDay{startOf(QDate(2026, 3, 1)), 2}},
        {"counts below 1 never make a best day", {{"2026-03-01", -4}, {"2026-02-28", 0}}, 2, -2, std::nullopt},
    };
    for (const auto& row : rows) {
        HydrationHarness harness(now, [&](AppState& state) { state.drinks = row.drinks; });
        EXPECT_DOUBLE_EQ(harness.store->averageDrinks(row.lastDays), row.average) << row.name;
        EXPECT_EQ(harness.store->bestDrinkDay(row.lastDays), row.best) << row.name;
    }
}

// Adding two counts of the largest value would overflow a 64-bit integer, so the total has to be
// formed in a wider or floating type.
TEST(StoreHydration, HugeCountsFromTheFileAverageWithoutOverflow)
{
    const Date now = localDate(2026, 3, 1, 10);
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    HydrationHarness harness(now, [&](AppState& state) { state.drinks = countsOnDays(now, 0, 1, top); });
    EXPECT_DOUBLE_EQ(harness.store->averageDrinks(2), static_cast<double>(top));
}

TEST(StoreHydration, LoggingADrinkRestartsTheReminderAndCountsTheDay)
{
    const Date now = localDate(2026, 3, 1, 10);
    HydrationHarness harness(now, [&](AppState& state) {
        state.hydrationTimer.interval = 2700;
        // 675 of 2700 seconds are left, which is the level of 0.25 expected after the drink as the
        // level before it.
        state.hydrationTimer.dueDate = now.addingSeconds(675);
        // Logging also prunes old days: the entry 401 days back must go, while the one exactly 400
        // days back stays.
        state.drinks = {{keyBefore(now, 401), 6}, {keyBefore(now, 400), 5}, {keyBefore(now, 1), 2}};
    });
    AppStore& store = *harness.store;
    QSignalSpy writes(&store, &AppStore::stateChanged);
    QSignalSpy published(&store, &AppStore::changed);

    store.logDrink();

    EXPECT_EQ(store.state().hydrationTimer.dueDate, localDate(2026, 3, 1, 10, 45));
    EXPECT_EQ(store.state().hydrationTimer.interval, 2700);
    EXPECT_EQ(store.state().drinks, (Counts{{keyBefore(now, 400), 5}, {keyBefore(now, 1), 2}, {dayKey(now), 1}}));
    EXPECT_DOUBLE_EQ(store.levelBeforeLastDrink(), 0.25);
    EXPECT_DOUBLE_EQ(store.hydrationLevel(), 1);
    EXPECT_EQ(store.drinkCount(), 1);
    // The restarted reminder, the new count and the pruning arrive as one write, so listeners see
    // no half-updated state.
    EXPECT_EQ(writes.count(), 1);
    EXPECT_GE(published.count(), 2); // the state, then the drink count
    EXPECT_TRUE(store.hasPendingSave());

    harness.clock.advance(60);
    store.logDrink();
    EXPECT_EQ(store.state().drinks.at(dayKey(now)), 2);
    EXPECT_EQ(store.drinkCount(), 2);
    // A minute has passed since the restart, so 2640 of 2700 seconds were left.
    EXPECT_NEAR(store.levelBeforeLastDrink(), 1 - 60.0 / 2700, 1e-12);
}

// With a single clock read, the new due date and the day that is counted rest on the same moment,
// even next to midnight.
TEST(StoreHydration, LoggingADrinkReadsTheClockOnceAndSavesTheDrink)
{
    const Date now = localDate(2026, 3, 1, 10);
    HydrationHarness harness(now);
    harness.store->logDrink();
    EXPECT_EQ(harness.clock.reads, 1);
    // Writes the waiting save at once, so the test need not wait for it.
    harness.store->flushPendingSave();
    EXPECT_EQ(harness.persistence->saves, 1);
    EXPECT_EQ(harness.persistence->stored()->drinks.at(dayKey(now)), 1);
}

// Adding one to the largest signed value is undefined in C++, so the count must hold at the top
// instead of wrapping to a negative number.
TEST(StoreHydration, ADayCountAtTheTopOfTheRangeStaysThere)
{
    const Date now = localDate(2026, 3, 1, 10);
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    HydrationHarness harness(now, [&](AppState& state) { state.drinks = {{dayKey(now), top}}; });
    harness.store->logDrink();
    EXPECT_EQ(harness.store->state().drinks.at(dayKey(now)), top);
    EXPECT_EQ(harness.store->drinksToday(), top);
}

// Minutes are held between 5 and 180, so 3 becomes 5 and 240 becomes 180. The extreme rows would
// overflow if turned into integer seconds before being clamped.
TEST(StoreHydration, SettingTheIntervalClampsAndAlwaysRestartsTheReminder)
{
    const Date now = localDate(2026, 3, 1, 10);
    const struct {
        std::int64_t asked;
        std::int64_t minutes;
    } rows[] = {
        {3, 5},
        {240, 180},
        {5, 5},
        {180, 180},
        {45, 45}, // the value already set
        {std::numeric_limits<std::int64_t>::min(), 5},
        {std::numeric_limits<std::int64_t>::max(), 180},
    };
    for (const auto& row : rows) {
        HydrationHarness harness(now, [&](AppState& state) {
            state.hydration.intervalMinutes = 45;
            state.hydrationTimer.interval = 2700;
            // Already 30 seconds overdue, so the tick below raises the reminder. Without that, the
            // later check that the flag is cleared would prove nothing.
            state.hydrationTimer.dueDate = now.addingSeconds(-30);
        });
        AppStore& store = *harness.store;
        store.tick();
        ASSERT_TRUE(store.hydrationNotified());
        // Moves the clock on so that the new due date must be counted from the time of the call,
        // not from the start of the test.
        harness.clock.advance(5);
        QSignalSpy writes(&store, &AppStore::stateChanged);

        store.setHydrationInterval(row.asked);

        const double seconds = static_cast<double>(row.minutes) * 60;
        EXPECT_EQ(store.state().hydration.intervalMinutes, row.minutes) << row.asked;
        EXPECT_EQ(store.state().hydrationTimer.interval, seconds) << row.asked;
        EXPECT_EQ(store.state().hydrationTimer.dueDate, harness.clock.now.addingSeconds(seconds)) << row.asked;
        EXPECT_FALSE(store.hydrationNotified()) << row.asked;
        EXPECT_EQ(writes.count(), 1) << row.asked;
        EXPECT_TRUE(store.hasPendingSave()) << row.asked;
    }

    // The same interval again restarts the reminder from now; at the very moment it was set,
    // that leaves the state as it was, which writes and saves nothing.
    HydrationHarness same(now, [&](AppState& state) {
        state.hydration.intervalMinutes = 45;
        state.hydrationTimer = {2700, now.addingSeconds(2700)};
    });
    const AppState before = same.store->state();
    QSignalSpy writes(same.store.get(), &AppStore::stateChanged);
    same.store->setHydrationInterval(45);
    EXPECT_EQ(same.store->state(), before);
    EXPECT_EQ(writes.count(), 0);
    EXPECT_FALSE(same.store->hasPendingSave());
    // Now the same interval gives a due date 60 seconds later than the stored one, so the state
    // differs and is written.
    same.clock.advance(60);
    same.store->setHydrationInterval(45);
    EXPECT_EQ(same.store->state().hydrationTimer.dueDate, same.clock.now.addingSeconds(2700));
    EXPECT_EQ(writes.count(), 1);
    EXPECT_TRUE(same.store->hasPendingSave());
}

// The flag set by the first tick keeps later ticks from raising the same reminder again, hence one
// call for two ticks. Logging a drink has to clear it, or the next due date would pass in silence.
TEST(StoreHydration, ADrinkClearsTheReminderSoTheNextDueDateRaisesItAgain)
{
    const Date now = localDate(2026, 3, 1, 10);
    HydrationHarness harness(now, [&](AppState& state) {
        state.hydrationTimer.interval = 300;
        state.hydrationTimer.dueDate = now;
    });
    AppStore& store = *harness.store;
    int raised = 0;
    store.setHydrationDueHandler([&] { ++raised; });
    store.tick();
    store.tick();
    EXPECT_EQ(raised, 1);

    store.logDrink();
    EXPECT_FALSE(store.hydrationNotified());
    // The reminder was due at this very moment, so nothing of the interval was left.
    EXPECT_DOUBLE_EQ(store.levelBeforeLastDrink(), 0);
    // One second short of the 300-second interval nothing is raised; the next second reaches the
    // due date exactly, and that already counts as due.
    harness.clock.advance(299);
    store.tick();
    EXPECT_EQ(raised, 1);
    harness.clock.advance(1);
    store.tick();
    EXPECT_EQ(raised, 2);
}
