/*
 * Checks the way from a place to a request address and from the service's JSON back to the app's
 * own types. Forecast bodies are spliced together from text, so that a test can put in numbers no
 * C++ type would hold, then pass through OpenMeteoForecast::decode() and makeWeatherReport(). The
 * tests separate two outcomes: a fault in the structure or in the current conditions throws
 * DecodingError, while a missing or impossible value in an hour or day costs that entry alone.
 * Place searches are decoded in the same way but have no such partial result.
 */
#include "features/weather/model/OpenMeteoForecast.h"
#include "features/weather/model/OpenMeteoPlaces.h"
#include "features/weather/model/TemperatureUnit.h"
#include "features/weather/model/WeatherRequests.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace pellorin;

namespace {

// Dereferences without a check, so the text must be a valid ISO time.
Date utc(const char* iso)
{
    return *Date::fromIsoText(iso);
}

// A forecast answer with the given hourly and daily members, the rest complete.
QByteArray forecastBody(const std::string& hourly, const std::string& daily, const std::string& offset = "3600")
{
    // The offset goes in as raw text, which lets a caller write any JSON number, even one that no
    // time zone accepts.
    return QByteArray::fromStdString(R"({"latitude": 52.52, "utc_offset_seconds": )" + offset + R"(,
        "current": {"temperature_2m": 21.5, "apparent_temperature": 20.1, "weather_code": 3, "is_day": 1,
                    "relative_humidity_2m": 72, "wind_speed_10m": 14.2},
        "hourly": )" + hourly + R"(, "daily": )" + daily + "}");
}

// The times carry no zone; they are local to the place and get their meaning from the offset in
// the same answer.
const std::string kHourly =
    R"({"time": ["2026-03-01T00:00", "2026-03-01T01:00"], "temperature_2m": [1.5, 2], "weather_code": [0, 61], "is_day": [0, 1]})";
const std::string kDaily =
    R"({"time": ["2026-03-01", "2026-03-02"], "weather_code": [3, 61], "temperature_2m_max": [9.5, 8],
        "temperature_2m_min": [-1, 2.5], "precipitation_probability_max": [10, 80]})";

const WeatherPlace kBerlin{.name = "Berlin", .country = "Germany", .latitude = 52.52, .longitude = 13.41};

// Decodes and converts in one go, with a fixed fetch time. A DecodingError from either step
// reaches the caller.
WeatherReport reportOf(const QByteArray& body)
{
    return makeWeatherReport(kBerlin, utc("2026-03-01T12:00:00Z"), OpenMeteoForecast::decode(body));
}

} // namespace

TEST(OpenMeteoRequests, ForecastUrlIsExact)
{
    // Coordinates are written as plain decimals: whole numbers get ".0", negative zero loses its
    // sign, and 0.00001 does not turn into an exponent.
    const struct {
        double latitude;
        double longitude;
        const char* expected;
    } cases[] = {
        {52.52, 13.41, "latitude=52.52&longitude=13.41"},
        {-33.8688, 151.2093, "latitude=-33.8688&longitude=151.2093"},
        {10, 0, "latitude=10.0&longitude=0.0"},
        {0.0, -0.0, "latitude=0.0&longitude=0.0"},
        {0.00001, -179.999999, "latitude=0.00001&longitude=-179.999999"},
    };
    for (const auto& c : cases) {
        const WeatherPlace place{.name = "X", .latitude = c.latitude, .longitude = c.longitude};
        // Compares the whole address, so the order of the fields and the unescaped commas between
        // them are fixed too.
        EXPECT_EQ(forecastUrl(QUrl("https://api.open-meteo.com"), place).toString(QUrl::FullyEncoded),
                  QString("https://api.open-meteo.com/v1/forecast?") + c.expected +
                      "&current=temperature_2m,apparent_temperature,weather_code,is_day,relative_humidity_2m,"
                      "wind_speed_10m&hourly=temperature_2m,weather_code,is_day&daily=weather_code,"
                      "temperature_2m_max,temperature_2m_min,precipitation_probability_max&timezone=auto&"
                      "forecast_days=7");
    }
    // A base with a port and a trailing slash, as the tests' server gives.
    EXPECT_TRUE(forecastUrl(QUrl("http://127.0.0.1:8080/"), kBerlin)
                    .toString(QUrl::FullyEncoded)
                    .startsWith("http://127.0.0.1:8080/v1/forecast?latitude=52.52&"));
}

