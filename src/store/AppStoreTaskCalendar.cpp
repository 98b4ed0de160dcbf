// Adding, editing, timing, scheduling and deleting tasks, and the day readings of the
// task calendar.

#include "store/AppStore.h"

#include "store/coding/JsonCoding.h"
#include "store/model/DayKey.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace pellorin {

namespace {


// Position of the first task with the id, or none.
std::optional<std::size_t> taskPosition(const std::vector<FocusTask>& tasks, const QUuid& id)
{
    const auto found = std::find_if(tasks.begin(), tasks.end(), [&](const FocusTask& task) { return task.id == id; });
    if (found == tasks.end())
        return std::nullopt;
    return static_cast<std::size_t>(std::distance(tasks.begin(), found));
}

} // namespace

void AppStore::addTask(const QString& title, const QString& detail, std::optional<std::int64_t> durationSeconds,
                       std::optional<QString> scheduledDay)
{
    const bool hadFocusTask = focusTask() != nullptr;
    FocusTask task;
    task.id = makeUuid();
    task.title = title;
    task.durationSeconds = durationSeconds;
    task.status = TaskStatus::todo;
    task.scheduledDay = std::move(scheduledDay);
    task.detail = detail.trimmed();
    applyChange([&](AppState& state, Date) {
        state.tasks.push_back(std::move(task));
        // The new task is the first open one, so it becomes the focus task.
        if (!hadFocusTask)
            state.focusTimer = FocusTimer::resetTo(&state.tasks.back());
    });
}

QString AppStore::dayKey(std::int64_t daysFromToday) const
{
    const Date now = clock_();
    if (daysFromToday == 0)
        return today_.at(now);
    // A count of days beyond the calendar's reach cannot form a date: today stands in.
    if (daysFromToday < std::numeric_limits<int>::min() || daysFromToday > std::numeric_limits<int>::max())
        return pellorin::dayKey(now);
    const auto day = dayKeyCalendar().addingDays(now, static_cast<int>(daysFromToday));
    return pellorin::dayKey(day.value_or(now));
}

std::map<QString, bool> AppStore::scheduledTaskDays() const
{
    std::map<QString, bool> days;
    for (const FocusTask& task : state_.tasks) {
        if (!task.scheduledDay)
            continue;
        bool& open = days[*task.scheduledDay];
        open = open || task.status != TaskStatus::done;
    }
    return days;
}

void AppStore::scheduleTask(const QUuid& id, std::optional<QString> day)
{
    const auto position = taskPosition(state_.tasks, id);
    if (!position || state_.tasks[*position].scheduledDay == day)
        return;
    applyChange([&](AppState& state, Date) { state.tasks[*position].scheduledDay = std::move(day); });
}

void AppStore::updateTask(const QUuid& id, std::optional<QString> title, std::optional<QString> detail)
{
    const auto position = taskPosition(state_.tasks, id);
    if (!position)
        return;
    // Values equal to the stored ones change nothing and are not saved.
    applyChange([&](AppState& state, Date) {
        FocusTask& task = state.tasks[*position];
        if (title)
            task.title = std::move(*title);
        if (detail)
            task.detail = std::move(*detail);
    });
}

void AppStore::setTaskDuration(const QUuid& id, std::optional<std::int64_t> seconds)
{
    const auto position = taskPosition(state_.tasks, id);
    if (!position)
        return;
    std::optional<std::int64_t> length;
    if (seconds)
        length = std::clamp(*seconds, FocusTask::minDurationSeconds, FocusTask::maxDurationSeconds);
    const FocusTask& task = state_.tasks[*position];
    if (task.durationSeconds == length)
        return;
    const bool isFocusTask = focusTask() == &task;
    applyChange([&](AppState& state, Date now) {
        state.tasks[*position].durationSeconds = length;
        if (!isFocusTask)
            return;
        if (length) {
            // Keeps the time already spent: an idle timer takes the new length, a running or
            // paused one goes on with what is left of it.
            state.focusTimer.setDuration(static_cast<double>(*length), now);
        } else {
            // A task without a length has no countdown: the timer stops at 0, whatever its
            // phase, so that no paused or running countdown outlives the length.
            state.focusTimer.duration = 0;
            state.focusTimer.phase = FocusTimer::Phase::idle(0);
        }
    });
}

void AppStore::deleteTasks(const std::set<std::size_t>& offsets)
{
    // Positions past the end of the list name no task and are passed over.
    const std::size_t count = state_.tasks.size();
    const FocusTask* focus = focusTask();
    const std::optional<QUuid> focusId = focus ? std::optional(focus->id) : std::nullopt;
    const bool deletesFocusTask =
        focusId && std::any_of(offsets.begin(), offsets.lower_bound(count),
                               [&](std::size_t offset) { return state_.tasks[offset].id == *focusId; });
    applyChange([&](AppState& state, Date) {
        std::vector<FocusTask> kept;
        kept.reserve(state.tasks.size());
        for (std::size_t position = 0; position < state.tasks.size(); ++position) {
            if (!offsets.contains(position))
                kept.push_back(std::move(state.tasks[position]));
        }
        state.tasks = std::move(kept);
        if (state.focusTaskID && !taskPosition(state.tasks, *state.focusTaskID))
            state.focusTaskID.reset();
        if (deletesFocusTask)
            state.focusTimer = FocusTimer::resetTo(currentFocusTask(state));
    });
}

} // namespace pellorin
