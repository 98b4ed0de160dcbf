/*
 * Checks how flyout measures are scaled and rounded: metrics to half points, widths to whole
 * points.
 */
#include "store/model/FlyoutSize.h"

#include <gtest/gtest.h>

using namespace pellorin;

TEST(FlyoutSize, MetricsLandOnTheHalfPointGrid)
{
    struct Case {
        double base, compact, regular, wide;
    };
    // Compact is 0.85 and wide 1.15 times the base. For 18 that is 15.3, giving 15.5, and 20.7,
    // giving 20.5. Halves are exact in binary, so plain equality works.
    const Case cases[]{
        {1, 1, 1, 1},          {2, 1.5, 2, 2.5},      {12, 10, 12, 14},  {18, 15.5, 18, 20.5},
        {20, 17, 20, 23},      {22, 18.5, 22, 25.5},  {26, 22, 26, 30},  {40, 34, 40, 46},
        {7.5, 6.5, 7.5, 8.5},  {0.5, 0.5, 0.5, 0.5},  {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scaled(FlyoutSize::compact, c.base), c.compact) << c.base;
        EXPECT_EQ(scaled(FlyoutSize::regular, c.base), c.regular) << c.base;
        EXPECT_EQ(scaled(FlyoutSize::wide, c.base), c.wide) << c.base;
    }
}

TEST(FlyoutSize, WidthsRoundToWholePoints)
{
    // 380 × 1.15 is a hair under 437 in binary and must still give 437.
    EXPECT_EQ(scaledWidth(FlyoutSize::compact, 380), 323);
    EXPECT_EQ(scaledWidth(FlyoutSize::regular, 380), 380);
    EXPECT_EQ(scaledWidth(FlyoutSize::wide, 380), 437);
    // Rounding halves to even would give 8 here, but 12 in the next line either way.
    EXPECT_EQ(scaledWidth(FlyoutSize::compact, 10), 9);  // 8.5 rounds away from zero
    EXPECT_EQ(scaledWidth(FlyoutSize::wide, 10), 12);    // 11.5 likewise
}
