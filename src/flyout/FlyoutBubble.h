#pragma once

#include "store/model/DockEdge.h"

#include <QPainterPath>
#include <QRectF>

namespace pellorin {

// The outline every flyout is drawn in: a rounded rectangle with an arrow on the side that
// faces the dock, pointing at the dock. The flyout card fills and strokes it, taking the
// arrow's edge and offset from its FlyoutEnvironment.
struct FlyoutBubble {
    // Radius of the body's four corners.
    double cornerRadius = 0;
    // How far the arrow reaches out of the body towards the dock.
    double arrowDepth = 0;
    // The arrow's length along its side, before its shoulders.
    double arrowHeight = 0;
    // The side that carries the arrow: the dock's edge.
    DockEdge arrowEdge = DockEdge::left;
    // The arrow's displacement from the middle of its side (x to the right, y downwards); it
    // stops where the arrow and its shoulders still clear the corners.
    double arrowOffset = 0;

    // The outline filling `rect`; the arrow's tip touches the rectangle's edge.
    QPainterPath path(const QRectF& rect) const;

    bool operator==(const FlyoutBubble&) const = default;
};

} // namespace pellorin
