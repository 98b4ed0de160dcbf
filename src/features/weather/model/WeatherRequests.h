#pragma once

#include "features/weather/model/WeatherPlace.h"

#include <QLocale>
#include <QString>
#include <QUrl>

namespace pellorin {

// The two requests of the weather feature, built on the base address of each service
// ("https://api.open-meteo.com", "https://geocoding-api.open-meteo.com"; a test's local
// server in tests).

// What the requests ask for: the days of forecast, and the places a search lists at most.
inline constexpr int kForecastDays = 7;
inline constexpr int kSearchResultCount = 6;

// A coordinate as the shortest fixed decimal that reads back as the same double, with at
// least one digit after the point: 52.52, -33.8688, 10.0, 0.0.
QString coordinateText(double degrees);

// "/v1/forecast" with the place's coordinates and the fixed items, commas unencoded.
QUrl forecastUrl(const QUrl& base, const WeatherPlace& place);

// "/v1/search" for `name` (already trimmed), sent as one encoded value so that "&", "#",
// "+" and "=" stay part of it, at most six results in `language`.
QUrl searchUrl(const QUrl& base, const QString& name, const QString& language);

// The locale's two-letter language code, or "en" when it has none.
QString searchLanguage(const QLocale& locale);

// Whether requests may go to `base`: https, or plain http to a loopback address.
bool isAllowedServiceBase(const QUrl& base);

} // namespace pellorin
