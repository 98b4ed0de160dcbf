/*
 * Checks how a numeric weather code and a day or night flag turn into a text and an icon name.
 * Each row is looked up twice, once per flag, so the text must stay the same for both while the
 * icon may differ.
 */
#include "features/weather/model/WeatherCondition.h"

#include <gtest/gtest.h>

using namespace pellorin;

TEST(WeatherCondition, TableByDayAndNight)
{
    struct Case {
        std::int64_t code;
        const char* text;
        const char* day;
        const char* night;
    };
    // Among these rows only codes 0, 1, 2 and 81 change their icon at night. The last four expect
    // the fallback, "Weather" with a plain cloud: a code between known ones, a negative one, one
    // above 99, and 4294967296. That last value is 2^32, which would become 0 and read as "Clear"
    // if the code were cut to 32 bits on the way.
    for (const Case& c : {
             Case{0, "Clear", "sun.max.fill", "moon.stars.fill"},
             Case{1, "Mostly clear", "sun.max.fill", "moon.fill"},
             Case{2, "Partly cloudy", "cloud.sun.fill", "cloud.moon.fill"},
             Case{3, "Overcast", "cloud.fill", "cloud.fill"},
             Case{48, "Fog", "cloud.fog.fill", "cloud.fog.fill"},
             Case{55, "Drizzle", "cloud.drizzle.fill", "cloud.drizzle.fill"},
             Case{56, "Freezing drizzle", "cloud.sleet.fill", "cloud.sleet.fill"},
             Case{63, "Rain", "cloud.rain.fill", "cloud.rain.fill"},
             Case{65, "Heavy rain", "cloud.heavyrain.fill", "cloud.heavyrain.fill"},
             Case{67, "Freezing rain", "cloud.sleet.fill", "cloud.sleet.fill"},
             Case{77, "Snow", "cloud.snow.fill", "cloud.snow.fill"},
             Case{81, "Showers", "cloud.sun.rain.fill", "cloud.moon.rain.fill"},
             Case{82, "Heavy showers", "cloud.heavyrain.fill", "cloud.heavyrain.fill"},
             Case{86, "Snow showers", "cloud.snow.fill", "cloud.snow.fill"},
             Case{95, "Thunderstorm", "cloud.bolt.fill", "cloud.bolt.fill"},
             Case{99, "Thunderstorm, hail", "cloud.bolt.rain.fill", "cloud.bolt.rain.fill"},
             Case{4, "Weather", "cloud.fill", "cloud.fill"},
             Case{-1, "Weather", "cloud.fill", "cloud.fill"},
             Case{100, "Weather", "cloud.fill", "cloud.fill"},
             Case{4294967296, "Weather", "cloud.fill", "cloud.fill"},
         }) {
        EXPECT_EQ(weatherCondition(c.code, true), (WeatherCondition{c.text, c.day})) << c.code;
        EXPECT_EQ(weatherCondition(c.code, false), (WeatherCondition{c.text, c.night})) << c.code;
    }
}
