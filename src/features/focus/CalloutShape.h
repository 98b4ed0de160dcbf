#pragma once

#include <QPainterPath>
#include <QRectF>

namespace pellorin {

// The outline of the task callout beside a dock on the left or right edge: a rounded body
// with a tail on its dock side that narrows to a rounded tip halfway down. Designed in a box
// of about 690 × 116 units, drawn at `scale` times that size; `mirrored` turns the tail to
// the right, for a dock on the right edge.
class CalloutShape {
public:
    // How far the design is moved in from the tail's side of the rectangle, in design units.
    static constexpr double tailInset = 2.98;

    CalloutShape(double scale, bool mirrored);

    // The outline in `rect`: the design scaled, its tail side `tailInset` × scale inside the
    // rectangle's left edge (right edge when mirrored), its top at the rectangle's top.
    QPainterPath path(const QRectF& rect) const;

    // The design itself, parsed once.
    static const QPainterPath& designPath();

private:
    double scale_;
    bool mirrored_;
};

} // namespace pellorin
