/*
 * Checks the arithmetic that lays cards along a dock edge: heights, offsets, the limits of a drag,
 * callout anchors and the gap opened for a card dropped in. The expected values build on each
 * other: a card's offset is the sum of the heights before it plus a gap of 10 after each,
 * multiplied by the scale. The fixture's column therefore has focus at 0, clock at 334.674 and
 * notes at 476.674, with a length of 653.674. The status options go into the calls because they
 * alter the height of one card.
 */
#include "dock/CardStackGeometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace pellorin;
using namespace pellorin::CardStackGeometry;

namespace {

// Scaled sums pick up rounding, so they are compared within this; the unscaled heights of the
// table are compared exactly.
constexpr double kTolerance = 1e-9;

// The status card's two options the heights are taken with (both on unless a test says).
class CardStackGeometryTest : public ::testing::Test {
protected:
    void setStatus(bool percentage, bool wifi) { status = StatusFlags{percentage, wifi}; }

    StatusFlags status;
    const std::vector<DockCard> column{DockCard::focus, DockCard::clock, DockCard::notes};
};

TEST_F(CardStackGeometryTest, NaturalHeightsFollowTheTableAndTheStatusOptions)
{
    struct Row {
        DockCard card;
        double height;
    };
    const std::vector<Row> rows{
        {DockCard::focus, 324.674}, {DockCard::clock, 132}, {DockCard::battery, 108},
        {DockCard::status, 84.674}, {DockCard::notes, 177}, {DockCard::assets, 139},
        {DockCard::privacy, 84.674}, {DockCard::analogClock, 190.674}, {DockCard::weather, 190.674},
        {DockCard::calendar, 190.674}, {DockCard::worldClock, 190.674}, {DockCard::system, 190.674},
        {DockCard::habits, 190.674}, {DockCard::hydration, 190.674}, {DockCard::stickies, 190.674},
        {DockCard::expenses, 190.674}, {DockCard::clipboard, 190.674},
    };
    // A card added to the enumeration without a row here fails at this line.
    ASSERT_EQ(rows.size(), allCases<DockCard>().size());
    for (const Row& row : rows) {
        EXPECT_EQ(naturalHeight(row.card, status), row.height) << rawValue(row.card);
        // A card takes the same length along the stack on each supported edge.
        for (DockEdge edge : supportedEdges())
            EXPECT_EQ(extent(row.card, edge, status), row.height) << rawValue(row.card);
    }

    struct StatusRow {
        bool percentage;
        bool wifi;
        double height;
    };
    // The status card has its low height only with both options on; turning off either one gives
    // 190.674.
    for (const StatusRow& row : std::vector<StatusRow>{
             {true, true, 84.674}, {true, false, 190.674}, {false, true, 190.674}, {false, false, 190.674}}) {
        setStatus(row.percentage, row.wifi);
        EXPECT_EQ(naturalHeight(DockCard::status, status), row.height) << row.percentage << row.wifi;
        // 142 is the clock's 132 and one gap; no gap follows the last card.
        EXPECT_NEAR(stackLength({DockCard::clock, DockCard::status}, DockEdge::left, 1, status), 142 + row.height, kTolerance);
    }
}

TEST_F(CardStackGeometryTest, ColumnLengthsAndOffsetsAreScaled)
{
    for (DockEdge edge : supportedEdges()) {
        EXPECT_NEAR(crossLength(column, edge, 0.375), 71.50275, kTolerance);
        // The size across the stack is 190.674 * 0.375 with or without cards, so an empty column
        // keeps it while its length is 0.
        EXPECT_NEAR(crossLength({}, edge, 0.375), 71.50275, kTolerance);
        EXPECT_NEAR(stackLength(column, edge, 0.375, status), 245.12775, kTolerance);
        EXPECT_NEAR(naturalOffset(DockCard::focus, column, edge, 0.375, status), 0, kTolerance);
        // (324.674 + 10) * 0.375 = 125.50275: the gap is scaled along with the cards.
        EXPECT_NEAR(naturalOffset(DockCard::clock, column, edge, 0.375, status), 125.50275, kTolerance);
        EXPECT_NEAR(naturalOffset(DockCard::notes, column, edge, 0.375, status), 178.75275, kTolerance);
        // A card not in the column goes after the last one and its gap.
        EXPECT_NEAR(naturalOffset(DockCard::weather, column, edge, 1, status), 663.674, kTolerance);

        EXPECT_EQ(stackLength({}, edge, 0.375, status), 0);
        EXPECT_NEAR(stackLength({DockCard::clock}, edge, 0.5, status), 66, kTolerance);
    }
}

TEST_F(CardStackGeometryTest, DraggedCardStaysBetweenTheStartAndTheOvershootPastTheEnd)
{
    struct Row {
        DockCard card;
        double pickup;
        double translation;
        double scale;
        double offset;
    };
    // The column is 653.674 long; notes (177) may reach 653.674 - 177 + 135 = 611.674, the
    // taller focus card (324.674) only 464.
    const std::vector<Row> rows{
        {DockCard::clock, 334.674, 50, 1, 384.674},
        {DockCard::clock, 334.674, -400, 1, 0},
        {DockCard::focus, 0, -5, 1, 0},
        {DockCard::notes, 476.674, 135, 1, 611.674},
        {DockCard::notes, 476.674, 2000, 1, 611.674},
        {DockCard::focus, 0, 2000, 1, 464},
        {DockCard::notes, 476.674 * 0.5, 2000, 0.5, 611.674 * 0.5},
    };
    // Pickup plus translation is held between 0 and the limit: 334.674 - 400 gives 0. The
    // overshoot of 135 is scaled too, so at 0.5 the notes card stops at 305.837.
    for (const Row& row : rows)
        EXPECT_NEAR(draggedOffset(row.card, column, DockEdge::right, row.pickup, row.translation, row.scale, status),
            row.offset, kTolerance)
            << rawValue(row.card) << " " << row.pickup << " + " << row.translation;
}

TEST_F(CardStackGeometryTest, AnchorsAddThePaddingToTheCardPosition)
{
    for (DockEdge edge : supportedEdges()) {
        // The callout sits 95.337 below the focus card's top, which is half of 190.674 and not
        // half of the card's own 324.674; the padding of 11 makes it 106.337.
        EXPECT_NEAR(focusCalloutOffset(column, edge, 0.375, status), 106.337 * 0.375, kTolerance);
        // Unlike the callout, the centre uses the card's own height: 66 is half of the clock's
        // 132.
        EXPECT_NEAR(centerOffset(DockCard::clock, column, edge, 0.375, status), (11 + 334.674 + 66) * 0.375, kTolerance);
    }
    EXPECT_NEAR(focusCalloutOffset({DockCard::clock, DockCard::focus}, DockEdge::left, 1, status), 11 + 142 + 95.337,
        kTolerance);
    // Cards that are not shown are anchored after the whole column.
    EXPECT_NEAR(focusCalloutOffset({DockCard::clock}, DockEdge::left, 1, status), 11 + 142 + 95.337, kTolerance);
    EXPECT_NEAR(centerOffset(DockCard::weather, column, DockEdge::left, 1, status), 11 + 663.674 + 95.337, kTolerance);
}

TEST_F(CardStackGeometryTest, DropSlotOpensAtTheDropIndexAndPushesTheCardsAfterIt)
{
    constexpr double s = 0.5;
    const double stack = stackLength(column, DockEdge::left, s, status);
    struct Row {
        int index;
        double offset;
        std::vector<double> shifts; // of focus, clock, notes
    };
    // The room a slot opens is the incoming card plus one gap: (190.674 + 10) * 0.5 = 100.337.
    const double extra = (190.674 + 10) * s;
    const std::vector<Row> rows{
        {0, 0, {extra, extra, extra}},
        {1, 334.674 * s, {0, extra, extra}},
        {2, 476.674 * s, {0, 0, extra}},
        {3, stack + 10 * s, {0, 0, 0}},
        {7, stack + 10 * s, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        const std::optional<DropSlot> slot = dropSlot(column, DockEdge::left, DockCard::weather, row.index, false, s, status);
        ASSERT_TRUE(slot.has_value()) << row.index;
        // The index comes back as given even past the end, as with 7, while the offset stays at
        // the place after the last card.
        EXPECT_EQ(slot->index, row.index);
        EXPECT_NEAR(slot->offset, row.offset, kTolerance) << row.index;
        EXPECT_NEAR(slot->length, 190.674 * s, kTolerance);
        EXPECT_NEAR(slot->extra, extra, kTolerance);
        // Cards at or after the slot's index move by extra: for index 1 focus stays, and clock and
        // notes move by 100.337.
        for (int position = 0; position < 3; ++position)
            EXPECT_NEAR(slotShift(position, slot), row.shifts[static_cast<std::size_t>(position)], kTolerance)
                << row.index << " at " << position;
        EXPECT_NEAR(framedLength(column, DockEdge::left, slot, s, status), stack + extra, kTolerance);
    }

    // With no cards, index 0 is already past the last one, so the slot sits one gap in: offset 10,
    // length 132, extra 142.
    EXPECT_EQ(dropSlot({}, DockEdge::right, DockCard::clock, 0, false, 1, status), (DropSlot{0, 10, 132, 142}));
    // An index below the first place stands for the first place.
    EXPECT_EQ(dropSlot(column, DockEdge::left, DockCard::clock, -2, false, 1, status), (DropSlot{0, 0, 132, 142}));
    // No slot while a reorder drag runs, nor without both a gallery card and an index.
    EXPECT_FALSE(dropSlot(column, DockEdge::left, DockCard::weather, 1, true, s, status));
    EXPECT_FALSE(dropSlot(column, DockEdge::left, std::nullopt, 1, false, s, status));
    EXPECT_FALSE(dropSlot(column, DockEdge::left, DockCard::weather, std::nullopt, false, s, status));
    EXPECT_EQ(slotShift(0, std::nullopt), 0);
    EXPECT_NEAR(framedLength(column, DockEdge::left, std::nullopt, s, status), stack, kTolerance);
}

} // namespace
