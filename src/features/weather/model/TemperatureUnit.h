#pragma once

#include "store/coding/EnumCoding.h"

#include <cstdint>

class QLocale;

namespace pellorin {

// The unit temperatures are shown in; they are always stored in degrees Celsius.
enum class TemperatureUnit { celsius, fahrenheit };

template <>
struct EnumNames<TemperatureUnit> {
    static constexpr std::array<std::string_view, 2> names{"celsius", "fahrenheit"};
};

// Fahrenheit where the locale measures in the United States system, Celsius elsewhere.
TemperatureUnit localeDefaultTemperatureUnit(const QLocale& locale);

// Whole degrees in `unit`, rounded half away from zero (saturating at the ends of the
// integer range).
std::int64_t degrees(TemperatureUnit unit, double fromCelsius);

} // namespace pellorin
