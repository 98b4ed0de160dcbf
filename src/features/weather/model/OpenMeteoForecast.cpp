#include "features/weather/model/OpenMeteoForecast.h"

#include "features/weather/model/WeatherRequests.h"
#include "store/coding/JsonCoding.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <cmath>
#include <string>

namespace pellorin {

namespace {

// The ranges a reading can take. A current reading outside its range makes the answer
// unreadable; an hour's or a day's drops its index, as a null does; an optional one is none.
struct Range {
    double low;
    double high;
};
constexpr Range kCelsius{-100, 100};        // the air, felt or measured, anywhere people live and beyond
constexpr Range kKilometresPerHour{0, 500}; // past the strongest gust measured
constexpr Range kPerCent{0, 100};
constexpr Range kWeatherCode{0, 99};        // the WMO's codes of present weather

template <Range range>
double forecastNumber(const Json& value)
{
    const double number = coding::readDouble(value);
    if (!std::isfinite(number) || number < range.low || number > range.high)
        throw DecodingError("a number out of its range");
    return number;
}

template <Range range>
std::int64_t forecastInteger(const Json& value)
{
    const std::int64_t number = coding::readInt64(value);
    if (static_cast<double>(number) < range.low || static_cast<double>(number) > range.high)
        throw DecodingError("a whole number out of its range");
    return number;
}

// A mark (1 is day, anything else night): any whole number.
std::int64_t forecastMark(const Json& value)
{
    return coding::readInt64(value);
}

// Whether `value` is a number outside `range`, one past what a double holds included (what
// is not a number is left to the reader to refuse).
template <Range range>
bool outOfRange(const Json& value)
{
    const bool number = value.is_number() || rawNumberText(value).has_value();
    if (!number)
        return false;
    try {
        const double read = coding::readDouble(value);
        return !std::isfinite(read) || read < range.low || read > range.high;
    } catch (const DecodingError&) {
        return true;
    }
}

// An optional reading: none when absent or out of its range.
template <Range range, class Reader>
auto optionalReading(const Json& object, const char* key, Reader read)
    -> std::optional<decltype(read(std::declval<const Json&>()))>
{
    const Json* found = coding::member(object, key);
    if (!found || outOfRange<range>(*found))
        return std::nullopt;
    return read(*found);
}

template <class Reader>
auto nullableArray(const Json& value, Reader read)
{
    return coding::readArray(value, [&](const Json& element) {
        return element.is_null() ? std::nullopt : std::optional(read(element));
    });
}

// An array of readings whose nulls and out-of-range figures are none.
template <Range range, class Reader>
auto readingArray(const Json& value, Reader read)
{
    return coding::readArray(value, [&](const Json& element) {
        return element.is_null() || outOfRange<range>(element) ? std::nullopt : std::optional(read(element));
    });
}

std::vector<QString> timeArray(const Json& value)
{
    return coding::readArray(value, coding::readString);
}

OpenMeteoForecast::Current readCurrent(const Json& value)
{
    const Json& object = coding::object(value);
    return OpenMeteoForecast::Current{
        .temperature = forecastNumber<kCelsius>(coding::required(object, "temperature_2m")),
        .apparentTemperature = forecastNumber<kCelsius>(coding::required(object, "apparent_temperature")),
        .weatherCode = forecastInteger<kWeatherCode>(coding::required(object, "weather_code")),
        .isDay = forecastMark(coding::required(object, "is_day")),
        .relativeHumidity = optionalReading<kPerCent>(object, "relative_humidity_2m", forecastInteger<kPerCent>),
        .windSpeed = optionalReading<kKilometresPerHour>(object, "wind_speed_10m", forecastNumber<kKilometresPerHour>),
    };
}

OpenMeteoForecast::Hourly readHourly(const Json& value)
{
    const Json& object = coding::object(value);
    return OpenMeteoForecast::Hourly{
        .time = timeArray(coding::required(object, "time")),
        .temperature = readingArray<kCelsius>(coding::required(object, "temperature_2m"), forecastNumber<kCelsius>),
        .weatherCode = readingArray<kWeatherCode>(coding::required(object, "weather_code"), forecastInteger<kWeatherCode>),
        .isDay = nullableArray(coding::required(object, "is_day"), forecastMark),
    };
}

OpenMeteoForecast::Daily readDaily(const Json& value)
{
    const Json& object = coding::object(value);
    return OpenMeteoForecast::Daily{
        .time = timeArray(coding::required(object, "time")),
        .weatherCode = readingArray<kWeatherCode>(coding::required(object, "weather_code"), forecastInteger<kWeatherCode>),
        .temperatureMax = readingArray<kCelsius>(coding::required(object, "temperature_2m_max"), forecastNumber<kCelsius>),
        .temperatureMin = readingArray<kCelsius>(coding::required(object, "temperature_2m_min"), forecastNumber<kCelsius>),
        .precipitationProbabilityMax = coding::optional(
            object, "precipitation_probability_max",
            [](const Json& array) { return readingArray<kPerCent>(array, forecastInteger<kPerCent>); }),
    };
}

// The element at `index`, none when the array is shorter or holds null there.
template <class T>
std::optional<T> at(const std::vector<std::optional<T>>& values, std::size_t index)
{
    return index < values.size() ? values[index] : std::nullopt;
}

// The fixed-offset zone `utcOffset` seconds east of UTC; the computer's zone when no zone can
// be made from it.
QTimeZone placeZone(std::int64_t utcOffset)
{
    if (utcOffset < QTimeZone::MinUtcOffsetSecs || utcOffset > QTimeZone::MaxUtcOffsetSecs)
        return QTimeZone::systemTimeZone();
    const QTimeZone zone(static_cast<int>(utcOffset));
    return zone.isValid() ? zone : QTimeZone::systemTimeZone();
}

// "yyyy-MM-ddTHH:mm" or, without a time, "yyyy-MM-dd", at the place.
std::optional<Date> localInstant(const QString& text, bool withTime, const QTimeZone& zone)
{
    const qsizetype length = withTime ? 16 : 10;
    if (text.size() != length || (withTime && text.at(10) != QLatin1Char('T')))
        return std::nullopt;
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = withTime ? QTime::fromString(text.mid(11), QStringLiteral("HH:mm")) : QTime(0, 0);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime instant(date, time, zone);
    if (!instant.isValid())
        return std::nullopt;
    return Date::fromQDateTime(instant);
}

} // namespace

OpenMeteoForecast OpenMeteoForecast::fromJson(const Json& value)
{
    const Json& object = coding::object(value);
    return OpenMeteoForecast{
        .utcOffsetSeconds = coding::readInt64(coding::required(object, "utc_offset_seconds")),
        .current = readCurrent(coding::required(object, "current")),
        .hourly = readHourly(coding::required(object, "hourly")),
        .daily = readDaily(coding::required(object, "daily")),
    };
}

OpenMeteoForecast OpenMeteoForecast::decode(const QByteArray& body)
{
    return fromJson(parseJson(std::string_view(body.constData(), static_cast<std::size_t>(body.size()))));
}

WeatherReport makeWeatherReport(const WeatherPlace& place, Date fetched, const OpenMeteoForecast& forecast)
{
    const QTimeZone zone = placeZone(forecast.utcOffsetSeconds);
    WeatherReport report{
        .place = place,
        .fetched = fetched,
        .utcOffset = forecast.utcOffsetSeconds,
        .now =
            WeatherReport::Now{
                .celsius = forecast.current.temperature,
                .feelsLikeCelsius = forecast.current.apparentTemperature,
                .code = forecast.current.weatherCode,
                .isDay = forecast.current.isDay == 1,
                .humidity = forecast.current.relativeHumidity,
                .wind = forecast.current.windSpeed,
            },
    };

    // Only the days asked for are kept, however many the answer holds.
    constexpr std::size_t keptHours = std::size_t{kForecastDays} * 24;
    constexpr std::size_t keptDays = kForecastDays;
    const OpenMeteoForecast::Hourly& hourly = forecast.hourly;
    for (std::size_t i = 0; i < hourly.time.size() && report.hours.size() < keptHours; ++i) {
        const auto time = localInstant(hourly.time[i], true, zone);
        const auto celsius = at(hourly.temperature, i);
        const auto code = at(hourly.weatherCode, i);
        if (!time || !celsius || !code)
            continue;
        // A missing day-or-night mark counts as day.
        const auto isDay = at(hourly.isDay, i);
        report.hours.push_back({.time = *time, .celsius = *celsius, .code = *code, .isDay = !isDay || *isDay == 1});
    }

    const OpenMeteoForecast::Daily& daily = forecast.daily;
    for (std::size_t i = 0; i < daily.time.size() && report.days.size() < keptDays; ++i) {
        const auto date = localInstant(daily.time[i], false, zone);
        const auto low = at(daily.temperatureMin, i);
        const auto high = at(daily.temperatureMax, i);
        const auto code = at(daily.weatherCode, i);
        if (!date || !low || !high || !code)
            continue;
        std::optional<std::int64_t> rainChance;
        if (daily.precipitationProbabilityMax)
            rainChance = at(*daily.precipitationProbabilityMax, i);
        report.days.push_back(
            {.date = *date, .lowCelsius = *low, .highCelsius = *high, .code = *code, .rainChance = rainChance});
    }
    return report;
}

} // namespace pellorin
