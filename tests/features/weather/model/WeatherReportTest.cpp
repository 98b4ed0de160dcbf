/*
 * Tests the weather report from its JSON form to the texts and selections made from it. A fixed
 * start time, a JSON text and a matching report object are shared by the tests, which copy or
 * rebuild them and change one part at a time. The JSON tests compare the two forms in both
 * directions; the later ones pick hours, a day and a temperature range out of a report, then check
 * the detail line and the age text. Times are given as offsets from the fixed start or as UTC
 * texts, so results don't depend on the clock.
 */
#include "features/weather/model/WeatherReport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pellorin;

namespace {

const Date kReportStart = Date::fromSecondsSinceEpoch(1'772'373'600); // 2026-03-01T14:00:00Z

Date reportAt(double seconds)
{
    return kReportStart.addingSeconds(seconds);
}

// Must describe the same report as sampleReport, value for value; change both together. The second
// day has no rainChance, which covers an absent optional on reading and writing.
const char* const kReportJson = R"({
    "place": {"name": "Oslo", "country": "Norway", "latitude": 59.91, "longitude": 10.75},
    "fetched": "2026-03-01T14:00:00Z",
    "utcOffset": 3600,
    "now": {"celsius": -2.5, "feelsLikeCelsius": -6.25, "code": 71, "isDay": true, "humidity": 80, "wind": 14.4},
    "hours": [{"time": "2026-03-01T14:00:00Z", "celsius": -2.5, "code": 71, "isDay": true},
              {"time": "2026-03-01T15:00:00Z", "celsius": -3.0, "code": 3, "isDay": false}],
    "days": [{"date": "2026-02-28T23:00:00Z", "lowCelsius": -7.0, "highCelsius": -1.5, "code": 71, "rainChance": 60},
             {"date": "2026-03-01T23:00:00Z", "lowCelsius": -9.0, "highCelsius": 0.5, "code": 0}]
})";

// Day starts are midnights at the place, not in UTC: with an offset of 3600 seconds, 15 hours
// before 14:00Z is 23:00Z on 28 February, which is 00:00 on 1 March there.
WeatherReport sampleReport()
{
    return WeatherReport{
        .place = {.name = "Oslo", .country = "Norway", .latitude = 59.91, .longitude = 10.75},
        .fetched = kReportStart,
        .utcOffset = 3600,
        .now = {.celsius = -2.5, .feelsLikeCelsius = -6.25, .code = 71, .isDay = true, .humidity = 80, .wind = 14.4},
        .hours = {{.time = kReportStart, .celsius = -2.5, .code = 71, .isDay = true}, {.time = reportAt(3600), .celsius = -3, .code = 3, .isDay = false}},
        .days = {{.date = reportAt(-15 * 3600), .lowCelsius = -7, .highCelsius = -1.5, .code = 71, .rainChance = 60},
                 {.date = reportAt(9 * 3600), .lowCelsius = -9, .highCelsius = 0.5, .code = 0, .rainChance = std::nullopt}},
    };
}

} // namespace

TEST(WeatherReport, JsonRoundTrips)
{
    const WeatherReport report = sampleReport();
    EXPECT_EQ(WeatherReport::fromJson(parseJson(kReportJson)), report);
    EXPECT_EQ(dumpJson(report.toJson()), dumpJson(parseJson(kReportJson)));
    EXPECT_EQ(WeatherReport::fromJson(parseJson(dumpJson(report.toJson()))), report);

    WeatherReport noOptionals = report;
    noOptionals.now.humidity.reset();
    noOptionals.now.wind.reset();
    const Json now = noOptionals.toJson()["now"];
    EXPECT_FALSE(now.contains("humidity"));
    EXPECT_FALSE(now.contains("wind"));
    EXPECT_FALSE(noOptionals.toJson()["days"][1].contains("rainChance"));

    WeatherReport infinite = report;
    // Infinity, like NaN, has no JSON number, and one such value deep in a list fails the whole
    // report.
    infinite.days[0].highCelsius = INFINITY;
    EXPECT_THROW(infinite.toJson(), EncodingError);
}

