#include "features/weather/WeatherEndpoints.h"

#include <QSettings>

namespace pellorin {

WeatherEndpoints WeatherEndpoints::fromSettings()
{
    WeatherEndpoints endpoints;
    const QSettings settings(QStringLiteral("Pellorin"), QStringLiteral("Pellorin"));
    endpoints.forecast = QUrl(settings.value(QStringLiteral("weather/forecastService"), endpoints.forecast).toString());
    endpoints.search = QUrl(settings.value(QStringLiteral("weather/searchService"), endpoints.search).toString());
    return endpoints;
}

} // namespace pellorin
