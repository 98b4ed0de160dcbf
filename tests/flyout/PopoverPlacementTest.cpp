#include "flyout/PopoverPlacement.h"

#include <gtest/gtest.h>

using pellorin::PopoverPlacement;

namespace {

// A popover of 240 × 260 (its arrow included) on a screen of 1366 × 768 with a 30-pixel bar on
// top: it hangs below its control, stands above where there is no room below, and never
// leaves the available area, its arrow still at the control.
TEST(PopoverPlacement, BelowTheControlAboveWhenNoRoomAndAlwaysOnTheScreen)
{
    const QRect available(0, 30, 1366, 738);
    const QSize size(240, 260);
    const struct Case {
        const char* what;
        QRect anchor;
        QPoint topLeft;
        bool below;
        double arrowX;
    } cases[] = {
        {"room below", QRect(500, 100, 80, 24), QPoint(420, 124), true, 120},
        {"no room below", QRect(500, 600, 80, 24), QPoint(420, 340), false, 120},
        {"at the top of the screen", QRect(500, 32, 80, 24), QPoint(420, 56), true, 120},
        {"near the left edge", QRect(10, 100, 40, 24), QPoint(0, 124), true, 30},
        {"near the right edge", QRect(1330, 100, 30, 24), QPoint(1126, 124), true, 219},
        {"the arrow stays off the corner", QRect(0, 100, 4, 24), QPoint(0, 124), true, 19},
        {"little room either side: the larger, kept inside", QRect(500, 250, 80, 300), QPoint(420, 30), false, 120},
    };
    for (const Case& c : cases) {
        const PopoverPlacement placement = PopoverPlacement::place(size, c.anchor, available, 9, 10);
        EXPECT_EQ(placement.topLeft, c.topLeft) << c.what;
        EXPECT_EQ(placement.below, c.below) << c.what;
        EXPECT_DOUBLE_EQ(placement.arrowX, c.arrowX) << c.what;
        EXPECT_TRUE(available.contains(QRect(placement.topLeft, size))) << c.what;
    }
    // Taller than the room on either side: inside the area, over the control.
    const PopoverPlacement tall = PopoverPlacement::place(QSize(240, 700), QRect(500, 380, 80, 24), available, 9, 10);
    EXPECT_TRUE(available.contains(QRect(tall.topLeft, QSize(240, 700))));
}

} // namespace
