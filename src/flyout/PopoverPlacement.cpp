/*
 * Chooses the side, then clamps the popover into the available area, then places the arrow from
 * the clamped position.
 */
#include "flyout/PopoverPlacement.h"

#include <algorithm>
#include <cmath>

namespace pellorin {

PopoverPlacement PopoverPlacement::place(QSize size, const QRect& anchor, const QRect& available,
                                         double arrowHalfWidth, double cornerRadius)
{
    PopoverPlacement placement;
    // QRect::bottom() is the last row inside, hence each + 1. With the area ending at 1080 and the
    // anchor at 1030, 50 remain below.
    const int roomBelow = available.bottom() + 1 - (anchor.bottom() + 1);
    const int roomAbove = anchor.top() - available.top();
    placement.below = roomBelow >= size.height() || roomBelow >= roomAbove;
    int y = placement.below ? anchor.bottom() + 1 : anchor.top() - size.height();
    // Taller than either side: it covers the control rather than leave the screen.
    y = std::clamp(y, available.top(), std::max(available.top(), available.bottom() + 1 - size.height()));

    const double middle = anchor.left() + anchor.width() / 2.0;
    int x = static_cast<int>(std::lround(middle - size.width() / 2.0));
    x = std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - size.width()));
    placement.topLeft = QPoint(x, y);

    // Capped at half the width so the clamp's bounds cannot cross; with inset 20, a middle 10 from
    // the left edge puts the arrow at 20.
    const double inset = std::min(cornerRadius + arrowHalfWidth, size.width() / 2.0);
    placement.arrowX = std::clamp(middle - x, inset, size.width() - inset);
    return placement;
}

} // namespace pellorin