TEST(OpenMeteoRequests, SearchUrlKeepsTheNameOneValue)
{
    // In the second case &, =, # and + would each end or change the value if left as they are.
    // Escaped, "A&b=c#d+e" stays one name. A space becomes %20, not a plus sign.
    const struct {
        QString name;
        QString language;
        const char* expected;
    } cases[] = {
        {"Oslo", "en", "name=Oslo&count=6&language=en&format=json"},
        {"A&b=c#d+e", "de", "name=A%26b%3Dc%23d%2Be&count=6&language=de&format=json"},
        {"São Paulo", "pt", "name=S%C3%A3o%20Paulo&count=6&language=pt&format=json"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(searchUrl(QUrl("https://geocoding-api.open-meteo.com"), c.name, c.language).toString(QUrl::FullyEncoded),
                  QString("https://geocoding-api.open-meteo.com/v1/search?") + c.expected);

    // Only the language of the locale counts, not its country, and the C locale, which names no
    // language, gives English.
    EXPECT_EQ(searchLanguage(QLocale(QLocale::German, QLocale::Austria)), "de");
    EXPECT_EQ(searchLanguage(QLocale(QLocale::Portuguese, QLocale::Brazil)), "pt");
    EXPECT_EQ(searchLanguage(QLocale::c()), "en");
}

TEST(OpenMeteoRequests, OnlySecureOrLoopbackServices)
{
    EXPECT_TRUE(isAllowedServiceBase(QUrl("https://api.open-meteo.com")));
    EXPECT_TRUE(isAllowedServiceBase(QUrl("http://127.0.0.1:4000")));
    EXPECT_TRUE(isAllowedServiceBase(QUrl("http://[::1]:4000")));
    EXPECT_FALSE(isAllowedServiceBase(QUrl("http://api.open-meteo.com")));
    // The host merely begins with the loopback address, so a comparison of the beginning alone
    // would let it through.
    EXPECT_FALSE(isAllowedServiceBase(QUrl("http://127.0.0.1.example.com")));
    // A loopback host is not enough; the scheme has to fit as well.
    EXPECT_FALSE(isAllowedServiceBase(QUrl("ftp://127.0.0.1")));
    EXPECT_FALSE(isAllowedServiceBase(QUrl("not a url")));
}

TEST(OpenMeteoForecastConversion, CompleteAnswer)
{
    const WeatherReport report = reportOf(forecastBody(kHourly, kDaily));
    EXPECT_EQ(report.place, kBerlin);
    EXPECT_EQ(report.fetched, utc("2026-03-01T12:00:00Z"));
    EXPECT_EQ(report.utcOffset, 3600);
    EXPECT_EQ(report.now, (WeatherReport::Now{.celsius = 21.5, .feelsLikeCelsius = 20.1, .code = 3, .isDay = true,
                                              .humidity = 72, .wind = 14.2}));
    ASSERT_EQ(report.hours.size(), 2u);
    // Midnight local time at an offset of 3600 seconds is 23:00 UTC on the day before.
    EXPECT_EQ(report.hours[0], (WeatherReport::Hour{.time = utc("2026-02-28T23:00:00Z"), .celsius = 1.5, .code = 0,
                                                    .isDay = false}));
    EXPECT_EQ(report.hours[1].time, utc("2026-03-01T00:00:00Z"));
    ASSERT_EQ(report.days.size(), 2u);
    // A day is dated by its local midnight, in UTC, and takes its low from the minimum list and
    // its high from the maximum list.
    EXPECT_EQ(report.days[0], (WeatherReport::Day{.date = utc("2026-02-28T23:00:00Z"), .lowCelsius = -1,
                                                  .highCelsius = 9.5, .code = 3, .rainChance = 10}));
    EXPECT_EQ(report.days[1].rainChance, 80);
}

// The answer holds parallel lists, and entry n is built from item n of each. A missing time,
// temperature or code drops that entry without shifting the others, whereas a missing day mark or
// rain chance has a substitute.
TEST(OpenMeteoForecastConversion, MissingValuesDropTheirIndexOnly)
{
    // In "null code and unreadable time", entry 0 has no code, entry 1 has a space in place of the
    // T and entry 3 names month 13, so only entry 2 is left. In the null minimum case the middle
    // one of three days goes, and the two that stay have no rain chance.
    const struct {
        const char* what;
        std::string hourly;
        std::string daily;
        std::vector<bool> hourIsDay;      // the hours kept, by their day mark
        std::vector<std::optional<std::int64_t>> rain; // the days kept, by their rain chance
    } cases[] = {
        {"shorter temperatures than times",
         R"({"time": ["2026-03-01T00:00", "2026-03-01T01:00", "2026-03-01T02:00"], "temperature_2m": [1],
             "weather_code": [0, 0, 0], "is_day": [0, 0, 0]})",
         kDaily, {false}, {10, 80}},
        {"null and absent day marks are day, 2 is night",
         R"({"time": ["2026-03-01T00:00", "2026-03-01T01:00", "2026-03-01T02:00"], "temperature_2m": [1, 2, 3],
             "weather_code": [0, 0, 0], "is_day": [null, 2]})",
         kDaily, {true, false, true}, {10, 80}},
        {"null code and unreadable time",
         R"({"time": ["2026-03-01T00:00", "2026-03-01 01:00", "2026-03-01T02:00", "2026-13-01T00:00"],
             "temperature_2m": [1, 2, 3, 4], "weather_code": [null, 0, 0, 0], "is_day": [1, 1, 1, 1]})",
         kDaily, {true}, {10, 80}},
        {"no rain key", kHourly,
         R"({"time": ["2026-03-01", "2026-03-02"], "weather_code": [3, 61], "temperature_2m_max": [9.5, 8],
             "temperature_2m_min": [-1, 2.5]})",
         {false, true}, {std::nullopt, std::nullopt}},
        {"null rain key and a null minimum", kHourly,
         R"({"time": ["2026-03-01", "2026-03-02", "2026-03-03"], "weather_code": [3, 61, 1],
             "temperature_2m_max": [9.5, 8, 7], "temperature_2m_min": [-1, null, 2], "precipitation_probability_max": null})",
         {false, true}, {std::nullopt, std::nullopt}},
        {"a null rain chance", kHourly,
         R"({"time": ["2026-03-01", "2026-03-02", "2026-03-03", "2026-03-04"], "weather_code": [3, 61, 1, 1],
             "temperature_2m_max": [9.5, 8, 7, 6], "temperature_2m_min": [-1, 2, 2, 2],
             "precipitation_probability_max": [1, 2, 3, null]})",
         {false, true}, {1, 2, 3, std::nullopt}},
        {"all null", R"({"time": ["2026-03-01T00:00"], "temperature_2m": [null], "weather_code": [null], "is_day": [null]})",
         R"({"time": [], "weather_code": [], "temperature_2m_max": [], "temperature_2m_min": []})", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WeatherReport report = reportOf(forecastBody(c.hourly, c.daily));
        // Gathers one field per entry, so a single comparison checks both how many were kept and
        // which.
        std::vector<bool> isDay;
        for (const auto& hour : report.hours)
            isDay.push_back(hour.isDay);
        EXPECT_EQ(isDay, c.hourIsDay);
        std::vector<std::optional<std::int64_t>> rain;
        for (const auto& day : report.days)
            rain.push_back(day.rainChance);
        EXPECT_EQ(rain, c.rain);
    }
}

