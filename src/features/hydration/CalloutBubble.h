#pragma once

#include "store/model/DockEdge.h"

#include <QPainterPath>
#include <QRectF>

namespace pellorin {

// The outline of a speech bubble whose tail points at the dock: a rounded body with a
// flared tail in the middle of the side towards `notchEdge`, ending in a rounded tip that
// touches that side of the rectangle. Every length is `scale` times its design value.
class CalloutBubble {
public:
    // Design lengths.
    static constexpr double cornerRadius = 28.18;
    static constexpr double tailDepth = 40.71;
    static constexpr double tailWidth = 45.34;
    static constexpr double flare = 18.5;

    CalloutBubble(double scale, DockEdge notchEdge) : scale_(scale), edge_(notchEdge) {}

    QPainterPath path(const QRectF& rect) const;

private:
    // The outline for a dock on the left in a W × H box at the origin.
    QPainterPath basePath(double width, double height) const;

    double scale_;
    DockEdge edge_;
};

} // namespace pellorin
