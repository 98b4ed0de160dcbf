#include "flyout/FlyoutBubble.h"

#include "flyout/FlyoutGeometry.h"

#include <QTransform>

namespace pellorin {

namespace {

// The quarter circle of radius r about `centre` from `fromDegrees` to fromDegrees + 90, angles
// turning clockwise on the screen (y down), as the outline runs.
void quarterArc(QPainterPath& path, QPointF centre, double r, double fromDegrees)
{
    // Qt's angles turn the other way.
    path.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), -fromDegrees, -90);
}

// The bubble with its arrow on the left, in (0, 0, length, side).
QPainterPath leftBubble(const FlyoutBubble& bubble, double length, double side)
{
    const double r = bubble.cornerRadius;
    const double d = bubble.arrowDepth;
    const double e = bubble.arrowHeight / 2;
    const double m0 = 0;
    const double m1 = length;
    const double t = 0;
    const double b = side;
    const double a = m0 + d;
    const double y0 = side / 2 + FlyoutGeometry::clampedArrowOffset(bubble.arrowOffset, side, r, bubble.arrowHeight);

    QPainterPath path;
    path.moveTo(a + r, t);
    path.lineTo(m1 - r, t);
    quarterArc(path, {m1 - r, t + r}, r, -90);
    path.lineTo(m1, b - r);
    quarterArc(path, {m1 - r, b - r}, r, 0);
    path.lineTo(a + r, b);
    quarterArc(path, {a + r, b - r}, r, 90);
    path.lineTo(a, y0 + e + 8);
    path.quadTo(QPointF(a, y0 + e), QPointF(a - 3.2, y0 + 0.8 * e));
    path.lineTo(m0 + 1, y0 + 1.5);
    path.quadTo(QPointF(m0, y0), QPointF(m0 + 1, y0 - 1.5));
    path.lineTo(a - 3.2, y0 - 0.8 * e);
    path.quadTo(QPointF(a, y0 - e), QPointF(a, y0 - e - 8));
    path.lineTo(a, t + r);
    quarterArc(path, {a + r, t + r}, r, 180);
    path.closeSubpath();
    return path;
}

} // namespace

QPainterPath FlyoutBubble::path(const QRectF& rect) const
{
    const double w = rect.width();
    const double h = rect.height();
    const bool lying = isHorizontal(arrowEdge);
    const QPainterPath left = leftBubble(*this, lying ? h : w, lying ? w : h);

    // QTransform(m11, m12, m21, m22, dx, dy): x' = m11·x + m21·y + dx, y' = m12·x + m22·y + dy.
    QTransform toEdge;
    switch (arrowEdge) {
    case DockEdge::left:
        break;
    case DockEdge::right:
        toEdge = QTransform(-1, 0, 0, 1, w, 0);
        break;
    case DockEdge::top:
        toEdge = QTransform(0, 1, 1, 0, 0, 0);
        break;
    case DockEdge::bottom:
        toEdge = QTransform(0, -1, 1, 0, 0, h);
        break;
    }
    toEdge *= QTransform::fromTranslate(rect.x(), rect.y());
    return toEdge.map(left);
}

} // namespace pellorin
