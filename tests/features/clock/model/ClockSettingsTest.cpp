/*
 * Pins how the digital and analog clock settings are read from and written to JSON. Missing keys
 * and an unreadable hour style fall back to defaults, while flags of the wrong kind throw, and
 * written settings must read back equal.
 */
#include "features/clock/model/ClockSettings.h"

#include "store/coding/Json.h"

#include <gtest/gtest.h>

using namespace pellorin;

TEST(ClockSettings, MissingKeysGiveTheDefaults)
{
    const ClockSettings clock = ClockSettings::fromJson(parseJson(R"({"face": "digital"})"));
    EXPECT_EQ(clock, (ClockSettings{HourStyle::system, false, true}));
    // An explicit null counts as a missing key and gives the default, true.
    const AnalogClockSettings analog = AnalogClockSettings::fromJson(parseJson(R"({"showsDate": null})"));
    EXPECT_EQ(analog, (AnalogClockSettings{true, true}));
}

TEST(ClockSettings, UnreadableHourStyleReadsAsSystem)
{
    // Seconds are true in all four texts, against the default of false, to show that a bad hour
    // style replaces itself alone and leaves the rest as read. Names are matched by case, so
    // "Twelve" is not a style.
    for (const char* text : {R"({"hourStyle": "24h", "showsSeconds": true})", R"({"hourStyle": 12, "showsSeconds": true})",
                             R"({"hourStyle": null, "showsSeconds": true})", R"({"hourStyle": "Twelve", "showsSeconds": true})"})
        EXPECT_EQ(ClockSettings::fromJson(parseJson(text)), (ClockSettings{HourStyle::system, true, true})) << text;
    EXPECT_EQ(ClockSettings::fromJson(parseJson(R"({"hourStyle": "twentyFour", "showsDate": false})")),
              (ClockSettings{HourStyle::twentyFour, false, false}));
}

TEST(ClockSettings, FlagsOfTheWrongKindFail)
{
    // Numbers are not taken for flags, not even 1 and 0, and a document that is not an object
    // fails as a whole.
    for (const char* bad : {R"({"showsSeconds": "yes"})", R"({"showsDate": 1})", R"([])"})
        EXPECT_THROW(ClockSettings::fromJson(parseJson(bad)), DecodingError) << bad;
    for (const char* bad : {R"({"showsSecondHand": "no"})", R"({"showsDate": 0})", R"("analog")"})
        EXPECT_THROW(AnalogClockSettings::fromJson(parseJson(bad)), DecodingError) << bad;
}

TEST(ClockSettings, WritesEveryKeyAndReadsItBack)
{
    EXPECT_EQ(ClockSettings().toJson(), parseJson(R"({"hourStyle": "system", "showsSeconds": false, "showsDate": true})"));
    EXPECT_EQ(AnalogClockSettings().toJson(), parseJson(R"({"showsSecondHand": true, "showsDate": true})"));
    for (const HourStyle style : allCases<HourStyle>()) {
        // Both flags are the opposite of their defaults, so a key lost on the way through the text
        // would come back different.
        const ClockSettings clock{style, true, false};
        EXPECT_EQ(ClockSettings::fromJson(parseJson(dumpJson(clock.toJson()))), clock);
    }
    const AnalogClockSettings analog{false, false};
    EXPECT_EQ(AnalogClockSettings::fromJson(parseJson(dumpJson(analog.toJson()))), analog);
}

TEST(ClockSettings, DetailsAreNamedByTheirCases)
{
    // These names are strings that other code can hold on to; renaming a case changes its raw
    // value, and a stored hour style would then read as system.
    EXPECT_EQ(rawValue(ClockSettings::CardDetail::seconds), "seconds");
    EXPECT_EQ(rawValue(AnalogClockSettings::Detail::secondHand), "secondHand");
    EXPECT_EQ(rawValue(HourStyle::twentyFour), "twentyFour");
}
