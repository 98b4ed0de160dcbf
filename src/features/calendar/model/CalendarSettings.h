#pragma once

#include "store/coding/Json.h"

#include <QString>

#include <set>

namespace pellorin {

// The persisted calendar options: the calendars whose events the agenda leaves out.
struct CalendarSettings {
    std::set<QString> hiddenCalendarIDs{};

    bool operator==(const CalendarSettings&) const = default;

    // Lenient: a missing, null or malformed "hiddenCalendarIDs" gives the empty set.
    // Only a value that is not an object fails.
    static CalendarSettings fromJson(const Json& value);
    // The ids are written in ascending order of their canonical (NFC) forms.
    Json toJson() const;
};

} // namespace pellorin
