#pragma once

#include "features/weather/model/WeatherPlace.h"
#include "features/weather/model/WeatherReport.h"
#include "store/coding/Date.h"
#include "store/coding/Json.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace pellorin {

// The forecast service's answer, as far as it is read: keys exactly as the service writes
// them, anything else ignored. A required key that is missing, a value of the wrong type, a
// number that is not finite, or an integer with a fraction or beyond 64 bits makes the whole
// answer fail to decode (DecodingError).
struct OpenMeteoForecast {
    struct Current {
        double temperature = 0;         // "temperature_2m", °C
        double apparentTemperature = 0; // "apparent_temperature", °C
        std::int64_t weatherCode = 0;   // "weather_code"
        std::int64_t isDay = 1;         // "is_day": 1 by day, 0 by night
        std::optional<std::int64_t> relativeHumidity{}; // "relative_humidity_2m", per cent
        std::optional<double> windSpeed{};              // "wind_speed_10m", km/h
    };

    // Parallel arrays, indexed alike but not necessarily of one length; a null element is a
    // missing value.
    struct Hourly {
        std::vector<QString> time{}; // local "yyyy-MM-ddTHH:mm"
        std::vector<std::optional<double>> temperature{};
        std::vector<std::optional<std::int64_t>> weatherCode{};
        std::vector<std::optional<std::int64_t>> isDay{};
    };

    struct Daily {
        std::vector<QString> time{}; // local "yyyy-MM-dd"
        std::vector<std::optional<std::int64_t>> weatherCode{};
        std::vector<std::optional<double>> temperatureMax{};
        std::vector<std::optional<double>> temperatureMin{};
        // The whole key may be missing or null.
        std::optional<std::vector<std::optional<std::int64_t>>> precipitationProbabilityMax{};
    };

    std::int64_t utcOffsetSeconds = 0;
    Current current{};
    Hourly hourly{};
    Daily daily{};

    static OpenMeteoForecast fromJson(const Json& value);
    // Parses and decodes an answer's body.
    static OpenMeteoForecast decode(const QByteArray& body);
};

// The report of a decoded answer for `place`, received at `fetched`. Local times are read in
// the place's fixed-offset zone (the computer's zone when no such zone can be made); an hour
// or a day missing a value, or whose time does not read, is left out. Only the first seven
// days and 168 hours are kept. Never fails.
WeatherReport makeWeatherReport(const WeatherPlace& place, Date fetched, const OpenMeteoForecast& forecast);

} // namespace pellorin
