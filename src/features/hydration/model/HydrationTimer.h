#pragma once

#include "store/coding/Date.h"
#include "store/coding/Json.h"

namespace pellorin {

// The water reminder's timer: how long one interval is and when the next drink is due.
// The state sets `dueDate` when it makes or rebuilds the timer.
struct HydrationTimer {
    double interval = 2700; // seconds
    Date dueDate{};

    bool operator==(const HydrationTimer&) const = default;

    // Both keys are required.
    static HydrationTimer fromJson(const Json& value);
    Json toJson() const;

    // The reminder is due from `dueDate` on.
    bool isDue(Date now) const;
    // Seconds until `dueDate`, never below 0.
    double remaining(Date now) const;
    // 1 right after a drink, falling linearly to 0 at `dueDate` and staying there; 0 when
    // the interval is not positive.
    double fillLevel(Date now) const;
};

} // namespace pellorin
