/*
 * Pins down the unit a locale starts with, the whole number shown for a reading, and the text form
 * of each unit. Readings go in as Celsius whichever unit is asked for, so degrees does the
 * conversion itself.
 */
#include "features/weather/model/TemperatureUnit.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

using namespace pellorin;

TEST(TemperatureUnit, LocaleDefaultIsFahrenheitOnlyForTheUsSystem)
{
    EXPECT_EQ(localeDefaultTemperatureUnit(QLocale(QLocale::English, QLocale::UnitedStates)), TemperatureUnit::fahrenheit);
    // Same language as the row above but another unit, so the language alone can't decide it.
    EXPECT_EQ(localeDefaultTemperatureUnit(QLocale(QLocale::English, QLocale::UnitedKingdom)), TemperatureUnit::celsius);
    EXPECT_EQ(localeDefaultTemperatureUnit(QLocale(QLocale::German, QLocale::Germany)), TemperatureUnit::celsius);
    EXPECT_EQ(localeDefaultTemperatureUnit(QLocale::c()), TemperatureUnit::celsius);
}

TEST(TemperatureUnit, DegreesRoundHalvesAwayFromZero)
{
    struct Case {
        TemperatureUnit unit;
        double celsius;
        std::int64_t expected;
    };
    const auto C = TemperatureUnit::celsius;
    const auto F = TemperatureUnit::fahrenheit;
    // Rounding comes after conversion: 21.5 °C is 70.7 °F and gives 71, while rounding to 22 °C
    // first would give 72. 2.5 giving 3 rules out rounding halves to even. Results too big for 64
    // bits stop at the type's limits.
    for (const Case& c : {Case{C, 21.5, 22}, Case{F, 21.5, 71}, Case{C, -0.5, -1}, Case{C, 2.5, 3}, Case{C, -0.4, 0},
                          Case{F, 0, 32}, Case{F, 21, 70}, Case{F, -40, -40}, Case{C, 1e300, std::numeric_limits<std::int64_t>::max()},
                          Case{F, -1e300, std::numeric_limits<std::int64_t>::min()}})
        EXPECT_EQ(degrees(c.unit, c.celsius), c.expected) << rawValue(c.unit) << " " << c.celsius;
}

TEST(TemperatureUnit, RawValues)
{
    EXPECT_EQ(rawValue(TemperatureUnit::celsius), "celsius");
    EXPECT_EQ(rawValue(TemperatureUnit::fahrenheit), "fahrenheit");
    EXPECT_EQ(allCases<TemperatureUnit>().size(), 2u);
}
