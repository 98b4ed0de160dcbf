#pragma once

#include "store/coding/JsonCoding.h"
#include "support/StoreFixtures.h"

#include <functional>
#include <optional>
#include <vector>

namespace pellorin::test {

inline FocusTask makeTask(const QString& title, std::optional<std::int64_t> seconds,
                          TaskStatus status = TaskStatus::todo, std::optional<QString> scheduledDay = std::nullopt)
{
    FocusTask made;
    made.id = makeUuid();
    made.title = title;
    made.durationSeconds = seconds;
    made.status = status;
    made.scheduledDay = std::move(scheduledDay);
    return made;
}

// A store holding the given tasks, no chosen focus task, and the timer idle at the focus
// task's length; the clock's read count starts at 0.
struct TaskStore : StoreHarness {
    explicit TaskStore(std::vector<FocusTask> tasks, Date start = localDate(2026, 3, 1, 9))
        : StoreHarness(std::nullopt, start)
    {
        edit([&](AppState& state) {
            state.tasks = std::move(tasks);
            state.focusTaskID.reset();
            state.focusTimer = FocusTimer::resetTo(AppStore::currentFocusTask(state));
            state.hydrationTimer.dueDate = start.addingSeconds(1e7);
        });
        clock.reads = 0;
    }

    // Writes the state directly, as a test setup: no clock reading, no save.
    void edit(const std::function<void(AppState&)>& change)
    {
        AppState state = store->state();
        change(state);
        store->setState(std::move(state));
    }
    const AppState& state() const { return store->state(); }
    const FocusTask& at(std::size_t position) const { return state().tasks.at(position); }
    QUuid id(std::size_t position) const { return at(position).id; }
    std::vector<QString> titles() const
    {
        std::vector<QString> result;
        for (const FocusTask& each : state().tasks)
            result.push_back(each.title);
        return result;
    }
    std::int64_t creditedToday() const { return state().focusSeconds.at(pellorin::dayKey(clock.now)); }
};

} // namespace pellorin::test
