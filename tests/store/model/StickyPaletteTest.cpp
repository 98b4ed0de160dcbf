/*
 * Pins how a colour index picks a paper and its ink: -1 passes through wrapping as a value of its
 * own, and the other indices, negative ones included, wrap into the nine papers.
 */
#include "store/model/StickyPalette.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

using namespace pellorin;

TEST(StickyPalette, WrapsColourIndicesIntoThePalette)
{
    static_assert(StickyPalette::paperCount == 9);
    // 2^63 leaves 8 when divided by nine, so the lowest index, -2^63, wraps to 9 - 8 = 1 and the
    // highest, 2^63 - 1, to 7.
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {-1, -1}, {0, 0}, {8, 8}, {9, 0}, {10, 1}, {-2, 7}, {-4, 5}, {-10, 8},
        {std::numeric_limits<std::int64_t>::min(), 1}, {std::numeric_limits<std::int64_t>::max(), 7},
    };
    for (const auto& [index, wrapped] : cases)
        EXPECT_EQ(StickyPalette::wrapColorIndex(index), wrapped) << index;
}

TEST(StickyPalette, PaperIndexFollowsTheLookOnlyForMinusOne)
{
    EXPECT_EQ(StickyPalette::paperIndex(-1, true), 8);
    EXPECT_EQ(StickyPalette::paperIndex(-1, false), 6);
    EXPECT_EQ(StickyPalette::paperIndex(12, true), 3);
    EXPECT_EQ(StickyPalette::paperIndex(-2, false), 7);
    EXPECT_EQ(StickyPalette::paperName(12), "Green");
    EXPECT_EQ(StickyPalette::paperName(-1), "Black");
    EXPECT_EQ(StickyPalette::paperColour(-1), (StickyColour{26, 26, 28}));
}

TEST(StickyPalette, OnlyTheBlackPaperTakesLightInk)
{
    for (std::int64_t index = 0; index < StickyPalette::paperCount; ++index)
        EXPECT_EQ(StickyPalette::ink(index), index == 8 ? StickyPalette::lightInk : StickyPalette::darkInk) << index;
    // The unwrapped -1 takes paper 8's ink, in step with paperName(-1) being "Black".
    EXPECT_EQ(StickyPalette::ink(-1), StickyPalette::lightInk);
}