TEST(OpenMeteoForecastConversion, LocalTimesInThePlacesZone)
{
    // Five and a half hours east, whatever the computer's zone.
    const WeatherReport india = reportOf(forecastBody(
        R"({"time": ["2026-03-01T00:00"], "temperature_2m": [20], "weather_code": [0], "is_day": [0]})",
        R"({"time": ["2026-03-01"], "weather_code": [0], "temperature_2m_max": [30], "temperature_2m_min": [20]})",
        "19800"));
    ASSERT_EQ(india.hours.size(), 1u);
    // 19800 seconds are 5 hours 30 minutes; midnight minus that is 18:30 UTC the day before.
    EXPECT_EQ(india.hours[0].time, utc("2026-02-28T18:30:00Z"));
    EXPECT_EQ(india.days[0].date, utc("2026-02-28T18:30:00Z"));

    // An offset no zone takes falls back to the computer's zone rather than failing.
    const WeatherReport odd = reportOf(forecastBody(
        R"({"time": ["2026-03-01T00:00"], "temperature_2m": [20], "weather_code": [0], "is_day": [0]})", kDaily,
        "80000"));
    ASSERT_EQ(odd.hours.size(), 1u);
    // 80000 seconds are more than 22 hours. The expected time is worked out in the computer's own
    // zone too, so the check holds wherever the test runs.
    EXPECT_EQ(odd.hours[0].time,
              Date::fromQDateTime(QDateTime(QDate(2026, 3, 1), QTime(0, 0), QTimeZone::systemTimeZone())));
}

