/*
 * Checks what the weather card shows and speaks for a given place, report, unit and time. Most of
 * it goes through WeatherWidget::reading(), which gets the time as an argument, so the age of a
 * report is exact to the second. The last test builds a real card over a store and checks that it
 * follows a change of unit.
 */
#include "features/weather/WeatherWidget.h"

#include "support/StoreFixtures.h"

#include <gtest/gtest.h>

namespace pellorin::test {
namespace {

using Reading = WeatherWidget::Reading;

// At the report's offset of one hour this is 15:37 on 1 March in Paris.
const Date kNow = *Date::fromIsoText("2026-03-01T14:37:00Z");
const WeatherPlace kParis{.name = "Paris", .region = "Île-de-France", .country = "France", .latitude = 48.85341, .longitude = 2.3488};

// An empty list of days means the two default ones. They begin at midnight in Paris, which is
// 23:00 UTC the day before, so the first covers kNow and the second is tomorrow.
WeatherReport parisReport(double celsius, double ageSeconds, std::vector<WeatherReport::Day> days = {})
{
    if (days.empty())
        days = {{.date = *Date::fromIsoText("2026-02-28T23:00:00Z"), .lowCelsius = 3.4, .highCelsius = 11.6, .code = 0},
                {.date = *Date::fromIsoText("2026-03-01T23:00:00Z"), .lowCelsius = -2, .highCelsius = 5, .code = 0}};
    return WeatherReport{.place = kParis,
                         .fetched = kNow.addingSeconds(-ageSeconds),
                         .utcOffset = 3600,
                         .now = {.celsius = celsius, .feelsLikeCelsius = celsius, .code = 0, .isDay = true},
                         .days = std::move(days)};
}

TEST(WeatherWidgetReading, Table)
{
    WeatherPlace otherParis = kParis;
    // The smallest step in the last digit already makes it another place, though the name shown is
    // the same.
    otherParis.latitude += 0.00001;
    const WeatherReport::Day notToday{.date = *Date::fromIsoText("2026-03-05T23:00:00Z"), .lowCelsius = 1, .highCelsius = 2, .code = 0};
    // Values round to whole degrees after conversion: 21.5 °C is 70.7 °F and shows as 71°, and
    // 11.6 °C is 52.88 °F, shown as 53°. -0.4 gives 0° without a minus sign, while -0.5 gives -1°.
    // A range lists the high first. At 10800 seconds, exactly three hours, no age shows; one
    // second more adds it.
    const struct {
        const char* what;
        std::optional<WeatherPlace> place;
        std::optional<WeatherReport> report;
        TemperatureUnit unit;
        bool preview;
        Reading expected;
    } cases[] = {
        {"no place", std::nullopt, std::nullopt, TemperatureUnit::celsius, false,
         {"location.magnifyingglass", "—°", std::nullopt, "Pick a place", false, "Weather. Pick a place to see it."}},
        {"report for other coordinates", otherParis, parisReport(20, 0), TemperatureUnit::celsius, false,
         {"cloud.fill", "—°", std::nullopt, "Paris", false, "Weather for Paris, not fetched yet"}},
        {"gallery sample", std::nullopt, std::nullopt, TemperatureUnit::celsius, true,
         {"cloud.sun.fill", "24°", Reading::Range{"27°", "19°"}, "Weather", true, "Weather"}},
        {"gallery sample in Fahrenheit", std::nullopt, std::nullopt, TemperatureUnit::fahrenheit, true,
         {"cloud.sun.fill", "75°", Reading::Range{"81°", "66°"}, "Weather", true, "Weather"}},
        {"a report wins over the sample", kParis, parisReport(-0.4, 0), TemperatureUnit::celsius, true,
         {"sun.max.fill", "0°", Reading::Range{"12°", "3°"}, "Paris", true, "0°, Clear, in Paris"}},
        {"halves away from zero", kParis, parisReport(-0.5, 10800), TemperatureUnit::celsius, false,
         {"sun.max.fill", "-1°", Reading::Range{"12°", "3°"}, "Paris", true, "-1°, Clear, in Paris"}},
        {"past three hours the age shows", kParis, parisReport(21.5, 10801), TemperatureUnit::fahrenheit, false,
         {"sun.max.fill", "71°", Reading::Range{"53°", "38°"}, "Paris · 3 h ago", true, "71°, Clear, in Paris"}},
        {"no day today gives the first", kParis, parisReport(1, 0, {notToday}), TemperatureUnit::celsius, false,
         {"sun.max.fill", "1°", Reading::Range{"2°", "1°"}, "Paris", true, "1°, Clear, in Paris"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WeatherSettings settings{.place = c.place, .unit = c.unit};
        const Reading reading = WeatherWidget::reading(settings, c.report, kNow, c.preview);
        EXPECT_EQ(reading.symbol, c.expected.symbol);
        EXPECT_EQ(reading.temperature, c.expected.temperature);
        EXPECT_EQ(reading.range, c.expected.range);
        EXPECT_EQ(reading.place, c.expected.place);
        EXPECT_EQ(reading.hasForecast, c.expected.hasForecast);
        EXPECT_EQ(reading.spoken, c.expected.spoken);
    }
    // No days: no range.
    WeatherReport bare = parisReport(5, 0);
    // Cleared afterwards, because parisReport() would fill an empty list with its defaults.
    bare.days.clear();
    EXPECT_FALSE(WeatherWidget::reading(WeatherSettings{.place = kParis}, bare, kNow, false).range);
}

TEST(WeatherWidgetCard, FollowsTheStoreAndItsUnit)
{
    AppState state = withCards({DockCard::weather});
    state.weather.place = kParis;
    state.weather.unit = TemperatureUnit::celsius;
    state.weatherReport = parisReport(21.5, 0);
    // The harness clock stands at kNow, so the report is brand new and no age is added.
    StoreHarness harness(state, kNow);
    WeatherWidget card(*harness.store, nullptr, [] {});
    EXPECT_EQ(card.currentReading().temperature, "22°");
    EXPECT_EQ(card.accessibleName(), "22°, Clear, in Paris");
    // The setter is the only step: the card must pick the new unit up from the store by itself.
    harness.store->setTemperatureUnit(TemperatureUnit::fahrenheit);
    EXPECT_EQ(card.currentReading().temperature, "71°");
}

} // namespace
} // namespace pellorin::test
