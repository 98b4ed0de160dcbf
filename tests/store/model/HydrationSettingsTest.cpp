/*
 * Checks that the hydration interval is read strictly from a JSON object, and that settings
 * survive being written and read back.
 */
#include "store/model/HydrationSettings.h"

#include <gtest/gtest.h>

using namespace pellorin;

TEST(HydrationSettings, IntervalIsARequiredInteger)
{
    EXPECT_EQ(HydrationSettings::fromJson(parseJson(R"({"intervalMinutes": 30})")).intervalMinutes, 30);
    // No range on reading: the store's setter keeps its own.
    EXPECT_EQ(HydrationSettings::fromJson(parseJson(R"({"intervalMinutes": 900})")).intervalMinutes, 900);
    // Nothing is converted on the way in: 30.5 is not cut to 30, and "30" stays a string. The last
    // case, a bare 30, fails for want of an object around it.
    for (const char* bad : {"{}", R"({"intervalMinutes": null})", R"({"intervalMinutes": "30"})",
                            R"({"intervalMinutes": 30.5})", R"({"intervalMinutes": true})", "30"})
        EXPECT_THROW(HydrationSettings::fromJson(parseJson(bad)), DecodingError) << bad;

    const HydrationSettings settings{75};
    EXPECT_EQ(settings.toJson(), parseJson(R"({"intervalMinutes": 75})"));
    EXPECT_EQ(HydrationSettings::fromJson(settings.toJson()), settings);
}
