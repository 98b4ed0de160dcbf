/*
 * Picks a default temperature unit from a locale and converts Celsius values to whole degrees.
 */
#include "features/weather/model/TemperatureUnit.h"

#include "store/coding/WholeNumber.h"

#include <QLocale>

namespace pellorin {

TemperatureUnit localeDefaultTemperatureUnit(const QLocale& locale)
{
    return locale.measurementSystem() == QLocale::ImperialUSSystem ? TemperatureUnit::fahrenheit : TemperatureUnit::celsius;
}

std::int64_t degrees(TemperatureUnit unit, double fromCelsius)
{
    switch (unit) {
    case TemperatureUnit::celsius:
        return roundedWhole(fromCelsius);
    case TemperatureUnit::fahrenheit:
        // Rounds only after converting: 21.5 gives 70.7, so 71; rounding to 22 first would give
        // 72.
        return roundedWhole(fromCelsius * 9 / 5 + 32);
    }
    return 0;
}

} // namespace pellorin
