/*
 * Builds the pair of service addresses from the user's settings, where a key that is not set keeps
 * the default the struct was just constructed with.
 */
#include "features/weather/WeatherEndpoints.h"

#include "platform/files/SettingsFile.h"

namespace pellorin {

WeatherEndpoints WeatherEndpoints::fromSettings()
{
    WeatherEndpoints endpoints;
    const auto settings = openSettings(userSettingsPath());
    endpoints.forecast = QUrl(settings->value(QStringLiteral("weather/forecastService"), endpoints.forecast).toString());
    endpoints.search = QUrl(settings->value(QStringLiteral("weather/searchService"), endpoints.search).toString());
    return endpoints;
}

} // namespace pellorin
