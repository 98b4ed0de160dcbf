/*
 * Pins isVersion(a, b), which tells whether a is newer than b, with a table of pairs.
 */
#include "updates/model/ReleaseVersion.h"

#include <gtest/gtest.h>

using namespace pellorin;

TEST(ReleaseVersion, ComparesDottedNumbers)
{
    // Parts compare as numbers, so 1.10 beats 1.9, and missing parts count as zero, so 1.7 equals
    // 1.7.0. A malformed text such as "1.7.1b" or "1..2" is not newer than the valid ones here,
    // while "1.2" is newer than "1..1".
    const struct {
        const char* a;
        const char* b;
        bool newer;
    } cases[] = {
        {"1.10", "1.9", true},
        {"1.9", "1.10", false},
        {"1.7.1", "1.7", true},
        {"1.7", "1.7.0", false},
        {"1.7.0", "1.7", false},
        {"2", "1.9.9", true},
        {"1.0.0.1", "1", true},
        {"1.7.1b", "1.7.0", false},
        {"1.7.1b", "1.7", false},
        {"1..2", "1.2", false},
        {"1.2", "1..1", true},
        {"1.0", "", true},
        {"", "0.1", false},
        {"", "0.0", false},
        {"", "", false},
        {"1.+2", "1.1", true},
        {"1.-2", "1", false},
        {"1.+-2", "1.0", false},
        {"1. 2", "1.1", false},
        {"1.99999999999999999999", "1.1", false},
        {"1.9223372036854775807", "1.9223372036854775806", true},
        {"1.٣", "1.1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isVersion(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.newer) << c.a << " vs " << c.b;
}