TEST(OpenMeteoForecastConversion, UntrustedAnswersFailToDecode)
{
    // Sound parts from which the bodies below are put together, so that an entry fails for the one
    // thing wrong in it.
    const std::string current = R"("current": {"temperature_2m": 1, "apparent_temperature": 1, "weather_code": 1, "is_day": 1})";
    const std::string rest = R"("hourly": )" + kHourly + R"(, "daily": )" + kDaily;
    // Among the numbers, 1e400 is beyond a double, and 99999999999999999999 and
    // 18446744073709551616 (2 to the 64th) are beyond 64-bit integers. Text, true or a fraction
    // does not pass for an integer. An optional key may be absent, but humidity as text or a rain
    // chance of 12.5 still fails the whole answer. The last entry lacks the list of minimums,
    // which is required.
    const std::string bad[] = {
        "",
        "not json",
        R"({"utc_offset_seconds": 0, )" + current + ", " + rest.substr(0, 40), // truncated
        "[]",
        R"({"utc_offset_seconds": 0, )" + rest + "}",                            // no current
        R"({)" + current + ", " + rest + "}",                                    // no offset
        R"({"utc_offset_seconds": 0, )" + current + R"(, "daily": )" + kDaily + "}", // no hourly
        R"({"utc_offset_seconds": "0", )" + current + ", " + rest + "}",
        R"({"utc_offset_seconds": 0.5, )" + current + ", " + rest + "}",
        R"({"utc_offset_seconds": 0, "current": {"temperature_2m": 1, "apparent_temperature": 1, "weather_code": 1.5, "is_day": 1}, )" + rest + "}",
        R"({"utc_offset_seconds": 0, "current": {"temperature_2m": 1e400, "apparent_temperature": 1, "weather_code": 1, "is_day": 1}, )" + rest + "}",
        R"({"utc_offset_seconds": 0, "current": {"temperature_2m": 1, "apparent_temperature": 1, "weather_code": 99999999999999999999, "is_day": 1}, )" + rest + "}",
        R"({"utc_offset_seconds": 18446744073709551616, )" + current + ", " + rest + "}",
        R"({"utc_offset_seconds": 0, "current": {"temperature_2m": 1, "apparent_temperature": 1, "weather_code": 1, "is_day": true}, )" + rest + "}",
        R"({"utc_offset_seconds": 0, "current": {"temperature_2m": 1, "apparent_temperature": 1, "weather_code": 1, "is_day": 1, "relative_humidity_2m": "72"}, )" + rest + "}",
        R"({"utc_offset_seconds": 0, )" + current + R"(, "hourly": {"time": [1], "temperature_2m": [], "weather_code": [], "is_day": []}, "daily": )" + kDaily + "}",
        R"({"utc_offset_seconds": 0, )" + current + R"(, "hourly": {"time": [], "temperature_2m": ["1"], "weather_code": [], "is_day": []}, "daily": )" + kDaily + "}",
        R"({"utc_offset_seconds": 0, )" + current + R"(, "hourly": )" + kHourly + R"(, "daily": {"time": [], "weather_code": [], "temperature_2m_max": [], "temperature_2m_min": [], "precipitation_probability_max": [12.5]}})",
        R"({"utc_offset_seconds": 0, )" + current + R"(, "hourly": )" + kHourly + R"(, "daily": {"time": [], "weather_code": [], "temperature_2m_max": []}})",
    };
    for (const std::string& body : bad)
        EXPECT_THROW(OpenMeteoForecast::decode(QByteArray::fromStdString(body)), DecodingError) << body;

    // Integral numbers written with a fraction, and unknown keys, are fine.
    EXPECT_NO_THROW(OpenMeteoForecast::decode(QByteArray::fromStdString(
        R"({"utc_offset_seconds": 3600.0, "extra": [1], "current": {"temperature_2m": 1, "apparent_temperature": 1, "weather_code": 3.0, "is_day": 1}, )" +
        rest + "}")));
}

