/*
 * Pins how the privacy cover is read from JSON and written back, and some of the texts that go
 * with the shades. Reading is lenient about a missing cover and strict about an unknown one;
 * writing gives the cover and drops the other keys that were read.
 */
#include "features/privacy/model/PrivacySettings.h"

#include "store/coding/Json.h"

#include <gtest/gtest.h>

using namespace pellorin;

// "off" is a ScreenShade too, yet as a cover it reads as frost, like a missing or null one. "Dark"
// throws because the match minds the case.
TEST(PrivacySettings, ReadsOnlyFrostOrDark)
{
    const struct {
        const char* text;
        ScreenShade cover;
    } cases[] = {
        {R"({})", ScreenShade::frost},
        {R"({"cover": null})", ScreenShade::frost},
        {R"({"cover": "off"})", ScreenShade::frost},
        {R"({"cover": "frost"})", ScreenShade::frost},
        {R"({"cover": "dark", "depth": 3, "idleMinutes": 5.5, "panes": [1]})", ScreenShade::dark},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrivacySettings::fromJson(parseJson(c.text)).cover, c.cover) << c.text;
    for (const char* bad : {R"({"cover": "blur"})", R"({"cover": "Dark"})", R"({"cover": 1})", R"([])"})
        EXPECT_THROW(PrivacySettings::fromJson(parseJson(bad)), DecodingError) << bad;
}

TEST(PrivacySettings, WritesTheCoverAlone)
{
    const PrivacySettings dark = PrivacySettings::fromJson(parseJson(R"({"cover": "dark", "dim": 0.4, "strength": 2})"));
    EXPECT_EQ(dark.toJson(), parseJson(R"({"cover": "dark"})"));
    EXPECT_EQ(PrivacySettings().toJson(), parseJson(R"({"cover": "frost"})"));
    // Goes through text, so dumpJson and parseJson must keep the value too.
    EXPECT_EQ(PrivacySettings::fromJson(parseJson(dumpJson(dark.toJson()))), dark);
}

TEST(ScreenShade, DescribesEachLook)
{
    EXPECT_EQ(label(ScreenShade::frost), "Blur");
    EXPECT_EQ(detail(ScreenShade::dark), "Black, and the backlight down");
    EXPECT_EQ(cardTooltip(ScreenShade::off), std::nullopt);
    EXPECT_EQ(cardTooltip(ScreenShade::dark), QString("Black, with the backlight down"));
    EXPECT_EQ(symbolName(ScreenShade::frost), "eye.slash.fill");
}
