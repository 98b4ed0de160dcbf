/*
 * Checks that an offset in seconds, negative for the past, becomes a phrase in its largest whole
 * unit and the given locale's language.
 */
#include "platform/RelativeTime.h"

#include <gtest/gtest.h>

using namespace pellorin;

TEST(RelativeTime, NamesTheLargestWholeUnitInTheLocale)
{
    struct Case {
        double seconds;
        const char* expected;
    };
    // Units are cut, not rounded up: 125 seconds is 2 minutes. Single days, weeks and months get
    // words such as "yesterday".
    const std::vector<Case> english{
        {0, "now"},
        {-30, "30 seconds ago"},
        {-125, "2 minutes ago"},
        {-3600, "1 hour ago"},
        {-86400 - 5, "yesterday"},
        {-3 * 86400, "3 days ago"},
        {-8 * 86400, "last week"},
        {-40 * 86400, "last month"},
        {-800 * 86400, "2 years ago"},
        {7200, "in 2 hours"},
    };
    for (const Case& test : english)
        EXPECT_EQ(RelativeTime::format(test.seconds, QStringLiteral("en_US.UTF-8")), test.expected) << test.seconds;
    EXPECT_EQ(RelativeTime::format(-86400, QStringLiteral("de_DE.UTF-8")), "gestern");
    EXPECT_EQ(RelativeTime::format(-125, QStringLiteral("C")), "2 minutes ago");
}
