/*
 * Keeps counts per day in a map where an absent day stands for zero, so adjusting a day down to
 * zero erases its entry instead of storing it.
 */
#include "store/model/ActivityLog.h"

#include "store/coding/JsonCoding.h"

#include <limits>

namespace pellorin {

void ActivityLog::adjustTasksCompleted(const QString& day, std::int64_t delta)
{
    const auto found = tasksCompleted.find(day);
    const std::int64_t current = found == tasksCompleted.end() ? 0 : found->second;
    std::int64_t count = 0;
    // A sum overflows only when both operands have the same sign, so the sign of `delta` alone
    // tells which limit to hold at; a count pushed to the lower limit is then removed below.
    if (__builtin_add_overflow(current, delta, &count))
        count = delta > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    if (count < 1) {
        if (found != tasksCompleted.end())
            tasksCompleted.erase(found);
        return;
    }
    tasksCompleted[day] = count;
}

void ActivityLog::prune(const QString& cutoff)
{
    pruneDays(tasksCompleted, cutoff);
}

ActivityLog ActivityLog::fromJson(const Json& value)
{
    coding::object(value);
    return ActivityLog{coding::readCounts(coding::required(value, "tasksCompleted"))};
}

Json ActivityLog::toJson() const
{
    Json result = Json::object();
    result["tasksCompleted"] = coding::writeCounts(tasksCompleted);
    return result;
}

} // namespace pellorin
