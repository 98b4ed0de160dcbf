/*
 * Covers a place's JSON form, its equality and its title. Region and country are optional, and the
 * tests keep absent apart from empty: an absent part is left out of the JSON, and an empty one
 * still counts in comparisons and in the choice of title.
 */
#include "features/weather/model/WeatherPlace.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pellorin;

TEST(WeatherPlace, JsonWritesOptionalPartsOnlyWhenPresent)
{
    const WeatherPlace berlin{.name = "Berlin", .region = "Land Berlin", .country = "Germany", .latitude = 52.52, .longitude = 13.41};
    // Parsing and dumping the expected literal again removes its line break and spacing, so only
    // content is compared.
    EXPECT_EQ(dumpJson(berlin.toJson()), dumpJson(parseJson(R"({"name": "Berlin", "region": "Land Berlin", "country": "Germany",
                                                                 "latitude": 52.52, "longitude": 13.41})")));
    EXPECT_EQ(WeatherPlace::fromJson(parseJson(dumpJson(berlin.toJson()))), berlin);

    const WeatherPlace bare{.name = "Null Island", .latitude = 0, .longitude = -0.5};
    EXPECT_EQ(dumpJson(bare.toJson()), dumpJson(parseJson(R"({"name": "Null Island", "latitude": 0.0, "longitude": -0.5})")));
    // Reading is looser than writing: null counts as absent, and the integer 0 is accepted where
    // writing gives 0.0.
    EXPECT_EQ(WeatherPlace::fromJson(parseJson(R"({"name": "Null Island", "region": null, "latitude": 0, "longitude": -0.5})")), bare);

    // One fault per text: a required key missing, a number given as a string, an optional key of
    // the wrong type, and a top level that is no object.
    for (const char* bad : {R"({"latitude": 1, "longitude": 2})", R"({"name": "X", "longitude": 2})",
                            R"({"name": "X", "latitude": 1})", R"({"name": "X", "latitude": "1", "longitude": 2})",
                            R"({"name": "X", "region": 5, "latitude": 1, "longitude": 2})", R"("X")"})
        EXPECT_THROW(WeatherPlace::fromJson(parseJson(bad)), DecodingError) << bad;

    // JSON has no NaN, so writing must fail rather than store a value that can't be read back.
    EXPECT_THROW((WeatherPlace{.name = "X", .latitude = std::nan(""), .longitude = 0}.toJson()), EncodingError);
}

TEST(WeatherPlace, EqualityIsExact)
{
    const WeatherPlace a{.name = "Paris", .latitude = 48.85341, .longitude = 2.3488};
    WeatherPlace b = a;
    b.longitude = 2.3489;
    EXPECT_NE(a, b);
    b = a;
    b.country = "";
    EXPECT_NE(a, b); // an empty country is not an absent one
}

TEST(WeatherPlace, Title)
{
    struct Case {
        std::optional<QString> region;
        std::optional<QString> country;
        const char* expected;
    };
    // The country stands in only for an absent region. An empty region still takes its place, so
    // "" with "Canada" gives plain "Toronto", with no trailing comma.
    for (const Case& c : {Case{"Ontario", "Canada", "Toronto, Ontario"}, Case{std::nullopt, "Canada", "Toronto, Canada"},
                          Case{std::nullopt, std::nullopt, "Toronto"}, Case{"", "Canada", "Toronto"},
                          Case{std::nullopt, "", "Toronto"}}) {
        const WeatherPlace place{.name = "Toronto", .region = c.region, .country = c.country};
        EXPECT_EQ(place.title(), QString::fromUtf8(c.expected)) << c.expected;
    }
    EXPECT_EQ((WeatherPlace{.name = "", .region = "Ontario"}.title()), "Ontario");
}