TEST(OpenMeteoForecastConversion, ReadingsWithinTheirRangesAndAnyOffset)
{
    // What local midnight means when the offset is unusable: the computer's own zone takes over.
    const Date systemMidnight =
        Date::fromQDateTime(QDateTime(QDate(2026, 3, 1), QTime(0, 0), QTimeZone::systemTimeZone()));
    // The numbers are text because they are both spliced into the JSON and compared with
    // std::to_string(), so the offsets and codes must be written the way it prints them. -100 and
    // 100 degrees and the codes 0 and 99 lie on the edges of what is accepted. -40 reads the same
    // in both units, and 21.5 °C is 70.7 °F, shown as 71.
    const struct {
        const char* offset;
        const char* celsius;
        const char* code;
        std::int64_t shownCelsius;
        std::int64_t shownFahrenheit;
        std::optional<Date> firstHour; // none: as read at UTC+1
    } cases[] = {
        {"3600", "21.5", "3", 22, 71, std::nullopt},
        {"3600", "-40", "3", -40, -40, std::nullopt},
        {"3600", "100", "99", 100, 212, std::nullopt},
        {"3600", "-100", "0", -100, -148, std::nullopt},
        {"99999999999", "0", "3", 0, 32, systemMidnight},
        {"-99999999999", "0", "3", 0, 32, systemMidnight},
        {"-9223372036854775808", "0", "3", 0, 32, systemMidnight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.offset) + " " + c.celsius + " " + c.code);
        const std::string hourly = std::string(R"({"time": ["2026-03-01T00:00"], "temperature_2m": [)") + c.celsius +
                                   R"(], "weather_code": [)" + c.code + R"(], "is_day": [1]})";
        const std::string current = std::string(R"({"temperature_2m": )") + c.celsius +
                                    R"(, "apparent_temperature": 1, "weather_code": )" + c.code + R"(, "is_day": 1})";
        const QByteArray body = QByteArray::fromStdString(std::string(R"({"utc_offset_seconds": )") + c.offset +
                                                          R"(, "current": )" + current + R"(, "hourly": )" + hourly +
                                                          R"(, "daily": )" + kDaily + "}");
        const WeatherReport report = reportOf(body);
        // The offset is kept as it was sent even when it is too large for a zone; just the
        // conversion of times falls back.
        EXPECT_EQ(std::to_string(report.utcOffset), c.offset);
        EXPECT_EQ(degrees(TemperatureUnit::celsius, report.now.celsius), c.shownCelsius);
        EXPECT_EQ(degrees(TemperatureUnit::fahrenheit, report.now.celsius), c.shownFahrenheit);
        EXPECT_EQ(std::to_string(report.now.code), c.code);
        ASSERT_EQ(report.hours.size(), 1u);
        EXPECT_EQ(degrees(TemperatureUnit::fahrenheit, report.hours[0].celsius), c.shownFahrenheit);
        // Without an expected hour of its own, a case uses UTC+1, where local midnight is 23:00
        // UTC the day before.
        EXPECT_EQ(report.hours[0].time, c.firstHour.value_or(utc("2026-02-28T23:00:00Z")));
    }
}

