/*
 * Works out how near the next drink is, with the current time passed in, so nothing here ticks by
 * itself.
 */
#include "features/hydration/model/HydrationTimer.h"

#include "store/coding/JsonCoding.h"

#include <algorithm>

namespace pellorin {

HydrationTimer HydrationTimer::fromJson(const Json& value)
{
    const Json& object = coding::object(value);
    return HydrationTimer{
        .interval = coding::readDouble(coding::required(object, "interval")),
        .dueDate = coding::readDate(coding::required(object, "dueDate")),
    };
}

Json HydrationTimer::toJson() const
{
    return Json{{"interval", coding::writeDouble(interval)}, {"dueDate", coding::writeDate(dueDate)}};
}

bool HydrationTimer::isDue(Date now) const
{
    return now >= dueDate;
}

double HydrationTimer::remaining(Date now) const
{
    return std::max(dueDate.secondsSince(now), 0.0);
}

double HydrationTimer::fillLevel(Date now) const
{
    // Negated so that a NaN interval also leaves here, before the division.
    if (!(interval > 0))
        return 0;
    // 675 s left of 2700 gives 0.25; the clamp holds later due dates at 1.
    return std::clamp(dueDate.secondsSince(now) / interval, 0.0, 1.0);
}

} // namespace pellorin
