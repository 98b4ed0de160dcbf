#pragma once

#include <QUrl>

namespace pellorin {

// The base addresses of the forecast and the place-search services. They are settings
// ("weather/forecastService" and "weather/searchService" in Pellorin's QSettings), by default
// the public Open-Meteo hosts; only https, or plain http to a loopback address, is used.
struct WeatherEndpoints {
    QUrl forecast{QStringLiteral("https://api.open-meteo.com")};
    QUrl search{QStringLiteral("https://geocoding-api.open-meteo.com")};

    static WeatherEndpoints fromSettings();
};

} // namespace pellorin
