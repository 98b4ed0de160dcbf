#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace pellorin {

// Where a popover attached to a control stands: it hangs below the control, its arrow on its
// top edge pointing up at the control's middle; where there is no room below it stands above,
// its arrow on its bottom edge; and it stays wholly inside the screen's available area, the
// arrow sliding along its edge to keep pointing at the control. All in global pixels.
struct PopoverPlacement {
    QPoint topLeft;
    // The arrow is on the top edge (the popover hangs below the control).
    bool below = true;
    // The arrow tip's distance from the popover's left edge.
    double arrowX = 0;

    // `size` is the whole popover, its arrow's depth included; `anchor` the control's bounds;
    // `available` the screen's available area; `arrowHalfWidth` and `cornerRadius` keep the
    // arrow off the rounded corners.
    static PopoverPlacement place(QSize size, const QRect& anchor, const QRect& available, double arrowHalfWidth,
                                  double cornerRadius);
};

} // namespace pellorin
