/*
 * Exercises the focus side of the store: the readings derived from the state, starting and pausing
 * the countdown, choosing and starting tasks, status changes, moves on the board and clearing done
 * tasks. The cases set up a state through TaskStore, call one or more operations, move the harness
 * clock by hand, and compare tasks, timer, credited seconds and completion counts. What links them
 * is the effective focus task, which is the chosen task while it is open and otherwise the first
 * open one. When an operation changes which task that is, the timer goes back to idle at the new
 * task's length and time already run is credited.
 */
#include "store/AppStore.h"

#include "store/coding/JsonCoding.h"
#include "support/ChangeProbe.h"
#include "support/TaskStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace pellorin;
using namespace pellorin::test;

namespace {

using Phase = FocusTimer::Phase;

// The three lengths differ on purpose, so an idle timer value alone tells which task it was reset
// to: 1500 for A, 600 for B, 300 for C. Nothing is chosen, so A is the focus task by its place in
// the list.
std::vector<FocusTask> threeTodo()
{
    return {makeTask("A", 1500), makeTask("B", 600), makeTask("C", 300)};
}

} // namespace

TEST(StoreFocusReadings, FollowTheFocusTaskAndTheTimer)
{
    const Date now = localDate(2026, 3, 1, 9);
    // Each row gives a state and the readings expected from it at the fixed instant now. Running
    // phases store an end date, so what is left is that date minus now.
    const struct {
        const char* name;
        std::vector<FocusTask> tasks;
        bool chooseFirst;
        FocusTimer timer;
        // True when a task is chosen or the timer is running or paused, even if every task is
        // done. An idle timer on a task that is focused only by its position does not count.
        bool hasActiveFocus;
        // Never negative: a timer 5 s past its end reads 0. It is not capped at the length,
        // though, so 90 s paused on a 60 s timer reads 90. Without an open task it reads 0
        // whatever the timer holds.
        double remaining;
        std::optional<Date> endDate;
        // Rises from 0 to 1 over the last stretch of a running countdown. That stretch is 60 s for
        // the 1500 s timer, so 30 s left gives 0.5, and 30 s for the 180 s timer, so 15 s left
        // gives 0.5 too. A paused timer, or one without an open task, gives 0.
        double endingProgress;
        bool paused;
        bool hasTimer;
        // Remaining time over the length, as in 600 / 1500 = 0.4, and limited to 1: 90 of 60 would
        // be 1.5. Without a length the answer is 0, which avoids dividing by zero.
        double fraction;
    } rows[] = {
        {"no tasks", {}, false, FocusTimer::idleAt(0), false, 0, std::nullopt, 0, false, false, 0},
        {"idle at the length", {makeTask("A", 1500)}, false, FocusTimer::idleAt(1500), false, 1500, std::nullopt, 0, false, true, 1},
        {"chosen and idle", {makeTask("A", 1500)}, true, FocusTimer::idleAt(1500), true, 1500, std::nullopt, 0, false, true, 1},
        {"running, 30 s of the last minute left",
         {makeTask("A", 1500)},
         false,
         {1500, Phase::running(now.addingSeconds(30))},
         true,
         30,
         now.addingSeconds(30),
         0.5,
         false,
         true,
         0.02},
        {"running, 3 minutes, ramp over 30 s",
         {makeTask("A", 180)},
         false,
         {180, Phase::running(now.addingSeconds(15))},
         true,
         15,
         now.addingSeconds(15),
         0.5,
         false,
         true,
         15.0 / 180},
        {"running, before the ramp",
         {makeTask("A", 1500)},
         false,
         {1500, Phase::running(now.addingSeconds(600))},
         true,
         600,
         now.addingSeconds(600),
         0,
         false,
         true,
         0.4},
        {"running past its end",
         {makeTask("A", 1500)},
         false,
         {1500, Phase::running(now.addingSeconds(-5))},
         true,
         0,
         now.addingSeconds(-5),
         1,
         false,
         true,
         0},
        {"paused", {makeTask("A", 1500)}, false, {1500, Phase::paused(900)}, true, 900, std::nullopt, 0, true, true, 0.6},
        {"no length", {makeTask("A", std::nullopt)}, false, FocusTimer::idleAt(0), false, 0, std::nullopt, 0, false, false, 0},
        {"remaining above the length", {makeTask("A", 60)}, false, {60, Phase::paused(90)}, true, 90, std::nullopt, 0, true,
         true, 1},
        {"every task done, timer running",
         {makeTask("A", 1500, TaskStatus::done)},
         false,
         {1500, Phase::running(now.addingSeconds(30))},
         true,
         0,
         now.addingSeconds(30),
         0,
         false,
         false,
         0},
        {"every task done, timer paused", {makeTask("A", 1500, TaskStatus::done)}, false, {1500, Phase::paused(900)}, true,
         0, std::nullopt, 0, false, false, 0},
    };
    for (const auto& row : rows) {
        TaskStore harness(row.tasks, now);
        harness.edit([&](AppState& state) {
            state.focusTimer = row.timer;
            if (row.chooseFirst)
                state.focusTaskID = state.tasks.front().id;
        });
        const AppStore& store = *harness.store;
        // The static lookup on the same state serves as the reference, and the pointers are
        // compared, so focusTask() must return the very element of the store's list and not an
        // equal copy.
        const FocusTask* expectedTask = AppStore::currentFocusTask(store.state());
        EXPECT_EQ(store.focusTask(), expectedTask) << row.name;
        EXPECT_EQ(store.hasActiveFocus(), row.hasActiveFocus) << row.name;
        EXPECT_DOUBLE_EQ(store.focusRemaining(), row.remaining) << row.name;
        EXPECT_EQ(store.focusEndDate(), row.endDate) << row.name;
        EXPECT_DOUBLE_EQ(store.focusEndingProgress(), row.endingProgress) << row.name;
        EXPECT_EQ(store.isFocusPaused(), row.paused) << row.name;
        EXPECT_EQ(store.focusTaskHasTimer(), row.hasTimer) << row.name;
        EXPECT_DOUBLE_EQ(store.focusRemainingFraction(), row.fraction) << row.name;
        // Readings are expected to be free of side effects; none of the calls above may schedule a
        // save.
        EXPECT_FALSE(store.hasPendingSave()) << row.name;
    }
}