// A figure outside what the weather can be is no reading: in the current conditions it makes
// the answer unreadable, in an hour or a day it drops that hour or day, and an optional one is
// none. Nothing impossible reaches the screen or the state file.
TEST(OpenMeteoForecastConversion, ReadingsOutOfTheirRangesAreRefused)
{
    // Takes the numbers as text so that 1e300 reaches the decoder as written. Anything in extra
    // must begin with its own comma.
    const auto current = [](const std::string& celsius, const std::string& code, const std::string& extra) {
        return R"({"temperature_2m": )" + celsius + R"(, "apparent_temperature": 1, "weather_code": )" + code +
               R"(, "is_day": 1)" + extra + "}";
    };
    const auto body = [](const std::string& now, const std::string& hourly, const std::string& daily) {
        return QByteArray::fromStdString(R"({"utc_offset_seconds": 3600, "current": )" + now + R"(, "hourly": )" +
                                         hourly + R"(, "daily": )" + daily + "}");
    };
    // 100.5 is just past the highest temperature accepted, while the others are far out.
    for (const char* celsius : {"1e300", "-1e308", "100.5", "-273"})
        EXPECT_THROW(reportOf(body(current(celsius, "3", ""), kHourly, kDaily)), DecodingError) << celsius;
    // 100 and -1 lie one step outside the codes 0 to 99; the other two are the ends of the 64-bit
    // range.
    for (const char* code : {"9223372036854775807", "-9223372036854775808", "100", "-1"})
        EXPECT_THROW(reportOf(body(current("1", code, ""), kHourly, kDaily)), DecodingError) << code;

    // One body with several faults: hour 0 has an impossible temperature and hour 1 the code 120,
    // so hour 2 is left. Day 1 has a maximum of 1000 and goes. Day 0 stays, although its rain
    // chance of 101 becomes none, as do the humidity of 150 and the wind of -3.
    const WeatherReport report = reportOf(body(
        current("1", "3", R"(, "relative_humidity_2m": 150, "wind_speed_10m": -3)"),
        R"({"time": ["2026-03-01T00:00", "2026-03-01T01:00", "2026-03-01T02:00"], "temperature_2m": [1e308, 2, 3],
            "weather_code": [0, 120, 0], "is_day": [1, 1, 1]})",
        R"({"time": ["2026-03-01", "2026-03-02"], "weather_code": [3, 61], "temperature_2m_max": [9.5, 1000],
            "temperature_2m_min": [-1, 2.5], "precipitation_probability_max": [101, 80]})"));
    EXPECT_EQ(report.now.humidity, std::nullopt);
    EXPECT_EQ(report.now.wind, std::nullopt);
    ASSERT_EQ(report.hours.size(), 1u);
    EXPECT_EQ(report.hours[0].celsius, 3);
    ASSERT_EQ(report.days.size(), 1u);
    EXPECT_EQ(report.days[0].highCelsius, 9.5);
    EXPECT_EQ(report.days[0].rainChance, std::nullopt);
}

