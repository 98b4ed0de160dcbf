/*
 * Stores a forecast as JSON and answers questions about it: the line of current details, the hours
 * from a moment on, a calendar day, the temperature span and the age text. The report reads and
 * writes its parts through their own fromJson and toJson, so the keys in each pair must stay
 * matched. The queries return copies and leave the report unchanged. hoursFrom counts on hours in
 * ascending time, while weekRange works in any order.
 */
#include "features/weather/model/WeatherReport.h"

#include "store/coding/WholeNumber.h"
#include "store/coding/JsonCoding.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Without a translation the source text itself comes back; either way its %1 marker is still there
// for the caller to fill.
QString weatherText(const char* text)
{
    return QCoreApplication::translate("WeatherReport", text);
}

constexpr double kKilometresPerMile = 1.609344;

} // namespace

WeatherReport::Now WeatherReport::Now::fromJson(const Json& value)
{
    const Json& object = coding::object(value);
    return Now{
        .celsius = coding::readDouble(coding::required(object, "celsius")),
        .feelsLikeCelsius = coding::readDouble(coding::required(object, "feelsLikeCelsius")),
        .code = coding::readInt64(coding::required(object, "code")),
        .isDay = coding::readBool(coding::required(object, "isDay")),
        .humidity = coding::optional(object, "humidity", coding::readInt64),
        .wind = coding::optional(object, "wind", coding::readDouble),
    };
}

Json WeatherReport::Now::toJson() const
{
    Json json = Json::object();
    json["celsius"] = coding::writeDouble(celsius);
    json["feelsLikeCelsius"] = coding::writeDouble(feelsLikeCelsius);
    json["code"] = code;
    json["isDay"] = isDay;
    if (humidity)
        json["humidity"] = *humidity;
    if (wind)
        json["wind"] = coding::writeDouble(*wind);
    return json;
}