TEST(StoreFocusTimer, ToggleStartsPausesAndResumesTheFocusCountdown)
{
    TaskStore harness(threeTodo());
    const Date start = harness.clock.now;
    {
        ChangeProbe toggle(harness);
        harness.store->toggleFocusTimer();
        toggle.expectChanges(1);
        EXPECT_EQ(harness.state().focusTimer, (FocusTimer{1500, Phase::running(start.addingSeconds(1500))}));
    }
    // The half second makes the two roundings visible: the paused remainder keeps it, 1500 - 90.5
    // = 1409.5, while the daily credit takes whole seconds only, 90.
    harness.clock.advance(90.5);
    harness.store->toggleFocusTimer();
    EXPECT_EQ(harness.state().focusTimer, (FocusTimer{1500, Phase::paused(1409.5)}));
    // Pausing credits the whole seconds run; the fraction waits.
    EXPECT_EQ(harness.state().focusSeconds.at(QStringLiteral("2026-03-01")), 90);

    harness.clock.advance(600); // paused time counts for nothing
    harness.store->toggleFocusTimer();
    // Resuming sets a new end date from the current time plus the stored remainder. Keeping the
    // original end would charge the 600 s pause to the countdown.
    EXPECT_EQ(harness.state().focusTimer.phase, Phase::running(harness.clock.now.addingSeconds(1409.5)));
    // Running the timer on the default focus task neither chooses it nor makes it doing; only
    // selecting a task does that.
    EXPECT_EQ(harness.state().tasks.front().status, TaskStatus::todo);
    EXPECT_FALSE(harness.state().focusTaskID);
}

TEST(StoreFocusTimer, ToggleWithNothingLeftOrWithoutFocusTaskDoesNothing)
{
    TaskStore idleAtZero({makeTask("no length", std::nullopt)});
    {
        ChangeProbe toggle(idleAtZero);
        idleAtZero.store->toggleFocusTimer();
        toggle.expectUntouched(1);
        EXPECT_EQ(idleAtZero.state().focusTimer, FocusTimer::idleAt(0));
    }

    TaskStore allDone({makeTask("A", 1500, TaskStatus::done)});
    // The timer holds a full 1500 s here, so the refusal can only come from there being no open
    // task, unlike the case above, where no time is left.
    allDone.edit([](AppState& state) { state.focusTimer = FocusTimer::idleAt(1500); });
    ChangeProbe toggle(allDone);
    allDone.store->toggleFocusTimer();
    toggle.expectUntouched();
}

