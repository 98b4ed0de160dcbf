#include "features/hydration/CalloutBubble.h"

#include <QTransform>

namespace pellorin {

namespace {

// A quarter arc of radius `r` about `centre`, from `from` to `from` + 90 degrees, the angles
// measured from +x towards +y in a y-down box (clockwise on screen). Qt's angles run the other
// way, so both are negated.
void quarterArc(QPainterPath& path, QPointF centre, double r, double from)
{
    path.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), -from, -90);
}

} // namespace

QPainterPath CalloutBubble::basePath(double w, double h) const
{
    const double s = scale_;
    const double r = cornerRadius * s;
    const double x0 = tailDepth * s;
    const double a = tailWidth * s * 0.5;
    const double k = flare * s;
    const double m = h / 2;

    QPainterPath path;
    path.moveTo(x0 + r, 0);
    path.lineTo(w - r, 0);
    quarterArc(path, {w - r, r}, r, -90);
    path.lineTo(w, h - r);
    quarterArc(path, {w - r, h - r}, r, 0);
    path.lineTo(x0 + r, h);
    quarterArc(path, {x0 + r, h - r}, r, 90);
    path.lineTo(x0, m + a + k);
    path.quadTo(QPointF(x0, m + a), QPointF(x0 - 0.45 * k, m + 0.85 * a));
    path.lineTo(1.2 * s, m + 2.5 * s);
    path.quadTo(QPointF(0, m), QPointF(1.2 * s, m - 2.5 * s));
    path.lineTo(x0 - 0.45 * k, m - 0.85 * a);
    path.quadTo(QPointF(x0, m - a), QPointF(x0, m - a - k));
    path.lineTo(x0, r);
    quarterArc(path, {x0 + r, r}, r, 180);
    path.closeSubpath();
    return path;
}

QPainterPath CalloutBubble::path(const QRectF& rect) const
{
    const bool horizontal = edge_ == DockEdge::top || edge_ == DockEdge::bottom;
    const double w = horizontal ? rect.height() : rect.width();
    const double h = horizontal ? rect.width() : rect.height();
    const QPainterPath base = basePath(w, h);

    QTransform orient;
    switch (edge_) {
    case DockEdge::left:
        break;
    case DockEdge::right:
        orient = QTransform(-1, 0, 0, 1, rect.width(), 0);
        break;
    case DockEdge::top:
        orient = QTransform(0, 1, 1, 0, 0, 0);
        break;
    case DockEdge::bottom:
        // Transposed, then mirrored top to bottom.
        orient = QTransform(0, -1, 1, 0, 0, rect.height());
        break;
    }
    return (orient * QTransform::fromTranslate(rect.left(), rect.top())).map(base);
}

} // namespace pellorin
