/*
 * Checks that the battery flag is true when missing or null, is written out even at its default,
 * and throws on a wrong type instead of falling back.
 */
#include "features/status/model/BatterySettings.h"

#include <gtest/gtest.h>

using namespace pellorin;

TEST(BatterySettings, ReadsTheFlagWithATrueDefault)
{
    EXPECT_TRUE(BatterySettings::fromJson(parseJson("{}")).showsPercentage);
    EXPECT_TRUE(BatterySettings::fromJson(parseJson(R"({"showsPercentage": null})")).showsPercentage);

    // Only false can tell a flag that was read from one that was defaulted.
    const BatterySettings off = BatterySettings::fromJson(parseJson(R"({"showsPercentage": false})"));
    EXPECT_FALSE(off.showsPercentage);
    EXPECT_EQ(off.toJson(), parseJson(R"({"showsPercentage": false})"));
    EXPECT_EQ(BatterySettings{}.toJson(), parseJson(R"({"showsPercentage": true})"));

    EXPECT_THROW(BatterySettings::fromJson(parseJson(R"({"showsPercentage": "no"})")), DecodingError);
    EXPECT_THROW(BatterySettings::fromJson(parseJson("true")), DecodingError);
}

TEST(BatterySettings, CardDetailHasOneCase)
{
    EXPECT_EQ(allCases<BatterySettings::CardDetail>().size(), 1u);
    EXPECT_EQ(rawValue(BatterySettings::CardDetail::percentage), "percentage");
}