// An operation whose change leaves the state as it was writes nothing and saves nothing,
// though it had to read the clock to find that out.
TEST(StoreChangePattern, AChangeThatChangesNothingWritesAndSavesNothing)
{
    // Each row prepares a state and then runs one operation that must come out equal to it.
    // Remainders at or below zero count as nothing left, so the toggle must neither start them nor
    // tidy them up to an idle 0.
    const struct {
        const char* name;
        std::function<void(TaskStore&)> setUp;
        std::function<void(TaskStore&)> operation;
    } rows[] = {
        {"the bolt badge on a timer paused at zero",
         [](TaskStore& store) { store.edit([](AppState& state) { state.focusTimer = {1500, Phase::paused(0)}; }); },
         [](TaskStore& store) { store.store->toggleFocusTimer(); }},
        {"the bolt badge on a timer paused below zero",
         [](TaskStore& store) { store.edit([](AppState& state) { state.focusTimer = {1500, Phase::paused(-3)}; }); },
         [](TaskStore& store) { store.store->toggleFocusTimer(); }},
        {"the bolt badge on a timer idle at zero",
         [](TaskStore& store) { store.edit([](AppState& state) { state.focusTimer = FocusTimer::idleAt(0); }); },
         [](TaskStore& store) { store.store->toggleFocusTimer(); }},
        {"updating a task with neither title nor detail", [](TaskStore&) {},
         [](TaskStore& store) { store.store->updateTask(store.id(0), std::nullopt, std::nullopt); }},
        {"updating a task with its own title and detail", [](TaskStore&) {},
         [](TaskStore& store) { store.store->updateTask(store.id(0), store.at(0).title, store.at(0).detail); }},
        {"deleting rows past the end", [](TaskStore&) {},
         [](TaskStore& store) { store.store->deleteTasks({5, 9}); }},
        {"deleting no rows", [](TaskStore&) {}, [](TaskStore& store) { store.store->deleteTasks({}); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TaskStore harness({makeTask("A", 1500), makeTask("B", 600)});
        row.setUp(harness);
        // Taken after setUp, so that the comparison at the end covers the operation alone.
        const AppState before = harness.state();
        const int savesBefore = harness.persistence->saves;
        ChangeProbe probe(harness);
        row.operation(harness);
        probe.expectUntouched(1);
        // Forces out any save that is only pending. Without this, a wrongly scheduled save would
        // not yet show in the count.
        harness.store->flushPendingSave();
        EXPECT_EQ(harness.persistence->saves, savesBefore);
        EXPECT_EQ(harness.state(), before);
    }

    // Focus time that falls due on such a call is still credited and saved.
    TaskStore running({makeTask("A", 1500)});
    // The update itself has nothing to change, yet 90 s of running time are due. Crediting them is
    // a real change of state, so this call must leave a save pending where the same call in the
    // table above leaves none.
    running.store->toggleFocusTimer();
    running.clock.advance(90);
    ChangeProbe probe(running);
    running.store->updateTask(running.id(0), std::nullopt, std::nullopt);
    EXPECT_EQ(running.creditedToday(), 90);
    EXPECT_TRUE(running.store->hasPendingSave());
}

TEST(StoreFocusTask, SelectingChoosesTheTaskMakesItDoingAndResetsTheTimer)
{
    TaskStore harness(threeTodo());
    {
        // The first open task is already the focus task.
        ChangeProbe select(harness);
        // A is already the focus task by position, so selecting it is refused outright: it does
        // not become the stored choice and stays to-do.
        harness.store->selectFocusTask(harness.id(0));
        select.expectUntouched();
        EXPECT_FALSE(harness.state().focusTaskID);
        EXPECT_EQ(harness.at(0).status, TaskStatus::todo);
    }
    harness.store->toggleFocusTimer(); // A runs
    harness.clock.advance(75);
    {
        ChangeProbe select(harness);
        // One selection does several things in a single write: it stores the id, makes B doing,
        // credits A's 75 s and sets the timer idle at B's 600 s. A keeps its status.
        harness.store->selectFocusTask(harness.id(1));
        select.expectChanges(1);
    }
    EXPECT_EQ(harness.state().focusTaskID, harness.id(1));
    EXPECT_EQ(harness.at(1).status, TaskStatus::doing);
    EXPECT_EQ(harness.at(0).status, TaskStatus::todo);
    EXPECT_EQ(harness.state().focusTimer, FocusTimer::idleAt(600));
    // The dropped countdown's time was credited.
    EXPECT_EQ(harness.state().focusSeconds.at(QStringLiteral("2026-03-01")), 75);

    // Refusals: the same task again, a done task, an unknown id.
    harness.edit([](AppState& state) { state.tasks[2].status = TaskStatus::done; });
    // The loop checks three separate reasons for refusal, and none of them may disturb the timer
    // or the choice of B made above.
    for (const QUuid& id : {harness.id(1), harness.id(2), makeUuid()}) {
        ChangeProbe select(harness);
        harness.store->selectFocusTask(id);
        select.expectUntouched();
    }

    // A doing task stays doing when chosen.
    harness.edit([](AppState& state) { state.tasks[0].status = TaskStatus::doing; });
    harness.store->selectFocusTask(harness.id(0));
    EXPECT_EQ(harness.state().focusTaskID, harness.id(0));
    EXPECT_EQ(harness.at(0).status, TaskStatus::doing);
    EXPECT_EQ(harness.state().focusTimer, FocusTimer::idleAt(1500));
}

TEST(StoreFocusTask, StartTaskSelectsWhenNeededThenStartsOrResumes)
{
    {
        // The focus task starts in place: not chosen, not made doing.
        TaskStore harness(threeTodo());
        ChangeProbe start(harness);
        harness.store->startTask(harness.id(0));
        start.expectChanges(1);
        EXPECT_EQ(harness.state().focusTimer.phase, Phase::running(harness.clock.now.addingSeconds(1500)));
        EXPECT_EQ(harness.at(0).status, TaskStatus::todo);
        EXPECT_FALSE(harness.state().focusTaskID);
    }
    {
        // Another task is selected, then started at its full length: two changes.
        TaskStore harness(threeTodo());
        // A is running first, so starting C has to drop a live countdown and not merely fill an
        // idle timer.
        harness.store->toggleFocusTimer();
        ChangeProbe start(harness);
        harness.store->startTask(harness.id(2));
        start.expectChanges(2);
        EXPECT_EQ(harness.state().focusTaskID, harness.id(2));
        EXPECT_EQ(harness.at(2).status, TaskStatus::doing);
        // The clock has not moved, so C ends exactly 300 s from now. A's remaining time must not
        // be carried over to it.
        EXPECT_EQ(harness.state().focusTimer, (FocusTimer{300, Phase::running(harness.clock.now.addingSeconds(300))}));
    }
    {
        // A paused countdown resumes; a running one is left alone.
        TaskStore harness(threeTodo());
        // Only the phase is replaced; the duration stays 1500. Resuming must therefore use the 700
        // s left and not the full length.
        harness.edit([](AppState& state) { state.focusTimer.phase = Phase::paused(700); });
        harness.store->startTask(harness.id(0));
        EXPECT_EQ(harness.state().focusTimer.phase, Phase::running(harness.clock.now.addingSeconds(700)));
        ChangeProbe again(harness);
        harness.store->startTask(harness.id(0));
        again.expectUntouched();
    }
    {
        // Without a length, done, or unknown: nothing.
        TaskStore harness({makeTask("A", 1500), makeTask("no length", std::nullopt), makeTask("done", 600, TaskStatus::done)});
        // The refusal has to come before the selection step. Otherwise a task that cannot run
        // would still take the focus and reset the timer.
        for (const QUuid& id : {harness.id(1), harness.id(2), makeUuid()}) {
            ChangeProbe start(harness);
            harness.store->startTask(id);
            start.expectUntouched();
        }
    }
}

TEST(StoreTaskStatus, CompletingAndUndoingCountOnTheDayOfCompletion)
{
    TaskStore harness(threeTodo(), localDate(2026, 3, 3, 10));
    const QUuid b = harness.id(1);
    // Starting from a count of 2 shows that completions add to what the day already holds and that
    // undoing one takes away one, not the whole day.
    harness.edit([](AppState& state) { state.activityLog.tasksCompleted = {{"2026-03-03", 2}}; });
    harness.store->setTaskDone(b, true);
    EXPECT_EQ(harness.at(1).status, TaskStatus::done);
    EXPECT_EQ(harness.at(1).completedOn, "2026-03-03");
    EXPECT_EQ(harness.state().activityLog.tasksCompleted.at("2026-03-03"), 3);

    // The undo happens two days later on purpose. It must lower the count of the day kept in
    // completedOn, 3 March from 3 to 2, and leave 5 March without an entry.
    harness.clock.now = localDate(2026, 3, 5, 10);
    harness.store->setTaskDone(b, false);
    EXPECT_EQ(harness.at(1).status, TaskStatus::todo);
    EXPECT_FALSE(harness.at(1).completedOn);
    EXPECT_EQ(harness.state().activityLog.tasksCompleted, (std::map<QString, std::int64_t>{{"2026-03-03", 2}}));

    harness.store->setTaskStatus(b, TaskStatus::done);
    EXPECT_EQ(harness.at(1).completedOn, "2026-03-05");
    EXPECT_EQ(harness.state().activityLog.tasksCompleted,
              (std::map<QString, std::int64_t>{{"2026-03-03", 2}, {"2026-03-05", 1}}));

    // The last count of a day goes with its entry; done to doing keeps the status asked for.
    harness.store->setTaskStatus(b, TaskStatus::doing);
    EXPECT_EQ(harness.at(1).status, TaskStatus::doing);
    EXPECT_EQ(harness.state().activityLog.tasksCompleted, (std::map<QString, std::int64_t>{{"2026-03-03", 2}}));

    // A done task read from an older file has no completion day: nothing to take back.
    harness.edit([](AppState& state) { state.tasks[2].status = TaskStatus::done; });
    harness.store->setTaskStatus(harness.id(2), TaskStatus::todo);
    EXPECT_EQ(harness.at(2).status, TaskStatus::todo);
    EXPECT_EQ(harness.state().activityLog.tasksCompleted, (std::map<QString, std::int64_t>{{"2026-03-03", 2}}));
}

TEST(StoreTaskStatus, RequestsThatChangeNothingAreRefused)
{
    TaskStore harness({makeTask("doing", 1500, TaskStatus::doing), makeTask("todo", 600), makeTask("done", 300, TaskStatus::done)});
    // Done is a yes-or-no question here: a doing task asked to be not done already satisfies that,
    // so it is left doing and not turned back to to-do.
    const struct {
        std::size_t position;
        bool done;
    } doneRows[] = {{0, false}, {1, false}, {2, true}};
    for (const auto& row : doneRows) {
        ChangeProbe request(harness);
        harness.store->setTaskDone(harness.id(row.position), row.done);
        request.expectUntouched();
    }
    for (const QUuid& id : {harness.id(1), makeUuid()}) {
        ChangeProbe request(harness);
        harness.store->setTaskStatus(id, TaskStatus::todo);
        harness.store->setTaskDone(makeUuid(), true);
        request.expectUntouched();
    }
}

TEST(StoreTaskStatus, TheTimerIsResetOnlyWhenTheFocusTaskChanges)
{
    TaskStore harness(threeTodo());
    harness.store->toggleFocusTimer(); // A runs
    const FocusTimer running = harness.state().focusTimer;

    // To-do and doing never change the focus task; neither does completing another task.
    harness.store->setTaskStatus(harness.id(0), TaskStatus::doing);
    // C is completed while A is the focus task, which also takes C out of the running as the next
    // one; when A is completed below, only B is open.
    harness.store->setTaskStatus(harness.id(2), TaskStatus::done);
    EXPECT_EQ(harness.state().focusTimer, running);

    // Completing the running focus task by hand moves on to the next open task.
    harness.clock.advance(120);
    harness.store->setTaskDone(harness.id(0), true);
    EXPECT_EQ(harness.state().focusTimer, FocusTimer::idleAt(600));
    EXPECT_EQ(harness.state().focusSeconds.at(QStringLiteral("2026-03-01")), 120);

    // A chosen task that is completed and undone is the focus task again at its length.
    harness.store->setTaskDone(harness.id(2), false);
    EXPECT_EQ(harness.state().focusTimer, FocusTimer::idleAt(600));
    harness.store->selectFocusTask(harness.id(2));
    EXPECT_EQ(harness.state().focusTimer, FocusTimer::idleAt(300));
    harness.store->setTaskDone(harness.id(2), true);
    // Completing a chosen task keeps its id stored, in contrast to deleting or clearing it. The
    // fallback to B lasts only while C is done, which is why undoing C brings it straight back
    // with its 300 s.
    EXPECT_EQ(harness.state().focusTaskID, harness.id(2));
    EXPECT_EQ(harness.state().focusTimer, FocusTimer::idleAt(600));
    harness.store->setTaskDone(harness.id(2), false);
    EXPECT_EQ(harness.store->focusTask()->id, harness.id(2));
    EXPECT_EQ(harness.state().focusTimer, FocusTimer::idleAt(300));
}

TEST(StoreTaskBoard, MovingWithinAColumnLandsBeforeTheTaskAtTheRow)
{
    // The row counts places in the column with the moved task taken out. Moving A to row 1 leaves
    // B and C, lands before C and gives B, A, C; moving B to row 1 puts it back where it was. Rows
    // below 0 act as 0, and rows past the end mean last.
    const struct {
        const char* moved;
        std::int64_t row;
        std::vector<QString> order; // empty: nothing changes
    } rows[] = {
        {"C", 0, {"C", "A", "B"}}, {"A", 1, {"B", "A", "C"}}, {"A", 5, {"B", "C", "A"}}, {"B", 0, {"B", "A", "C"}},
        {"C", -4, {"C", "A", "B"}}, {"B", 2, {"A", "C", "B"}}, {"C", 2, {}},  {"C", 9, {}},
        {"A", 0, {}},               {"A", -1, {}},              {"B", 1, {}},
    };
    for (const auto& row : rows) {
        TaskStore harness(threeTodo());
        // Choosing A pins the focus, so that moving another task to the front does not also change
        // the focus task and the timer.
        harness.edit([](AppState& state) { state.focusTaskID = state.tasks[0].id; });
        const std::size_t position = static_cast<std::size_t>(row.moved[0] - 'A');
        ChangeProbe move(harness);
        harness.store->moveTask(harness.id(position), TaskStatus::todo, row.row);
        if (row.order.empty()) {
            move.expectUntouched();
            EXPECT_EQ(harness.titles(), (std::vector<QString>{"A", "B", "C"})) << row.moved << row.row;
        } else {
            move.expectChanges(1);
            EXPECT_EQ(harness.titles(), row.order) << row.moved << row.row;
        }
    }
}

TEST(StoreTaskBoard, MovingToAnotherColumnChangesTheStatusFirst)
{
    {
        // Into an empty column: made doing, then moved to the end of the list.
        TaskStore harness(threeTodo());
        ChangeProbe move(harness);
        // The status change and the move are two separate writes, hence two changes. An empty
        // column has no task to land before, so B goes to the end of the whole list: A, C, B.
        harness.store->moveTask(harness.id(1), TaskStatus::doing, 0);
        move.expectChanges(2);
        EXPECT_EQ(harness.titles(), (std::vector<QString>{"A", "C", "B"}));
        EXPECT_EQ(harness.at(2).status, TaskStatus::doing);
    }
    {
        // Already last: only the status changes.
        TaskStore harness(threeTodo());
        ChangeProbe move(harness);
        harness.store->moveTask(harness.id(2), TaskStatus::doing, 3);
        move.expectChanges(1);
        EXPECT_EQ(harness.titles(), (std::vector<QString>{"A", "B", "C"}));
        EXPECT_EQ(harness.at(2).status, TaskStatus::doing);
    }
    {
        // Into the done column ahead of its first task: counted as completed today.
        TaskStore harness({makeTask("A", 1500), makeTask("D", 60, TaskStatus::done), makeTask("C", 300)});
        // Row 0 is counted within the done column, whose first task is D. C therefore lands just
        // before D in the full list, behind A, and not at the top.
        harness.store->moveTask(harness.id(2), TaskStatus::done, 0);
        EXPECT_EQ(harness.titles(), (std::vector<QString>{"A", "C", "D"}));
        EXPECT_EQ(harness.at(1).status, TaskStatus::done);
        EXPECT_EQ(harness.at(1).completedOn, "2026-03-01");
        EXPECT_EQ(harness.state().activityLog.tasksCompleted.at("2026-03-01"), 1);
    }
    {
        TaskStore harness(threeTodo());
        ChangeProbe move(harness);
        harness.store->moveTask(makeUuid(), TaskStatus::doing, 0);
        move.expectUntouched();
    }
}

TEST(StoreTaskBoard, AReorderThatChangesTheFocusTaskResetsTheTimer)
{
    // Without a chosen task the first open task is the focus task: moving C ahead of A
    // makes C the focus task, and A's countdown must not go on to complete C.
    TaskStore harness(threeTodo());
    harness.store->toggleFocusTimer();
    harness.clock.advance(100);
    harness.store->moveTask(harness.id(2), TaskStatus::todo, 0);
    EXPECT_EQ(harness.titles(), (std::vector<QString>{"C", "A", "B"}));
    EXPECT_EQ(harness.store->focusTask()->title, "C");
    EXPECT_EQ(harness.state().focusTimer, FocusTimer::idleAt(300));
    EXPECT_EQ(harness.state().focusSeconds.at(QStringLiteral("2026-03-01")), 100);
    // A had 1400 s left when C took over. Advancing 1500 s would have run out that countdown, so
    // if it had survived the move, the tick would now complete C.
    harness.clock.advance(1500);
    harness.store->tick();
    for (const FocusTask& each : harness.state().tasks)
        EXPECT_EQ(each.status, TaskStatus::todo) << each.title.toStdString();

    // A chosen focus task stays the focus task whatever the order: the countdown runs on.
    TaskStore chosen(threeTodo());
    chosen.store->selectFocusTask(chosen.id(1));
    chosen.store->toggleFocusTimer();
    const FocusTimer running = chosen.state().focusTimer;
    // B is the only doing task, so row 0 of that column puts C directly before it. B is chosen by
    // id and keeps both the focus and its countdown although C now precedes it.
    chosen.store->moveTask(chosen.id(2), TaskStatus::doing, 0);
    EXPECT_EQ(chosen.titles(), (std::vector<QString>{"A", "C", "B"}));
    EXPECT_EQ(chosen.state().focusTimer, running);
}

TEST(StoreTaskList, ClearingDoneTasksKeepsTheFocusTaskTimerAndCounts)
{
    TaskStore harness({makeTask("A", 1500, TaskStatus::done), makeTask("B", 600), makeTask("C", 300, TaskStatus::done),
                       makeTask("D", 60, TaskStatus::doing)});
    harness.edit([](AppState& state) {
        // The chosen A is done, so B is already the effective focus task, and the timer is set to
        // match B's 600 s. Clearing A removes the stored choice without changing the effective
        // task, so there is no reason to reset the timer.
        state.focusTaskID = state.tasks[0].id;
        state.focusTimer = FocusTimer::idleAt(600);
        state.activityLog.tasksCompleted = {{"2026-02-28", 2}};
    });
    const FocusTimer timer = harness.state().focusTimer;
    {
        ChangeProbe clear(harness);
        harness.store->clearDoneTasks();
        clear.expectChanges(1);
    }
    EXPECT_EQ(harness.titles(), (std::vector<QString>{"B", "D"}));
    EXPECT_FALSE(harness.state().focusTaskID);
    EXPECT_EQ(harness.store->focusTask()->title, "B");
    EXPECT_EQ(harness.state().focusTimer, timer);
    // Clearing removes tasks, not history: the completions counted for a day stay even when done
    // tasks leave the list.
    EXPECT_EQ(harness.state().activityLog.tasksCompleted.at("2026-02-28"), 2);

    // A chosen task that remains stays chosen; nothing done, nothing to do.
    harness.edit([](AppState& state) { state.focusTaskID = state.tasks[1].id; });
    ChangeProbe again(harness);
    harness.store->clearDoneTasks();
    again.expectUntouched();
    EXPECT_EQ(harness.state().focusTaskID, harness.id(1));
}
