#pragma once

#include <QString>

#include <cstdint>

namespace pellorin {

// What a weather code looks like: its condition text and the name of the symbol that
// pictures it.
struct WeatherCondition {
    QString text{};
    QString symbol{};

    bool operator==(const WeatherCondition&) const = default;
};

// The condition of a weather interpretation code, by day or by night; codes outside the
// table give "Weather" with "cloud.fill".
WeatherCondition weatherCondition(std::int64_t code, bool isDay);

} // namespace pellorin
