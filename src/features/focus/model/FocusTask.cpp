/*
 * Turns a focus task into JSON and back. Both readers go through the one decodeTask template, so a
 * task from a Json object and one from FlatObject members follow the same rules. Reading accepts
 * two older keys that toJson does not write, so a task loaded in the old form is saved in the new
 * one.
 */
#include "features/focus/model/FocusTask.h"

#include "store/coding/JsonCoding.h"

#include <algorithm>

namespace pellorin {

namespace {

std::int64_t clampedLength(std::int64_t seconds)
{
    return std::clamp(seconds, FocusTask::minDurationSeconds, FocusTask::maxDurationSeconds);
}

// Over a Json object or a FlatObject (a task read straight from the state file).
template <class Object>
std::optional<std::int64_t> readLength(const Object& object)
{
    // Seconds win when both keys are present; the minutes are then not looked at.
    if (const Json* seconds = coding::member(object, "durationSeconds"))
        return clampedLength(coding::readInt64(*seconds));
    if (const Json* minutes = coding::member(object, "durationMinutes")) {
        // Bound the minutes first so that the product cannot overflow.
        constexpr std::int64_t kMinutesCap = FocusTask::maxDurationSeconds / 60 + 1;
        // The cap is 5999 / 60 + 1 = 100 minutes, which gives 6000 seconds and is then clamped to
        // 5999, so it cuts no length that is in range. Zero or negative minutes end up at the 30
        // second minimum.
        const std::int64_t bounded = std::clamp<std::int64_t>(coding::readInt64(*minutes), 0, kMinutesCap);
        return clampedLength(bounded * 60);
    }
    return std::nullopt;
}

template <class Object>
TaskStatus readStatus(const Object& object)
{
    const auto status = coding::lenient(object, "status", std::optional<TaskStatus>(),
                                        [](const Json& value) { return std::optional(decodeEnum<TaskStatus>(value)); });
    if (status)
        return *status;
    return coding::valueOr(object, "isDone", false, coding::readBool) ? TaskStatus::done : TaskStatus::todo;
}

template <class Object>
FocusTask decodeTask(const Object& object)
{
    FocusTask task;
    task.id = coding::readUuid(coding::required(object, "id"));
    task.title = coding::readString(coding::required(object, "title"));
    task.durationSeconds = readLength(object);
    task.status = readStatus(object);
    task.scheduledDay = coding::optional(object, "scheduledDay", coding::readString);
    task.completedOn = coding::optional(object, "completedOn", coding::readString);
    task.detail = coding::valueOr(object, "detail", QString(), coding::readString);
    return task;
}

} // namespace

FocusTask FocusTask::fromJson(const Json& value)
{
    return decodeTask(coding::object(value));
}

FocusTask FocusTask::fromMembers(const coding::FlatObject& members)
{
    return decodeTask(members);
}

Json FocusTask::toJson() const
{
    Json object = Json::object();
    object["id"] = coding::writeUuid(id);
    object["title"] = coding::writeString(title);
    // An unset length is left out, which readLength reads back as no timer.
    if (durationSeconds)
        object["durationSeconds"] = *durationSeconds;
    object["status"] = encodeEnum(status);
    if (scheduledDay)
        object["scheduledDay"] = coding::writeString(*scheduledDay);
    if (completedOn)
        object["completedOn"] = coding::writeString(*completedOn);
    object["detail"] = coding::writeString(detail);
    return object;
}

} // namespace pellorin
