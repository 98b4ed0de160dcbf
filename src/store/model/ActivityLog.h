#pragma once

#include "store/coding/Json.h"

#include <QString>

#include <cstdint>
#include <map>

namespace pellorin {

// Tasks finished per day, keyed by day key.
struct ActivityLog {
    std::map<QString, std::int64_t> tasksCompleted;

    // Adds `delta` to the day's count; a count below 1 removes the day.
    void adjustTasksCompleted(const QString& day, std::int64_t delta);
    // Keeps the days whose key is equal to or sorts after `cutoff`.
    void prune(const QString& cutoff);

    static ActivityLog fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const ActivityLog&) const = default;
};

// Drops the entries of a per-day map whose key sorts before `cutoff` (plain string order).
template <class Value>
void pruneDays(std::map<QString, Value>& days, const QString& cutoff)
{
    days.erase(days.begin(), days.lower_bound(cutoff));
}

} // namespace pellorin
