#pragma once

#include "store/coding/Date.h"
#include "store/coding/Json.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace pellorin {

// One battery reading: a live one from the monitor or one imported from the power log.
struct BatterySample {
    Date at{};
    std::int64_t percentage = 0; // as read, not clamped
    bool isCharging = false;     // charging, or (imported samples) running on external power

    bool operator==(const BatterySample&) const = default;

    static BatterySample fromJson(const Json& value);
    Json toJson() const;
};

// The battery history of the last 48 hours, oldest sample first.
struct BatteryLog {
    static constexpr double retention = 172'800;    // seconds kept
    static constexpr double minimumSpacing = 300;   // seconds between readings with the same flag

    std::vector<BatterySample> samples{};

    bool operator==(const BatteryLog&) const = default;

    // Decoding is strict: a missing "samples" or any unreadable sample fails the whole log.
    static BatteryLog fromJson(const Json& value);
    Json toJson() const;

    // Adds a live reading unless it repeats the last sample's flag within the minimum
    // spacing; after adding, trims relative to `at`.
    void record(std::int64_t percentage, bool isCharging, Date at);

    // Removes the samples dated before `now` minus the retention.
    void trim(Date now);

    // The log with the imported samples that lie at least the minimum spacing away from
    // every sample already logged, sorted by time and trimmed relative to `now`. An empty
    // import returns the log unchanged.
    BatteryLog normalised(const std::vector<BatterySample>& adding, Date now) const;

    // One column of a chart.
    struct Column {
        std::optional<std::int64_t> percentage{}; // the newest sample's in the column; none when empty
        bool charging = false;                    // some sample in the column was charging

        bool operator==(const Column&) const = default;
    };

    // `count` columns covering the `span` seconds that end at `now`, oldest first. A sample
    // goes to the column its time falls in (one dated after `now` to the last); samples
    // before the span are left out. A count of 0 or less gives no columns.
    std::vector<Column> columns(Date now, int count, double span) const;

    // The time of the newest sample at 100 per cent or more.
    std::optional<Date> lastFullCharge() const;
};

} // namespace pellorin