TEST(WeatherReport, AnyMissingOrBadRequiredFieldFailsTheReport)
{
    const Json good = parseJson(kReportJson);
    struct Case {
        Json::json_pointer path;
        std::optional<Json> replacement; // none removes the key
    };
    // Optional fields appear here too: humidity and rainChance may be absent, but a value of the
    // wrong type still fails. Json(nullptr) sets the key to null, unlike std::nullopt, and a
    // required time doesn't accept it. Near misses count as wrong as well, such as 1 for a boolean
    // or 3600.5 for the offset.
    const std::vector<Case> cases = {
        {Json::json_pointer("/place"), std::nullopt},
        {Json::json_pointer("/place/latitude"), std::nullopt},
        {Json::json_pointer("/fetched"), Json("yesterday")},
        {Json::json_pointer("/utcOffset"), Json(3600.5)},
        {Json::json_pointer("/now/feelsLikeCelsius"), std::nullopt},
        {Json::json_pointer("/now/isDay"), Json(1)},
        {Json::json_pointer("/now/humidity"), Json("80%")},
        {Json::json_pointer("/hours/1/isDay"), std::nullopt},
        {Json::json_pointer("/hours/0/time"), Json(nullptr)},
        {Json::json_pointer("/hours"), Json::object()},
        {Json::json_pointer("/days/0/code"), std::nullopt},
        {Json::json_pointer("/days/1/rainChance"), Json("high")},
        {Json::json_pointer("/days"), std::nullopt},
    };
    for (const Case& c : cases) {
        Json bad = good;
        // Removal goes through the parent, and erasing by name works on objects only, so a path
        // without a replacement must end in a key and not in a list index.
        if (c.replacement)
            bad[c.path] = *c.replacement;
        else
            bad[c.path.parent_pointer()].erase(c.path.back());
        EXPECT_THROW(WeatherReport::fromJson(bad), DecodingError) << c.path.to_string();
    }

    // For optional fields null reads the same as a missing key.
    Json nulls = good;
    nulls["now"]["humidity"] = nullptr;
    nulls["now"]["wind"] = nullptr;
    nulls["days"][0]["rainChance"] = nullptr;
    const WeatherReport read = WeatherReport::fromJson(nulls);
    EXPECT_FALSE(read.now.humidity || read.now.wind || read.days[0].rainChance);
}

TEST(WeatherReport, EqualityComparesEveryField)
{
    const WeatherReport report = sampleReport();
    // One changed copy for each top-level member, so a comparison that skips a member fails at its
    // index. The last turns an absent rain chance into 0, which must not count as equal.
    std::vector<WeatherReport> changed(6, report);
    changed[0].place.latitude += 1e-9;
    changed[1].fetched = changed[1].fetched.addingSeconds(1);
    changed[2].utcOffset = 0;
    changed[3].now.wind.reset();
    changed[4].hours.pop_back();
    changed[5].days[1].rainChance = 0;
    for (std::size_t i = 0; i < changed.size(); ++i)
        EXPECT_NE(changed[i], report) << i;
}

