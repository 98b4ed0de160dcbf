/*
 * Exercises how the store adds, schedules, edits, resizes and deletes tasks, and what those calls
 * do to the focus timer. The cases build a TaskStore from a starting list, act through
 * harness.store, and then read the resulting state; a ChangeProbe made just before a call tells
 * whether that call wrote anything. Two rules run through the cases: a request that would leave
 * the data as it was writes nothing, and the timer follows the effective focus task. That task is
 * the chosen one if it is still open, otherwise the first open task in list order.
 */
#include "store/AppStore.h"

#include "store/coding/JsonCoding.h"
#include "support/ChangeProbe.h"
#include "support/TaskStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace pellorin;
using namespace pellorin::test;

namespace {

using Phase = FocusTimer::Phase;

} // namespace

TEST(StoreTaskCalendar, AddingTheOnlyOpenTaskPutsItsLengthOnTheTimer)
{
    // Runs once with a length and once without, because a missing length must stay missing on the
    // task while the timer needs a number: nullopt becomes an idle timer at 0.
    for (const std::optional<std::int64_t> length : {std::optional<std::int64_t>(600), std::optional<std::int64_t>()}) {
        TaskStore harness({makeTask("done", 1500, TaskStatus::done)});
        // The chosen id points at a done task, so there is no open focus task until the add. This
        // is what lets the new task take over the timer.
        harness.edit([](AppState& state) { state.focusTaskID = state.tasks[0].id; });
        ChangeProbe add(harness);
        // Title and detail are treated differently here: the title keeps its outer spaces, while
        // the detail "  notes\n" is stored as "notes". Compare updateTask, which stores both
        // exactly as passed.
        harness.store->addTask("  Write the report ", "  notes\n", length, QStringLiteral("2026-03-04"));
        add.expectChanges(1);
        const FocusTask& added = harness.at(1);
        EXPECT_FALSE(added.id.isNull());
        EXPECT_NE(added.id, harness.id(0));
        EXPECT_EQ(added.title, "  Write the report ");
        EXPECT_EQ(added.detail, "notes");
        EXPECT_EQ(added.durationSeconds, length);
        EXPECT_EQ(added.status, TaskStatus::todo);
        EXPECT_EQ(added.scheduledDay, "2026-03-04");
        EXPECT_FALSE(added.completedOn);
        // The new task is the focus task only by fallback. The stored choice still names the done
        // task, as the next check shows, so code that needs the effective task must ask
        // focusTask() and not read focusTaskID.
        EXPECT_EQ(harness.store->focusTask(), &added);
        EXPECT_EQ(harness.state().focusTaskID, harness.id(0));
        EXPECT_EQ(harness.state().focusTimer, FocusTimer::idleAt(static_cast<double>(length.value_or(0))));
    }
}

TEST(StoreTaskCalendar, AddingBesideAFocusTaskLeavesTheTimerAlone)
{
    // A is the first open task, so it is the focus task without being chosen. Adding B behind it
    // changes neither that nor the running countdown.
    TaskStore harness({makeTask("A", 1500)});
    harness.store->toggleFocusTimer();
    const FocusTimer running = harness.state().focusTimer;
    // The length is stored as passed; the length editor keeps it in range.
    harness.store->addTask("B", "", 12, std::nullopt);
    EXPECT_EQ(harness.titles(), (std::vector<QString>{"A", "B"}));
    EXPECT_EQ(harness.at(1).durationSeconds, 12);
    EXPECT_FALSE(harness.at(1).scheduledDay);
    EXPECT_EQ(harness.state().focusTimer, running);
}

