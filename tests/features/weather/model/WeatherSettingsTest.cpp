/*
 * Checks how WeatherSettings is read from and written to JSON. The unit is read leniently, with
 * anything unrecognised replaced by the default of the locale passed in, while a malformed place
 * makes the whole read throw. The last test closes the loop by writing a full value, parsing that
 * text again and comparing the result with the start.
 */
#include "features/weather/model/WeatherSettings.h"

#include <gtest/gtest.h>

using namespace pellorin;

namespace {
const QLocale us(QLocale::English, QLocale::UnitedStates);
const QLocale germany(QLocale::German, QLocale::Germany);
} // namespace

TEST(WeatherSettings, UnitFallsBackToTheLocaleDefault)
{
    // Absent, null, unknown, wrongly capitalised and non-string units take the same fallback. Two
    // locales with different defaults show that the result comes from the argument and not from a
    // constant.
    for (const char* json : {"{}", R"({"unit": null})", R"({"unit": "kelvin"})", R"({"unit": "Celsius"})", R"({"unit": 1})"}) {
        EXPECT_EQ(WeatherSettings::fromJson(parseJson(json), us), (WeatherSettings{std::nullopt, TemperatureUnit::fahrenheit}))
            << json;
        EXPECT_EQ(WeatherSettings::fromJson(parseJson(json), germany), (WeatherSettings{std::nullopt, TemperatureUnit::celsius}))
            << json;
    }
    EXPECT_EQ(WeatherSettings::fromJson(parseJson(R"({"unit": "celsius"})"), us).unit, TemperatureUnit::celsius);
    EXPECT_EQ(WeatherSettings{}.unit, localeDefaultTemperatureUnit(QLocale()));
}

TEST(WeatherSettings, PlaceIsStrict)
{
    const auto read = WeatherSettings::fromJson(
        parseJson(R"({"place": {"name": "Oslo", "latitude": 59.91, "longitude": 10.75}, "unit": "celsius"})"), us);
    EXPECT_EQ(read, (WeatherSettings{WeatherPlace{.name = "Oslo", .latitude = 59.91, .longitude = 10.75}, TemperatureUnit::celsius}));
    EXPECT_FALSE(WeatherSettings::fromJson(parseJson(R"({"place": null, "unit": "celsius"})"), us).place);

    // A place without longitude, a place that is not an object and a root that is not an object
    // each throw, whereas the null place above simply reads as no place.
    for (const char* bad : {R"({"place": {"name": "Oslo", "latitude": 59.91}, "unit": "celsius"})", R"({"place": "Oslo"})", "[]"})
        EXPECT_THROW(WeatherSettings::fromJson(parseJson(bad), us), DecodingError) << bad;
}

TEST(WeatherSettings, WritesPlaceOnlyWhenPresent)
{
    EXPECT_EQ((WeatherSettings{std::nullopt, TemperatureUnit::fahrenheit}.toJson()), parseJson(R"({"unit": "fahrenheit"})"));
    const WeatherSettings full{WeatherPlace{.name = "Oslo", .country = "Norway", .latitude = 59.91, .longitude = 10.75},
                               TemperatureUnit::celsius};
    EXPECT_EQ(dumpJson(full.toJson()), dumpJson(parseJson(R"({"place": {"name": "Oslo", "country": "Norway", "latitude": 59.91,
                                                                       "longitude": 10.75}, "unit": "celsius"})")));
    EXPECT_EQ(WeatherSettings::fromJson(parseJson(dumpJson(full.toJson())), us), full);
}
