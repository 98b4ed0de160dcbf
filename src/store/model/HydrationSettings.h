#pragma once

#include "store/coding/Json.h"

#include <cstdint>

namespace pellorin {

// How often the hydration reminder comes round.
struct HydrationSettings {
    std::int64_t intervalMinutes = 45;

    // `intervalMinutes` is required and must be an integer; no range is enforced here.
    static HydrationSettings fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const HydrationSettings&) const = default;
};

} // namespace pellorin
