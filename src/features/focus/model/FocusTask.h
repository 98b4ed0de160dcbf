#pragma once

#include "store/coding/EnumCoding.h"
#include "store/coding/FlatObject.h"
#include "store/coding/Json.h"

#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pellorin {

enum class TaskStatus { todo, doing, done };

template <>
struct EnumNames<TaskStatus> {
    static constexpr std::array<std::string_view, 3> names{"todo", "doing", "done"};
};

// One task of the focus list.
struct FocusTask {
    static constexpr std::int64_t minDurationSeconds = 30;
    static constexpr std::int64_t maxDurationSeconds = 5999;

    QUuid id;
    QString title;
    // The countdown length, within minDurationSeconds...maxDurationSeconds when set;
    // none when the task has no timer.
    std::optional<std::int64_t> durationSeconds;
    TaskStatus status = TaskStatus::todo;
    std::optional<QString> scheduledDay; // day key, "yyyy-MM-dd"
    std::optional<QString> completedOn;  // day key, "yyyy-MM-dd"
    QString detail;

    bool operator==(const FocusTask&) const = default;

    // Also reads the older keys "durationMinutes" and "isDone"; lengths are clamped into range.
    static FocusTask fromJson(const Json& value);
    // The same from the members of a task read straight from the state file.
    static FocusTask fromMembers(const coding::FlatObject& members);
    Json toJson() const;
};

} // namespace pellorin
