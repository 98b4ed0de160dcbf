/*
 * Checks where a dragged card ends up in its column, working from plain numbers with no widgets.
 * The drag helper takes the card's resting offset, adds the translation within the column's
 * limits, and feeds that one offset to both reorderMoves and reordered, so the steps and the final
 * order describe the same drag. A separate test covers the distance at which a drag begins.
 */
#include "dock/CardReorder.h"

#include "dock/CardStackGeometry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pellorin;

namespace {

using Cards = std::vector<DockCard>;

// The reorder step for `card` picked up at its natural offset and dragged by `translation`.
struct ReorderStep {
    // The index the card takes after each swap, in order: notes going from last to first past two
    // cards gives {1, 0}.
    std::vector<int> moves;
    Cards order;
};

ReorderStep drag(DockCard card, const Cards& cards, double translation, double scale)
{
    const double pickup = CardStackGeometry::naturalOffset(card, cards, DockEdge::left, scale, StatusFlags{});
    const double offset = CardStackGeometry::draggedOffset(card, cards, DockEdge::left, pickup, translation, scale, StatusFlags{});
    return {CardReorder::reorderMoves(card, cards, DockEdge::left, offset, scale, StatusFlags{}),
        CardReorder::reordered(card, cards, DockEdge::left, offset, scale, StatusFlags{})};
}

} // namespace

TEST(CardReorder, CardPassesANeighbourOnlyBeyondItsMiddle)
{
    const Cards column{DockCard::focus, DockCard::clock, DockCard::notes};
    struct Row {
        DockCard card;
        double translation;
        std::vector<int> moves;
        Cards order;
    };
    // The clock's bottom edge reaches 564.674 after 98 points, short of the middle of notes
    // (565.174); after 99 points it passes, and in the new order its top edge (433.674) is not
    // above the middle of notes (423.174), so it does not swing back.
    const std::vector<Row> rows{
        {DockCard::clock, 98, {}, column},
        {DockCard::clock, 99, {2}, {DockCard::focus, DockCard::notes, DockCard::clock}},
        {DockCard::clock, -171, {}, column},                                              // top 163.674 vs 162.337
        {DockCard::clock, -173, {0}, {DockCard::clock, DockCard::focus, DockCard::notes}}, // top 161.674
        {DockCard::focus, -50, {}, column},
        {DockCard::notes, 500, {}, column},
        {DockCard::notes, -400, {1, 0}, {DockCard::notes, DockCard::focus, DockCard::clock}},
        {DockCard::focus, 1000, {1, 2}, {DockCard::clock, DockCard::notes, DockCard::focus}},
    };
    // Translation and scale shrink together, so both scales must give the same moves: 99 points
    // become 37.125 at 0.375.
    for (double scale : {1.0, 0.375}) {
        for (const Row& row : rows) {
            const ReorderStep step = drag(row.card, column, row.translation * scale, scale);
            EXPECT_EQ(step.moves, row.moves) << rawValue(row.card) << " by " << row.translation << " at " << scale;
            EXPECT_EQ(step.order, row.order) << rawValue(row.card) << " by " << row.translation << " at " << scale;
        }
    }
}

TEST(CardReorder, AFarJumpMovesThroughSeveralPlacesInOneStep)
{
    const Cards column{DockCard::focus, DockCard::clock, DockCard::battery, DockCard::notes, DockCard::assets};
    // The clock's bottom edge comes to 334.674 + 360 + 132 = 826.674, past the middles of battery
    // (530.674) and notes (683.174) but short of that of assets (851.174), so it stops at index 3.
    const ReorderStep down = drag(DockCard::clock, column, 360, 1);
    EXPECT_EQ(down.moves, (std::vector<int>{2, 3}));
    EXPECT_EQ(down.order, (Cards{DockCard::focus, DockCard::battery, DockCard::notes, DockCard::clock, DockCard::assets}));

    // The top edge lands at 781.674 - 700 = 81.674, above the middle of focus (162.337), so assets
    // climbs to index 0.
    const ReorderStep up = drag(DockCard::assets, column, -700, 1);
    EXPECT_EQ(up.moves, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(up.order.front(), DockCard::assets);
}

TEST(CardReorder, LoneOrMissingCardsStayPut)
{
    EXPECT_TRUE(drag(DockCard::clock, {DockCard::clock}, 500, 1).moves.empty());
    EXPECT_TRUE(drag(DockCard::clock, {DockCard::clock}, -500, 1).moves.empty());
    const Cards column{DockCard::focus, DockCard::notes};
    // For a card that is not in the column the offset of 400 has no effect: no moves, and the same
    // order back.
    EXPECT_TRUE(CardReorder::reorderMoves(DockCard::clock, column, DockEdge::left, 400, 1, StatusFlags{}).empty());
    EXPECT_EQ(CardReorder::reordered(DockCard::clock, column, DockEdge::left, 400, 1, StatusFlags{}), column);
}

TEST(CardReorder, ReorderStartsAfterSixPointsOfMovement)
{
    struct Row {
        QPointF to;
        bool starts;
    };
    // The straight-line distance counts, and 6 itself is enough: (4, 4) is about 5.66 and does not
    // start a reorder, (3.6, 4.8) is 6 and does.
    const std::vector<Row> rows{
        {{0, 0}, false}, {{0, 5.9}, false}, {{0, 6}, true}, {{0, -6}, true},
        {{4, 4}, false}, {{3.6, 4.8}, true}, {{6, 0}, true}, {{-30, 2}, true},
    };
    const QPointF pressed(120, 300);
    for (const Row& row : rows)
        EXPECT_EQ(CardReorder::startsReorder(pressed, pressed + row.to), row.starts) << row.to.x() << ", " << row.to.y();
}
