/*
 * Maps a weather code and a day flag to a translated text and a symbol name. weatherCondition
 * picks the row in one switch, and the condition overloads build the value, one choosing between a
 * day and a night symbol, the other serving rows with a single symbol.
 */
#include "features/weather/model/WeatherCondition.h"

#include <QCoreApplication>

namespace pellorin {

namespace {

// The text must be marked with QT_TRANSLATE_NOOP under the same context used here. The macro only
// marks the literal for extraction; the lookup happens in this call, and without a matching entry
// the English text is returned.
WeatherCondition condition(const char* text, const char* daySymbol, const char* nightSymbol, bool isDay)
{
    return {QCoreApplication::translate("WeatherCondition", text), QString::fromLatin1(isDay ? daySymbol : nightSymbol)};
}

WeatherCondition condition(const char* text, const char* symbol)
{
    // With both symbols equal the flag has no effect on the result.
    return condition(text, symbol, symbol, true);
}

} // namespace

WeatherCondition weatherCondition(std::int64_t code, bool isDay)
{
    switch (code) {
    case 0:
        return condition(QT_TRANSLATE_NOOP("WeatherCondition", "Clear"), "sun.max.fill", "moon.stars.fill", isDay);
    case 1:
        // Shares the day symbol with code 0; the text and the night symbol differ.
        return condition(QT_TRANSLATE_NOOP("WeatherCondition", "Mostly clear"), "sun.max.fill", "moon.fill", isDay);
    case 2:
        return condition(QT_TRANSLATE_NOOP("WeatherCondition", "Partly cloudy"), "cloud.sun.fill", "cloud.moon.fill", isDay);
    case 3:
        return condition(QT_TRANSLATE_NOOP("WeatherCondition", "Overcast"), "cloud.fill");
    case 45:
    case 48:
        return condition(QT_TRANSLATE_NOOP("WeatherCondition", "Fog"), "cloud.fog.fill");
    case 51:
    case 53:
    case 55:
        return condition(QT_TRANSLATE_NOOP("WeatherCondition", "Drizzle"), "cloud.drizzle.fill");
    case 56:
    case 57:
        return condition(QT_TRANSLATE_NOOP("WeatherCondition", "Freezing drizzle"), "cloud.sleet.fill");
    case 61:
    case 63:
        return condition(QT_TRANSLATE_NOOP("WeatherCondition", "Rain"), "cloud.rain.fill");
    case 65:
        return condition(QT_TRANSLATE_NOOP("WeatherCondition", "Heavy rain"), "cloud.heavyrain.fill");
    case 66:
    case 67:
        return condition(QT_TRANSLATE_NOOP("WeatherCondition", "Freezing rain"), "cloud.sleet.fill");
    case 71:
    case 73:
    case 75:
    case 77:
        return condition(QT_TRANSLATE_NOOP("WeatherCondition", "Snow"), "cloud.snow.fill");
    case 80:
    case 81:
        return condition(QT_TRANSLATE_NOOP("WeatherCondition", "Showers"), "cloud.sun.rain.fill", "cloud.moon.rain.fill", isDay);
    case 82:
        return condition(QT_TRANSLATE_NOOP("WeatherCondition", "Heavy showers"), "cloud.heavyrain.fill");
    case 85:
    case 86:
        return condition(QT_TRANSLATE_NOOP("WeatherCondition", "Snow showers"), "cloud.snow.fill");
    case 95:
        return condition(QT_TRANSLATE_NOOP("WeatherCondition", "Thunderstorm"), "cloud.bolt.fill");
    case 96:
    case 99:
        return condition(QT_TRANSLATE_NOOP("WeatherCondition", "Thunderstorm, hail"), "cloud.bolt.rain.fill");
    // Also takes negative codes and gaps in the table, such as 4 or 50, so the symbol is never
    // empty.
    default:
        return condition(QT_TRANSLATE_NOOP("WeatherCondition", "Weather"), "cloud.fill");
    }
}

} // namespace pellorin
