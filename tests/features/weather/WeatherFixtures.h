/*
 * Builds the JSON bodies that the tests' local HTTP server returns for forecast and place search
 * requests. The hourly arrays are generated in one loop so that they stay parallel, while the rest
 * is fixed text.
 */
#pragma once

// Crafted answers of the weather services for the feature's tests.

#include <QByteArray>

namespace pellorin::test {

// A forecast answer at UTC+1 whose current temperature is `celsius`, with 48 hours from
// 2026-03-01T00:00 and two days.
inline QByteArray forecastAnswer(double celsius = 21.5)
{
    QByteArray times;
    QByteArray temperatures;
    QByteArray codes;
    QByteArray days;
    for (int hour = 0; hour < 48; ++hour) {
        const char* sep = hour ? "," : "";
        // The times carry no zone; utc_offset_seconds gives it. Hour 25 becomes
        // "2026-03-02T01:00": 25 / 24 moves the day on by one, and 25 % 24 is padded to two
        // digits.
        times += QByteArray(sep) + QByteArray("\"2026-03-0") + QByteArray::number(1 + hour / 24) + "T" +
                 QByteArray::number(hour % 24).rightJustified(2, '0') + ":00\"";
        // Temperatures run from 5 to 16 and start again every 12 hours, every third hour has code
        // 61, and hours 7 to 17 count as day.
        temperatures += QByteArray(sep) + QByteArray::number(5 + hour % 12);
        codes += QByteArray(sep) + (hour % 3 ? "3" : "61");
        days += QByteArray(sep) + (hour % 24 >= 7 && hour % 24 < 18 ? "1" : "0");
    }
    return R"({"latitude": 59.9, "utc_offset_seconds": 3600, "current": {"temperature_2m": )" +
           QByteArray::number(celsius) +
           R"(, "apparent_temperature": 19.5, "weather_code": 2, "is_day": 1, "relative_humidity_2m": 72,
           "wind_speed_10m": 14.2}, "hourly": {"time": [)" +
           times + R"(], "temperature_2m": [)" + temperatures + R"(], "weather_code": [)" + codes +
           R"(], "is_day": [)" + days + R"(]}, "daily": {"time": ["2026-03-01", "2026-03-02", "2026-03-03", "2026-03-04",
           "2026-03-05", "2026-03-06", "2026-03-07"], "weather_code": [2, 61, 3, 0, 71, 95, 45],
           "temperature_2m_max": [27, 12, 14, 18, 3, 22, 15], "temperature_2m_min": [19, 4, 6, 9, -4, 12, 8],
           "precipitation_probability_max": [5, 80, 20, 19, 60, null, 0]}})";
}

// Both places share a name, so only the region and country tell them apart.
inline QByteArray osloAnswer()
{
    return R"({"results": [{"name": "Oslo", "admin1": "Oslo", "country": "Norway", "latitude": 59.91273,
        "longitude": 10.74609}, {"name": "Oslo", "admin1": "North Dakota", "country": "United States",
        "latitude": 48.19, "longitude": -97.13}]})";
}

} // namespace pellorin::test
