/*
 * Checks how card lists are completed and how dock cards map to flyout kinds and back. Stored
 * orders and defaults rely on the first, so the expected lists are spelled out card by card.
 */
#include "store/model/DockCard.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pellorin;

TEST(DockCard, NormalizedOrderKeepsFirstOccurrencesThenAppendsTheRest)
{
    using C = DockCard;
    const std::vector<C> all = defaultCardOrder();
    ASSERT_EQ(all.size(), 17u);
    // A reversed list must come back as it is, which shows that complete orders aren't sorted.
    const std::vector<C> reversed(all.rbegin(), all.rend());

    struct Case {
        const char* name;
        std::vector<C> input;
        std::vector<C> expected;
    };
    // In the last row clipboard already stands first, so the repeat at the end is dropped.
    const std::vector<Case> cases{
        {"empty", {}, all},
        {"every card once", reversed, reversed},
        {"duplicates",
         {C::notes, C::focus, C::notes},
         {C::notes, C::focus, C::clock, C::analogClock, C::battery, C::status, C::weather, C::calendar, C::worldClock,
          C::system, C::habits, C::hydration, C::stickies, C::assets, C::expenses, C::privacy, C::clipboard}},
        {"full list with a repeat", [&] { auto v = reversed; v.push_back(C::clipboard); return v; }(), reversed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalizedOrder(c.input), c.expected) << c.name;
}

TEST(DockCard, FlyoutKindGoesByNameNotPosition)
{
    EXPECT_EQ(flyoutKind(DockCard::habits), FlyoutKind::habits);
    EXPECT_EQ(flyoutKind(DockCard::notes), FlyoutKind::notes);
    // The two enums number habits differently, so a plain cast between them would give the wrong
    // kind.
    EXPECT_NE(static_cast<int>(DockCard::habits), static_cast<int>(FlyoutKind::habits));
    for (const DockCard card : allCases<DockCard>()) {
        EXPECT_EQ(rawValue(flyoutKind(card)), rawValue(card));
        EXPECT_EQ(dockCard(flyoutKind(card)), card);
    }
}
