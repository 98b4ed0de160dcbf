/*
 * Checks the two pointer decisions of a drag over the dock: which index a dropped card takes in
 * the column, and whether the pointer is close enough to the handle to arm removal. Both are
 * called directly with plain numbers, so no widget or window is made. Tables hold pointer
 * positions on either side of each limit, and the scale is varied because the distances shrink
 * with it.
 */
#include "dock/DropTargetGeometry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pellorin;
using namespace pellorin::DropTargetGeometry;

// A pointer exactly on a middle still drops before that card: 162.337 gives 0 and 162.4 gives 1.
// Below the last middle the index equals the column's size, 3, which means appending.
TEST(DropTargetGeometry, DropIndexIsTheFirstCardWhoseMiddleIsAtOrBelowThePointer)
{
    // Middles at scale 1: focus 162.337, clock 400.674, notes 565.174.
    const std::vector<DockCard> column{DockCard::focus, DockCard::clock, DockCard::notes};
    struct Row {
        double y;
        int index;
    };
    const std::vector<Row> rows{
        {-20, 0}, {0, 0}, {162.337, 0}, {162.4, 1}, {200, 1}, {400.6, 1},
        {400.75, 2}, {565.1, 2}, {565.25, 3}, {600, 3}, {5000, 3},
    };
    // The rows are written at scale 1 and multiplied here, so 162.4 becomes 60.9 at 0.375, just
    // past the first middle at about 60.876.
    for (double scale : {1.0, 0.375}) {
        for (DockEdge edge : supportedEdges()) {
            for (const Row& row : rows)
                EXPECT_EQ(dropIndex(row.y * scale, column, edge, scale, StatusFlags{}), row.index) << row.y << " at " << scale;
        }
    }
    EXPECT_EQ(dropIndex(100, {}, DockEdge::left, 1, StatusFlags{}), 0);
    EXPECT_EQ(dropIndex(-100, {}, DockEdge::left, 1, StatusFlags{}), 0);
}

TEST(DropTargetGeometry, RemovalIsArmedAroundAShownHandleWithTwoOrMoreCards)
{
    const QRectF handle(100, 500, 40, 20);
    struct Row {
        QPointF pointer;
        QRectF frame;
        bool shown;
        int cards;
        double scale;
        bool armed;
    };
    // The limits themselves are armed, and a tenth beyond them is not.
    const std::vector<Row> rows{
        {{120, 510}, handle, true, 2, 1, true},
        {{80, 500}, handle, true, 3, 1, true},     // 20 beside, at the top edge
        {{160, 520}, handle, true, 3, 1, true},    // 20 beside, at the bottom edge
        {{79.9, 510}, handle, true, 3, 1, false},
        {{160.1, 510}, handle, true, 3, 1, false},
        {{120, 488}, handle, true, 3, 1, true},    // 12 above
        {{120, 487.9}, handle, true, 3, 1, false},
        {{120, 532}, handle, true, 3, 1, true},    // 12 below
        {{120, 532.1}, handle, true, 3, 1, false},
        {{90, 494}, handle, true, 3, 0.5, true},   // 10 beside and 6 above at half scale
        {{85, 510}, handle, true, 3, 0.5, false},
        {{120, 510}, handle, true, 1, 1, false},   // a lone card is never removed
        {{120, 510}, handle, true, 0, 1, false},
        {{120, 510}, handle, false, 3, 1, false},  // the handle is switched off
        // A hidden handle leaves a zero frame: nothing is armed at the window's corner.
        {{0, 0}, QRectF(), true, 3, 1, false},
        {{5, -3}, QRectF(), false, 3, 1, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(removalArmed(row.pointer, row.frame, row.shown, row.cards, row.scale), row.armed)
            << row.pointer.x() << ", " << row.pointer.y() << " shown " << row.shown << " cards " << row.cards
            << " scale " << row.scale;

    // At scale 1 the handle grows by 20 on each side and 12 above and below: 100 - 20 = 80, 500 -
    // 12 = 488, 40 + 40 = 80, 20 + 24 = 44.
    EXPECT_EQ(removalZone(handle, 1), QRectF(80, 488, 80, 44));
    EXPECT_EQ(removalZone(handle, 0.5), QRectF(90, 494, 60, 32));
}