TEST(OpenMeteoForecastConversion, OnlyTheSevenDaysAskedForAreKept)
{
    // Filled directly, without JSON, because the limit under test is applied by
    // makeWeatherReport(). Day marks and rain chances are left empty, which must not cost any
    // entries.
    OpenMeteoForecast forecast;
    const QDateTime start(QDate(2026, 3, 1), QTime(0, 0), QTimeZone::utc());
    for (int hour = 0; hour < 200000; ++hour) {
        forecast.hourly.time.push_back(start.addSecs(hour * 3600LL).toString(QStringLiteral("yyyy-MM-ddTHH:mm")));
        // Cycles through 0 to 29, so no hour is dropped for its temperature.
        forecast.hourly.temperature.push_back(hour % 30);
        forecast.hourly.weatherCode.push_back(1);
    }
    for (int day = 0; day < 20; ++day) {
        forecast.daily.time.push_back(start.addDays(day).toString(QStringLiteral("yyyy-MM-dd")));
        forecast.daily.weatherCode.push_back(1);
        // The high equals the day's index, so the last day kept can be told by its value: index 6
        // is the seventh.
        forecast.daily.temperatureMax.push_back(day);
        forecast.daily.temperatureMin.push_back(-day);
    }
    const WeatherReport report = makeWeatherReport(kBerlin, utc("2026-03-01T12:00:00Z"), forecast);
    ASSERT_EQ(report.hours.size(), 7u * 24);
    // 7 × 24 is 168 hours, so the last has index 167, which is 6 days and 23 hours after the
    // start.
    EXPECT_EQ(report.hours.back().time, utc("2026-03-07T23:00:00Z"));
    ASSERT_EQ(report.days.size(), 7u);
    EXPECT_EQ(report.days.back().highCelsius, 6);
}

TEST(OpenMeteoPlacesDecoding, ResultsBecomePlacesInOrder)
{
    // Keys the app has no use for, such as id and generationtime_ms, are passed over. admin1
    // becomes the region, and null there counts the same as leaving it out.
    const OpenMeteoPlaces answer = OpenMeteoPlaces::decode(R"({"results": [
        {"id": 1, "name": "Oslo", "admin1": "Oslo", "country": "Norway", "latitude": 59.91273, "longitude": 10.74609},
        {"name": "Oslo", "country": "United States", "latitude": 48.19, "longitude": -97.13, "admin1": null},
        {"name": "Osłonin", "latitude": 51.9, "longitude": 16.3},
        {"name": "Bad\u001b[31m\u0000", "admin1": "A\n", "country": "\u007f", "latitude": 1, "longitude": 2}],
        "generationtime_ms": 0.5})");
    // A control character moves to the matching Unicode symbol: escape, 0x1B, becomes U+241B and a
    // newline, 0x0A, becomes U+240A. Delete, 0x7F, has U+2421. The "[31m" after the escape is
    // ordinary text and stays.
    const std::vector<WeatherPlace> expected{
        {.name = "Oslo", .region = "Oslo", .country = "Norway", .latitude = 59.91273, .longitude = 10.74609},
        {.name = "Oslo", .country = "United States", .latitude = 48.19, .longitude = -97.13},
        {.name = "Osłonin", .latitude = 51.9, .longitude = 16.3},
        // The service's control characters as placeholders.
        {.name = "Bad\u241B[31m\u2400", .region = "A\u240A", .country = "\u2421", .latitude = 1, .longitude = 2},
    };
    EXPECT_EQ(answer.places(), expected);

    // A search that finds nothing is not an error, whether the list is empty, null or absent.
    for (const char* empty : {"{}", R"({"results": null})", R"({"results": []})", R"({"generationtime_ms": 1})"})
        EXPECT_TRUE(OpenMeteoPlaces::decode(empty).places().empty()) << empty;

    // Unlike an hour or a day in a forecast, a place that cannot be used is not skipped: a missing
    // longitude, a latitude of 91 or a country that is no text makes decoding throw.
    for (const char* bad : {"", "[]", R"({"results": {}})", R"({"results": [{"name": "X", "latitude": 1}]})",
                            R"({"results": [{"name": 5, "latitude": 1, "longitude": 2}]})",
                            R"({"results": [{"name": "X", "latitude": 91, "longitude": 2}]})",
                            R"({"results": [{"name": "X", "latitude": 1, "longitude": 2, "country": 3}]})",
                            R"({"results": [{"name": "X", "latitude": 1, "longitude": 1e999}]})",
                            R"({"results": [{"name": "X", "lat)"})
        EXPECT_THROW(OpenMeteoPlaces::decode(bad), DecodingError) << bad;
}
