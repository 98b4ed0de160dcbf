/*
 * Checks that both status flags read as true when missing or null, survive a round trip and refuse
 * wrong types, and that the card details keep their order and raw names.
 */
#include "features/status/model/StatusSettings.h"

#include <gtest/gtest.h>

using namespace pellorin;

TEST(StatusSettings, ReadsEachFlagWithATrueDefault)
{
    struct Case {
        const char* json;
        StatusSettings expected;
    };
    // Each flag is defaulted on its own, so giving one leaves the other true, and an unknown key
    // is ignored. Both may be off together.
    for (const Case& c : {
             Case{"{}", {true, true}},
             Case{R"({"showsPercentage": false})", {false, true}},
             Case{R"({"showsPercentage": null, "showsWiFi": false})", {true, false}},
             Case{R"({"showsPercentage": false, "showsWiFi": false, "other": 1})", {false, false}},
         }) {
        const StatusSettings settings = StatusSettings::fromJson(parseJson(c.json));
        EXPECT_EQ(settings, c.expected) << c.json;
        EXPECT_EQ(StatusSettings::fromJson(settings.toJson()), settings) << c.json;
    }
    // Neither 0 nor the text "true" is taken for a flag, and an array is no settings object.
    for (const char* bad : {R"({"showsWiFi": 0})", R"({"showsPercentage": "true"})", "[]"})
        EXPECT_THROW(StatusSettings::fromJson(parseJson(bad)), DecodingError) << bad;
}

TEST(StatusSettings, WritesBothKeys)
{
    EXPECT_EQ(StatusSettings{}.toJson(), parseJson(R"({"showsPercentage": true, "showsWiFi": true})"));
    EXPECT_EQ((StatusSettings{false, false}.toJson()), parseJson(R"({"showsPercentage": false, "showsWiFi": false})"));
}

TEST(StatusSettings, CardDetailOrderAndRawValues)
{
    const auto cases = allCases<StatusSettings::CardDetail>();
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_EQ(rawValue(cases[0]), "percentage");
    EXPECT_EQ(rawValue(cases[1]), "wifi");
}
