#pragma once

#include "features/weather/model/TemperatureUnit.h"
#include "features/weather/model/WeatherPlace.h"
#include "store/coding/Date.h"
#include "store/coding/Json.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace pellorin {

// The last fetched forecast. Temperatures are degrees Celsius; every field is required in
// JSON except `humidity`, `wind` and `rainChance`, which are written only when present.
struct WeatherReport {
    // Current conditions.
    struct Now {
        double celsius = 0;
        double feelsLikeCelsius = 0;
        std::int64_t code = 0; // weather interpretation code
        bool isDay = true;
        std::optional<std::int64_t> humidity{}; // relative, per cent
        std::optional<double> wind{};             // km/h

        bool operator==(const Now&) const = default;

        static Now fromJson(const Json& value);
        Json toJson() const;

        // "Feels like 18° · Humidity 72% · Wind 14 km/h", the parts present.
        QString detailLine(TemperatureUnit unit) const;
    };

    // One forecast hour.
    struct Hour {
        Date time{}; // start of the hour
        double celsius = 0;
        std::int64_t code = 0;
        bool isDay = true;

        bool operator==(const Hour&) const = default;

        static Hour fromJson(const Json& value);
        Json toJson() const;
    };

    // One forecast day.
    struct Day {
        Date date{}; // start of the day at the place
        double lowCelsius = 0;
        double highCelsius = 0;
        std::int64_t code = 0;
        std::optional<std::int64_t> rainChance{}; // highest chance of precipitation, per cent

        bool operator==(const Day&) const = default;

        static Day fromJson(const Json& value);
        Json toJson() const;
    };

    WeatherPlace place{};
    Date fetched{};
    std::int64_t utcOffset = 0; // seconds east of UTC of the place's time zone
    Now now{};
    std::vector<Hour> hours{}; // in the order the service sent them
    std::vector<Day> days{};

    bool operator==(const WeatherReport&) const = default;

    static WeatherReport fromJson(const Json& value);
    Json toJson() const;

    // Up to `count` hours starting with the one that began most recently at `from` (the
    // first hour when all lie later).
    std::vector<Hour> hoursFrom(Date from, std::int64_t count) const;

    // The day whose date falls on the same calendar day as `on` at the place; the first
    // day when none does; none without days.
    std::optional<Day> day(Date on) const;

    // The lowest low and the highest high over all days; none without days.
    std::optional<std::pair<double, double>> weekRange() const;
};

// The age of a report: "Updated just now", "Updated 5 min ago", "Updated 2 h ago".
QString updatedText(Date fetched, Date now);

} // namespace pellorin
