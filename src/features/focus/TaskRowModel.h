#pragma once

#include "features/focus/model/FocusTask.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace pellorin {

// What a task row shows, worked out by the list from the task and the store.
struct TaskRowInputs {
    FocusTask task;
    // The focus task while the focus is active.
    bool isCurrent = false;
    // Planned for a day before today and not done.
    bool overdue = false;
    // The countdown "MM:SS", for the current task when it has a length.
    std::optional<QString> remaining;
    bool isRunning = false;
    // The description line is held open for this task.
    bool isDescribing = false;
    // The calendar is picking a day for this task.
    bool isScheduling = false;
    // Today's and tomorrow's day keys, for the day chip.
    QString today;
    QString tomorrow;

    bool operator==(const TaskRowInputs&) const = default;
};

// What a task row asks for; the list connects each to a store operation or to its own state.
struct TaskRowActions {
    std::function<void()> onPick;
    std::function<void()> onToggleDone;
    std::function<void()> onToggleTimer;
    std::function<void()> onStart;
    std::function<void(const QString&)> onDetail;
    std::function<void()> onAddDetail;
    std::function<void()> onCloseDetail;
    std::function<void(std::optional<std::int64_t>)> onSeconds;
    std::function<void()> onSchedule;
    std::function<void()> onClearDay;
    std::function<void()> onDelete;
};

} // namespace pellorin