QString WeatherReport::Now::detailLine(TemperatureUnit unit) const
{
    QStringList parts;
    parts << weatherText("Feels like %1°").arg(degrees(unit, feelsLikeCelsius));
    // Only the marker %1 is replaced and the last per cent sign stays as text, so 72 gives
    // "Humidity 72%".
    if (humidity)
        parts << weatherText("Humidity %1%").arg(*humidity);
    if (wind) {
        // The wind's unit follows the temperature unit. The stored value is km/h, so 14 / 1.609344
        // = 8.7 is shown as 9 mph.
        if (unit == TemperatureUnit::fahrenheit)
            parts << weatherText("Wind %1 mph").arg(roundedWhole(*wind / kKilometresPerMile));
        else
            parts << weatherText("Wind %1 km/h").arg(roundedWhole(*wind));
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

WeatherReport::Hour WeatherReport::Hour::fromJson(const Json& value)
{
    const Json& object = coding::object(value);
    return Hour{
        .time = coding::readDate(coding::required(object, "time")),
        .celsius = coding::readDouble(coding::required(object, "celsius")),
        .code = coding::readInt64(coding::required(object, "code")),
        .isDay = coding::readBool(coding::required(object, "isDay")),
    };
}

Json WeatherReport::Hour::toJson() const
{
    return Json{
        {"time", coding::writeDate(time)},
        {"celsius", coding::writeDouble(celsius)},
        {"code", code},
        {"isDay", isDay},
    };
}

WeatherReport::Day WeatherReport::Day::fromJson(const Json& value)
{
    const Json& object = coding::object(value);
    return Day{
        .date = coding::readDate(coding::required(object, "date")),
        .lowCelsius = coding::readDouble(coding::required(object, "lowCelsius")),
        .highCelsius = coding::readDouble(coding::required(object, "highCelsius")),
        .code = coding::readInt64(coding::required(object, "code")),
        .rainChance = coding::optional(object, "rainChance", coding::readInt64),
    };
}

Json WeatherReport::Day::toJson() const
{
    // Starts from an empty object so that the key of an absent rainChance can be left out.
    Json json = Json::object();
    json["date"] = coding::writeDate(date);
    json["lowCelsius"] = coding::writeDouble(lowCelsius);
    json["highCelsius"] = coding::writeDouble(highCelsius);
    json["code"] = code;
    if (rainChance)
        json["rainChance"] = *rainChance;
    return json;
}

WeatherReport WeatherReport::fromJson(const Json& value)
{
    const Json& object = coding::object(value);
    return WeatherReport{
        .place = WeatherPlace::fromJson(coding::required(object, "place")),
        .fetched = coding::readDate(coding::required(object, "fetched")),
        .utcOffset = coding::readInt64(coding::required(object, "utcOffset")),
        .now = Now::fromJson(coding::required(object, "now")),
        .hours = coding::readArray(coding::required(object, "hours"), Hour::fromJson),
        .days = coding::readArray(coding::required(object, "days"), Day::fromJson),
    };
}

Json WeatherReport::toJson() const
{
    return Json{
        {"place", place.toJson()},
        {"fetched", coding::writeDate(fetched)},
        {"utcOffset", utcOffset},
        {"now", now.toJson()},
        {"hours", coding::writeArray(hours, [](const Hour& hour) { return hour.toJson(); })},
        {"days", coding::writeArray(days, [](const Day& day) { return day.toJson(); })},
    };
}

// Searches from the back, so with ascending hours the latest one begun is met first. For hours at
// 10:00, 11:00 and 12:00, a `from` of 11:30 and a count of 5, it starts at 11:00 and returns two
// hours.
std::vector<WeatherReport::Hour> WeatherReport::hoursFrom(Date from, std::int64_t count) const
{
    // The newest hour that has begun by `from`; the first hour when none has.
    const auto begun = std::find_if(hours.rbegin(), hours.rend(), [from](const Hour& hour) { return hour.time <= from; });
    // base() points one past the element found, so prev steps back onto it. When no hour has
    // begun, or there are none at all, base() is begin() and stepping back would be invalid, hence
    // the separate case.
    const auto start = begun == hours.rend() ? hours.begin() : std::prev(begun.base());
    const auto available = std::distance(start, hours.end());
    // Keeps start + taken inside the vector: a negative count gives an empty list, one too large
    // gives what is left.
    const auto taken = std::clamp<std::int64_t>(count, 0, available);
    return {start, start + taken};
}

std::optional<WeatherReport::Day> WeatherReport::day(Date on) const
{
    if (days.empty())
        return std::nullopt;
    QTimeZone zone;
    // The range is tested before the cast, which could otherwise narrow a large 64-bit value to a
    // plausible int. Outside it the zone stays default-constructed, which is invalid, and the
    // system zone is used instead.
    if (utcOffset >= QTimeZone::MinUtcOffsetSecs && utcOffset <= QTimeZone::MaxUtcOffsetSecs)
        zone = QTimeZone(static_cast<int>(utcOffset));
    if (!zone.isValid())
        zone = QTimeZone::systemTimeZone();

    // Both moments are turned into dates in the same zone before they are compared. With an offset
    // of 7200, 22:30 UTC on 3 May is already 4 May at the place.
    const QDate wanted = on.toQDateTime().toTimeZone(zone).date();
    const auto found = std::find_if(days.begin(), days.end(),
                                    [&](const Day& day) { return day.date.toQDateTime().toTimeZone(zone).date() == wanted; });
    return found == days.end() ? days.front() : *found;
}

std::optional<std::pair<double, double>> WeatherReport::weekRange() const
{
    if (days.empty())
        return std::nullopt;
    // Starts from the first day and not from zeros, which would stretch a span of 5 to 12 down to
    // 0.
    std::pair<double, double> range{days.front().lowCelsius, days.front().highCelsius};
    for (const Day& day : days) {
        range.first = std::min(range.first, day.lowCelsius);
        range.second = std::max(range.second, day.highCelsius);
    }
    return range;
}

QString updatedText(Date fetched, Date now)
{
    // Counts whole minutes elapsed: 119 seconds give 1. A `fetched` later than `now` gives a
    // negative number and so "Updated just now".
    const double minutes = std::trunc(now.secondsSince(fetched) / 60);
    if (minutes < 1)
        return weatherText("Updated just now");
    if (minutes < 60)
        return weatherText("Updated %1 min ago").arg(roundedWhole(minutes));
    // Hours are cut off too, so 119 minutes read as 1 h; there is no larger unit, and two days
    // read as 48 h.
    return weatherText("Updated %1 h ago").arg(roundedWhole(std::trunc(minutes / 60)));
}

} // namespace pellorin
