// The focus readings and the operations on the focus task, the timer and the task list
// shown as a list and as a board of three columns.

#include "store/AppStore.h"

#include "store/model/DayKey.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace pellorin {

namespace {

using Kind = FocusTimer::Phase::Kind;


std::optional<QUuid> focusTaskId(const AppState& state)
{
    if (const FocusTask* task = AppStore::currentFocusTask(state))
        return task->id;
    return std::nullopt;
}

std::vector<FocusTask>::const_iterator findTask(const std::vector<FocusTask>& tasks, const QUuid& id)
{
    return std::find_if(tasks.begin(), tasks.end(), [&](const FocusTask& task) { return task.id == id; });
}

// Position of the first task with the id, or none.
std::optional<std::size_t> positionOfTask(const std::vector<FocusTask>& tasks, const QUuid& id)
{
    const auto found = findTask(tasks, id);
    if (found == tasks.end())
        return std::nullopt;
    return static_cast<std::size_t>(std::distance(tasks.begin(), found));
}

// Where a task dropped at `row` of the column `to` goes: before the column's task at that
// row, or just after the column's last task (the end of the list for an empty column).
std::size_t dropTarget(const std::vector<FocusTask>& tasks, const QUuid& moved, TaskStatus to, std::int64_t row)
{
    std::vector<std::size_t> column;
    for (std::size_t position = 0; position < tasks.size(); ++position) {
        if (tasks[position].status == to && tasks[position].id != moved)
            column.push_back(position);
    }
    const auto r = static_cast<std::uint64_t>(std::max<std::int64_t>(row, 0));
    if (r < column.size())
        return column[r];
    return column.empty() ? tasks.size() : column.back() + 1;
}

} // namespace

const FocusTask* AppStore::focusTask() const
{
    return currentFocusTask(state_);
}

bool AppStore::hasActiveFocus() const
{
    const FocusTask* task = focusTask();
    if (state_.focusTaskID && task && task->id == *state_.focusTaskID)
        return true;
    return state_.focusTimer.phase.kind != Kind::idle;
}

double AppStore::focusRemaining() const
{
    if (!focusTask())
        return 0;
    return state_.focusTimer.remaining(clock_());
}

std::optional<Date> AppStore::focusEndDate() const
{
    if (state_.focusTimer.phase.kind != Kind::running)
        return std::nullopt;
    return state_.focusTimer.phase.endDate;
}

double AppStore::focusEndingProgress() const
{
    if (state_.focusTimer.phase.kind != Kind::running || !focusTask())
        return 0;
    const double window = std::min(state_.focusTimer.duration / 6, 60.0);
    const double left = focusRemaining();
    if (window > 0 && left < window)
        return std::clamp(1 - left / window, 0.0, 1.0);
    return 0;
}

bool AppStore::isFocusPaused() const
{
    return focusTask() && state_.focusTimer.phase.kind == Kind::paused;
}

bool AppStore::focusTaskHasTimer() const
{
    const FocusTask* task = focusTask();
    return task && task->durationSeconds.has_value();
}

double AppStore::focusRemainingFraction() const
{
    if (!focusTask() || !(state_.focusTimer.duration > 0))
        return 0;
    return std::clamp(focusRemaining() / state_.focusTimer.duration, 0.0, 1.0);
}

void AppStore::toggleFocusTimer()
{
    if (!focusTask())
        return;
    // A timer with nothing left stays as it is: nothing is written or saved.
    applyChange([](AppState& state, Date now) { state.focusTimer.toggle(now); });
}

void AppStore::selectFocusTask(const QUuid& id)
{
    const auto position = positionOfTask(state_.tasks, id);
    if (!position)
        return;
    const FocusTask& task = state_.tasks[*position];
    if (task.status == TaskStatus::done || focusTask() == &task)
        return;
    applyChange([&](AppState& state, Date) {
        FocusTask& chosen = state.tasks[*position];
        state.focusTaskID = id;
        if (chosen.status == TaskStatus::todo)
            chosen.status = TaskStatus::doing;
        state.focusTimer = FocusTimer::resetTo(&chosen);
    });
}

void AppStore::startTask(const QUuid& id)
{
    const auto found = findTask(state_.tasks, id);
    if (found == state_.tasks.end() || found->status == TaskStatus::done || !found->durationSeconds)
        return;
    if (focusTask() != &*found)
        selectFocusTask(id);
    const FocusTask* focus = focusTask();
    if (focus && focus->id == id && state_.focusTimer.phase.kind != Kind::running)
        toggleFocusTimer();
}

void AppStore::setTaskDone(const QUuid& id, bool done)
{
    const auto found = findTask(state_.tasks, id);
    if (found == state_.tasks.end())
        return;
    TaskStatus status = found->status;
    if (done)
        status = TaskStatus::done;
    else if (status == TaskStatus::done)
        status = TaskStatus::todo;
    setTaskStatus(id, status);
}

void AppStore::setTaskStatus(const QUuid& id, TaskStatus status)
{
    const auto position = positionOfTask(state_.tasks, id);
    if (!position || state_.tasks[*position].status == status)
        return;
    const bool wasDone = state_.tasks[*position].status == TaskStatus::done;
    const std::optional<QUuid> focusBefore = focusTaskId(state_);
    applyChange([&](AppState& state, Date now) {
        FocusTask& task = state.tasks[*position];
        task.status = status;
        if (!wasDone && status == TaskStatus::done) {
            const QString today = pellorin::dayKey(now);
            task.completedOn = today;
            state.activityLog.adjustTasksCompleted(today, 1);
        } else if (wasDone && task.completedOn) {
            // The count goes back on the day the task was completed, not today.
            state.activityLog.adjustTasksCompleted(*task.completedOn, -1);
            task.completedOn.reset();
        }
        if (focusTaskId(state) != focusBefore)
            state.focusTimer = FocusTimer::resetTo(currentFocusTask(state));
    });
}

void AppStore::moveTask(const QUuid& id, TaskStatus to, std::int64_t row)
{
    const auto found = findTask(state_.tasks, id);
    if (found == state_.tasks.end())
        return;
    if (found->status != to)
        setTaskStatus(id, to);

    const std::size_t from = *positionOfTask(state_.tasks, id);
    const std::size_t target = dropTarget(state_.tasks, id, to, row);
    if (target == from || target == from + 1)
        return;
    const std::optional<QUuid> focusBefore = focusTaskId(state_);
    applyChange([&](AppState& state, Date) {
        FocusTask moved = std::move(state.tasks[from]);
        state.tasks.erase(state.tasks.begin() + static_cast<std::ptrdiff_t>(from));
        const std::size_t insertAt = from < target ? target - 1 : target;
        state.tasks.insert(state.tasks.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(moved));
        // Without a chosen task the focus task is the first open one, so a new order can
        // change it; the timer must not go on counting for a task that is no longer focused.
        if (focusTaskId(state) != focusBefore)
            state.focusTimer = FocusTimer::resetTo(currentFocusTask(state));
    });
}

void AppStore::clearDoneTasks()
{
    const auto isDone = [](const FocusTask& task) { return task.status == TaskStatus::done; };
    if (std::none_of(state_.tasks.begin(), state_.tasks.end(), isDone))
        return;
    applyChange([&](AppState& state, Date) {
        std::erase_if(state.tasks, isDone);
        if (state.focusTaskID && findTask(state.tasks, *state.focusTaskID) == state.tasks.end())
            state.focusTaskID.reset();
    });
}

} // namespace pellorin