TEST(StoreTaskCalendar, DayKeysCountCalendarDaysFromToday)
{
    // Half past midnight on the first of a month makes small offsets cross a month boundary. 2026
    // is not a leap year, so one day back is 28 February; 365 days back would be 2025-03-01, so
    // 366 days back is 2025-02-28.
    TaskStore harness({}, localDate(2026, 3, 1, 0, 30));
    const struct {
        std::int64_t days;
        const char* key;
    } rows[] = {
        {0, "2026-03-01"},
        {-1, "2026-02-28"},
        {1, "2026-03-02"},
        {365, "2027-03-01"},
        {-366, "2025-02-28"},
        // Beyond what the calendar can reach: today's key.
        {std::numeric_limits<std::int64_t>::max(), "2026-03-01"},
        {std::numeric_limits<std::int64_t>::min(), "2026-03-01"},
        {std::int64_t{1} << 32, "2026-03-01"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(harness.store->dayKey(row.days), row.key) << row.days;
    // Computing a key is a pure reading and must not leave the store wanting to save.
    EXPECT_FALSE(harness.store->hasPendingSave());
}

TEST(StoreTaskCalendar, ScheduledDaysAreMarkedOpenWhileAnyTaskOfTheDayIsNotDone)
{
    // The open task comes after the done one on 2 March and before it on 4 March, so a result that
    // merely kept the first or last task's state would get one of the two days wrong.
    TaskStore harness({
        makeTask("open and done", 60, TaskStatus::done, QStringLiteral("2026-03-02")),
        makeTask("open", 60, TaskStatus::doing, QStringLiteral("2026-03-02")),
        makeTask("both done", 60, TaskStatus::done, QStringLiteral("2026-03-03")),
        makeTask("both done too", 60, TaskStatus::done, QStringLiteral("2026-03-03")),
        makeTask("unscheduled", 60),
        makeTask("open first", 60, TaskStatus::todo, QStringLiteral("2026-03-04")),
        makeTask("done after", 60, TaskStatus::done, QStringLiteral("2026-03-04")),
    });
    // The unscheduled task adds no entry, and a day with only done tasks is still listed, with
    // false. Callers can therefore tell "nothing planned" from "all finished".
    EXPECT_EQ(harness.store->scheduledTaskDays(),
              (std::map<QString, bool>{{"2026-03-02", true}, {"2026-03-03", false}, {"2026-03-04", true}}));
    EXPECT_TRUE(TaskStore({}).store->scheduledTaskDays().empty());
}

TEST(StoreTaskCalendar, SchedulingWritesOnlyAChangedDay)
{
    TaskStore harness({makeTask("A", 60, TaskStatus::todo, QStringLiteral("2026-03-02")), makeTask("B", 60)});
    // The rows share one harness and depend on their order. The last row changes nothing only
    // because the row before it has already cleared A's day.
    const struct {
        std::size_t position;
        std::optional<QString> day;
        bool changes;
    } rows[] = {
        {0, QStringLiteral("2026-03-02"), false}, {1, std::nullopt, false},       {0, QStringLiteral("2026-03-05"), true},
        {1, QStringLiteral("not a day"), true},   {0, std::nullopt, true},        {0, std::nullopt, false},
    };
    for (const auto& row : rows) {
        ChangeProbe schedule(harness);
        // The day is compared and stored as plain text: "not a day" is accepted unchanged, so a
        // reader of scheduledDay cannot assume that it parses as a date.
        harness.store->scheduleTask(harness.id(row.position), row.day);
        if (row.changes)
            schedule.expectChanges(1);
        else
            schedule.expectUntouched();
        EXPECT_EQ(harness.at(row.position).scheduledDay, row.day);
    }
    ChangeProbe unknown(harness);
    harness.store->scheduleTask(makeUuid(), QStringLiteral("2026-03-02"));
    unknown.expectUntouched();
}

TEST(StoreTaskCalendar, UpdatingReplacesWhatIsGivenAndWritesOnlyAChange)
{
    TaskStore harness({makeTask("A", 60)});
    harness.edit([](AppState& state) { state.tasks[0].detail = "old"; });
    {
        ChangeProbe update(harness);
        // nullopt means "leave this field alone", not "clear it", so passing it twice amounts to
        // no edit at all.
        harness.store->updateTask(harness.id(0), std::nullopt, std::nullopt);
        update.expectUntouched(1);
        EXPECT_EQ(harness.at(0).title, "A");
        EXPECT_EQ(harness.at(0).detail, "old");
    }
    harness.store->updateTask(harness.id(0), QStringLiteral(" B "), std::nullopt);
    EXPECT_EQ(harness.at(0).title, " B ");
    EXPECT_EQ(harness.at(0).detail, "old");
    // Only the detail is given, so the title set by the previous call must survive. The outer
    // space and newline are kept, unlike in addTask.
    harness.store->updateTask(harness.id(0), std::nullopt, QStringLiteral(" new\n"));
    EXPECT_EQ(harness.at(0).title, " B ");
    EXPECT_EQ(harness.at(0).detail, " new\n");

    ChangeProbe unknown(harness);
    harness.store->updateTask(makeUuid(), QStringLiteral("C"), QStringLiteral("D"));
    unknown.expectUntouched();
}

TEST(StoreTaskLength, LengthsAreClampedAndOnlyAChangeIsWritten)
{
    // Lengths are held to the range 30 to 5999, and the comparison with the stored value comes
    // after the clamping. Asking for 12 on a task of 30 gives 30, which is already stored, so
    // nothing is written. nullopt skips the clamping and removes the length.
    const struct {
        std::optional<std::int64_t> before;
        std::optional<std::int64_t> asked;
        std::optional<std::int64_t> stored;
        bool changes;
    } rows[] = {
        {1500, 10, 30, true},
        {1500, 6000, 5999, true},
        {1500, std::numeric_limits<std::int64_t>::min(), 30, true},
        {1500, 900, 900, true},
        {30, 12, 30, false},
        {5999, 7200, 5999, false},
        {std::nullopt, std::nullopt, std::nullopt, false},
        {1500, std::nullopt, std::nullopt, true},
        {std::nullopt, 45, 45, true},
    };
    for (const auto& row : rows) {
        // The second task is not the focus task: its timer is never touched.
        TaskStore harness({makeTask("A", 1500), makeTask("B", row.before)});
        const FocusTimer timer = harness.state().focusTimer;
        ChangeProbe set(harness);
        harness.store->setTaskDuration(harness.id(1), row.asked);
        if (row.changes)
            set.expectChanges(1);
        else
            set.expectUntouched();
        EXPECT_EQ(harness.at(1).durationSeconds, row.stored);
        EXPECT_EQ(harness.state().focusTimer, timer);
    }
    TaskStore harness({makeTask("A", 1500)});
    ChangeProbe unknown(harness);
    harness.store->setTaskDuration(makeUuid(), 600);
    unknown.expectUntouched();
}

TEST(StoreTaskLength, TheFocusTaskTimerKeepsTheTimeAlreadySpent)
{
    // The clock is fixed at this instant, so a running phase that ends at start plus 900 s has
    // exactly 900 s left when the length changes.
    const Date start = localDate(2026, 3, 1, 9);
    // For a running or paused timer the time spent is the old length minus what is left, and the
    // new remainder is the new length minus that. With 900 of 1500 left, 600 s are spent: 1800
    // leaves 1200, and 1200 leaves 600. A new length of 300 is already used up, so the timer goes
    // idle at 0 instead of going negative.
    const struct {
        const char* name;
        FocusTimer before;
        std::optional<std::int64_t> length;
        FocusTimer after;
    } rows[] = {
        {"idle takes the new length", FocusTimer::idleAt(1500), 600, FocusTimer::idleAt(600)},
        {"running, 15 of 25 minutes left, made 30 minutes",
         {1500, Phase::running(start.addingSeconds(900))},
         1800,
         {1800, Phase::running(start.addingSeconds(1200))}},
        {"running, 15 of 25 minutes left, made 5 minutes",
         {1500, Phase::running(start.addingSeconds(900))},
         300,
         {300, Phase::idle(0)}},
        {"paused with 900 s left, made 20 minutes", {1500, Phase::paused(900)}, 1200, {1200, Phase::paused(600)}},
        {"idle without a length gets one", FocusTimer::idleAt(0), 600, FocusTimer::idleAt(600)},
        // Removing the length stops the countdown at 0 whatever its phase.
        {"idle, length removed", FocusTimer::idleAt(1500), std::nullopt, FocusTimer::idleAt(0)},
        {"running, length removed", {1500, Phase::running(start.addingSeconds(900))}, std::nullopt, FocusTimer::idleAt(0)},
        {"paused, length removed", {1500, Phase::paused(900)}, std::nullopt, FocusTimer::idleAt(0)},
    };
    for (const auto& row : rows) {
        TaskStore harness({makeTask("A", static_cast<std::int64_t>(row.before.duration))}, start);
        harness.edit([&](AppState& state) {
            // A duration of 0 in the table stands for a task without a length, so the 0 passed to
            // makeTask is replaced by nullopt before the call under test.
            if (row.before.duration == 0)
                state.tasks[0].durationSeconds.reset();
            state.focusTimer = row.before;
        });
        harness.store->setTaskDuration(harness.id(0), row.length);
        EXPECT_EQ(harness.at(0).durationSeconds, row.length) << row.name;
        EXPECT_EQ(harness.state().focusTimer, row.after) << row.name;
        // Shortening a task below the time already spent ends the countdown but does not complete
        // the task; it stays to-do in every row.
        EXPECT_EQ(harness.at(0).status, TaskStatus::todo) << row.name;
    }
}

TEST(StoreTaskLength, APausedFocusTaskWithoutLengthShowsNoPausedCountdown)
{
    TaskStore harness({makeTask("A", 1500), makeTask("B", 600)});
    harness.store->toggleFocusTimer();
    // Running 200 s before the pause leaves 1300 s on the timer and credits 200 s to the day.
    harness.clock.advance(200);
    harness.store->toggleFocusTimer();
    ASSERT_TRUE(harness.store->isFocusPaused());

    harness.store->setTaskDuration(harness.id(0), std::nullopt);
    EXPECT_FALSE(harness.store->isFocusPaused());
    EXPECT_FALSE(harness.store->focusTaskHasTimer());
    EXPECT_FALSE(harness.store->hasActiveFocus());
    EXPECT_EQ(harness.store->focusRemaining(), 0);
    // With no length there is nothing to count down, so the toggle must not start a timer.
    harness.store->toggleFocusTimer();
    EXPECT_EQ(harness.state().focusTimer, FocusTimer::idleAt(0));

    // A length given again starts from the full length.
    harness.store->setTaskDuration(harness.id(0), 900);
    EXPECT_EQ(harness.state().focusTimer, FocusTimer::idleAt(900));
    EXPECT_EQ(harness.creditedToday(), 200);
}

TEST(StoreTaskDelete, DeletingTheFocusTaskResetsTheTimerToTheNextOpenTask)
{
    TaskStore harness({makeTask("done", 60, TaskStatus::done), makeTask("A", 1500), makeTask("B", 600), makeTask("C", 300)});
    harness.edit([](AppState& state) { state.focusTaskID = state.tasks[1].id; });
    harness.store->toggleFocusTimer();
    harness.clock.advance(130);
    {
        ChangeProbe remove(harness);
        // The numbers are positions in the full task list, done tasks included, so 1 is A. Its 130
        // s of running time are credited before the countdown is dropped.
        harness.store->deleteTasks({1});
        remove.expectChanges(1);
    }
    EXPECT_EQ(harness.titles(), (std::vector<QString>{"done", "B", "C"}));
    EXPECT_FALSE(harness.state().focusTaskID);
    EXPECT_EQ(harness.store->focusTask()->title, "B");
    EXPECT_EQ(harness.state().focusTimer, FocusTimer::idleAt(600));
    EXPECT_EQ(harness.creditedToday(), 130);

    // Other tasks go without touching the running countdown.
    harness.store->toggleFocusTimer();
    const FocusTimer running = harness.state().focusTimer;
    // Both positions refer to the list before the removal: "done" at 0 and C at 2. Removing 0
    // first without allowing for the shift would leave C in place.
    harness.store->deleteTasks({0, 2});
    EXPECT_EQ(harness.titles(), (std::vector<QString>{"B"}));
    EXPECT_EQ(harness.state().focusTimer, running);
}

TEST(StoreTaskDelete, DeletingADoneChosenTaskUnsetsItAndLeavesTheTimer)
{
    // A is already the effective focus task, since the chosen one is done. Deleting the chosen
    // task clears the stored id but does not change the effective task, so the paused 700 s must
    // survive.
    TaskStore harness({makeTask("done", 60, TaskStatus::done), makeTask("A", 1500)});
    harness.edit([](AppState& state) {
        state.focusTaskID = state.tasks[0].id;
        state.focusTimer = {1500, Phase::paused(700)};
    });
    harness.store->deleteTasks({0});
    EXPECT_EQ(harness.titles(), (std::vector<QString>{"A"}));
    EXPECT_FALSE(harness.state().focusTaskID);
    EXPECT_EQ(harness.state().focusTimer, (FocusTimer{1500, Phase::paused(700)}));
}

TEST(StoreTaskDelete, PositionsOutsideTheListRemoveNothingElse)
{
    // The largest size_t wraps to 0 when one is added, so this value catches bounds checks that do
    // arithmetic on the position.
    const std::size_t far = std::numeric_limits<std::size_t>::max();
    // The list has three tasks, which makes 3 the first position past the end. Valid positions in
    // a mixed set are still honoured: {1, 3, far} removes B alone.
    const struct {
        std::set<std::size_t> offsets;
        std::vector<QString> left;
    } rows[] = {
        {{1, 3, far}, {"A", "C"}},
        {{3}, {"A", "B", "C"}},
        {{far}, {"A", "B", "C"}},
        {{}, {"A", "B", "C"}},
        {{0, 1, 2, 4}, {}},
    };
    for (const auto& row : rows) {
        TaskStore harness({makeTask("A", 1500), makeTask("B", 600), makeTask("C", 300)});
        harness.store->deleteTasks(row.offsets);
        EXPECT_EQ(harness.titles(), row.left);
    }

    // Emptying the list leaves no focus task and the timer idle at 0.
    TaskStore emptied({makeTask("A", 1500)});
    // The countdown is started first so that the deletion has a running timer to stop, rather than
    // one that was idle anyway.
    emptied.store->toggleFocusTimer();
    emptied.store->deleteTasks({0, 1});
    EXPECT_TRUE(emptied.state().tasks.empty());
    EXPECT_EQ(emptied.state().focusTimer, FocusTimer::idleAt(0));
}