TEST(WeatherReport, HoursFromTheCurrentHour)
{
    WeatherReport report = sampleReport();
    report.hours.clear();
    for (int i = 0; i < 5; ++i)
        report.hours.push_back({.time = reportAt(i * 3600.0), .celsius = double(i), .code = 0, .isDay = true});

    // Calls front(), so the list must not be empty; the size assertion in the loop runs first and
    // stops the test if it differs.
    const auto firstTime = [](const std::vector<WeatherReport::Hour>& hours) { return hours.front().time.secondsSince(kReportStart); };
    struct Case {
        double from;
        std::int64_t count;
        std::size_t size;
        double first;
    };
    // The list starts with the hour that contains the given time: 4000 seconds falls in the one
    // starting at 3600. A time before the first hour starts at the first, and 99,000 seconds, long
    // after the last, still gives the last hour. The count is a limit: asking for 12 from 3600
    // returns the 4 that remain.
    for (const Case& c : {Case{-7200, 3, 3, 0}, Case{2220, 3, 3, 0}, Case{3600, 12, 4, 3600}, Case{4000, 2, 2, 3600},
                          Case{99'000, 12, 1, 4 * 3600}}) {
        const auto hours = report.hoursFrom(reportAt(c.from), c.count);
        ASSERT_EQ(hours.size(), c.size) << c.from;
        EXPECT_EQ(firstTime(hours), c.first) << c.from;
    }
    // A count of zero or below gives an empty list, not an error.
    EXPECT_TRUE(report.hoursFrom(reportAt(0), 0).empty());
    EXPECT_TRUE(report.hoursFrom(reportAt(0), -1).empty());
    report.hours.clear();
    EXPECT_TRUE(report.hoursFrom(reportAt(0), 12).empty());
}

TEST(WeatherReport, DayMatchesByThePlacesCalendarDay)
{
    // A place at UTC+14: its days begin at 10:00 UTC of the day before.
    WeatherReport report = sampleReport();
    report.utcOffset = 14 * 3600;
    const Date march1 = *Date::fromIsoText("2026-02-28T10:00:00Z");
    report.days.clear();
    // The code doubles as the day's index, so the loop below can tell which day was returned.
    for (int i = 0; i < 3; ++i)
        report.days.push_back({.date = march1.addingSeconds(i * 86'400.0), .lowCelsius = 20, .highCelsius = 30, .code = i});

    struct Case {
        const char* on;
        std::int64_t code;
    };
    for (const Case& c : {Case{"2026-03-01T09:00:00Z", 0},   // 23:00 on 1 March at the place
                          Case{"2026-03-01T10:00:00Z", 1},   // midnight, 2 March at the place
                          Case{"2026-03-02T23:59:59Z", 2},   // 13:59:59 on 3 March
                          Case{"2026-03-10T12:00:00Z", 0}}) { // no such day: the first
        const auto day = report.day(*Date::fromIsoText(c.on));
        // Must stop the test here, since the next line dereferences the result.
        ASSERT_TRUE(day) << c.on;
        EXPECT_EQ(day->code, c.code) << c.on;
    }
    report.days.clear();
    // The fallback to the first day needs a day to fall back to; with none, the result is empty.
    EXPECT_FALSE(report.day(kReportStart));
}

TEST(WeatherReport, WeekRange)
{
    WeatherReport report = sampleReport();
    // Lowest low first, then highest high: lows of -7 and -9 give -9, highs of -1.5 and 0.5 give
    // 0.5.
    EXPECT_EQ(report.weekRange(), (std::pair<double, double>{-9, 0.5}));
    report.days.clear();
    EXPECT_FALSE(report.weekRange());
}

TEST(WeatherReport, DetailLine)
{
    using N = WeatherReport::Now;
    const auto C = TemperatureUnit::celsius;
    const auto F = TemperatureUnit::fahrenheit;
    struct Case {
        N now;
        TemperatureUnit unit;
        const char* expected;
    };
    // The temperature unit also picks the wind unit. Wind is held in km/h, and 16.09344 km/h is
    // exactly 10 mph. An absent humidity or wind drops out together with its separator, while a
    // humidity of 0 is still shown. Temperatures round as whole degrees: 18 °C is 64.4 °F and
    // gives 64, and -0.5 gives -1.
    for (const Case& c : {
             Case{N{.feelsLikeCelsius = 18, .humidity = 72, .wind = 14.4}, C, "Feels like 18° · Humidity 72% · Wind 14 km/h"},
             Case{N{.feelsLikeCelsius = 18}, F, "Feels like 64°"},
             Case{N{.feelsLikeCelsius = -0.5, .wind = 16.09344}, C, "Feels like -1° · Wind 16 km/h"},
             Case{N{.feelsLikeCelsius = 0, .wind = 16.09344}, F, "Feels like 32° · Wind 10 mph"},
             Case{N{.feelsLikeCelsius = 20, .humidity = 0}, C, "Feels like 20° · Humidity 0%"},
         })
        EXPECT_EQ(c.now.detailLine(c.unit), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(WeatherReport, UpdatedText)
{
    struct Case {
        double age;
        const char* expected;
    };
    // Ages are cut down, not rounded: 3599 seconds is still 59 min and 7199 seconds still 1 h. A
    // fetch time ahead of the current one, as with -120, reads as just now. Hours are the largest
    // unit here, so 90,000 seconds gives 25 h and not a day.
    for (const Case& c : {Case{0, "Updated just now"}, Case{59.9, "Updated just now"}, Case{-120, "Updated just now"},
                          Case{60, "Updated 1 min ago"}, Case{59 * 60 + 59, "Updated 59 min ago"},
                          Case{3600, "Updated 1 h ago"}, Case{119 * 60 + 59, "Updated 1 h ago"},
                          Case{1500 * 60, "Updated 25 h ago"}})
        EXPECT_EQ(updatedText(kReportStart, reportAt(c.age)), QString::fromUtf8(c.expected)) << c.age;
}
