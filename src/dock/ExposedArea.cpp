#include "dock/ExposedArea.h"

#include "dock/ContinuousShape.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace pellorin::ExposedArea {

namespace {

// How far along each edge a continuous corner of `radius` reaches (its smoothing of 60 %),
// held to half the shorter side as the shape holds it.
constexpr double kCornerReach = 1.6;
constexpr double kSpare = 1;

} // namespace

bool liesInside(const QRect& exposed, const QRectF& rect, double radius)
{
    if (exposed.isEmpty() || rect.isEmpty())
        return false;
    // Pixel edges: the rectangle covers [left, left + width).
    const QRectF area(exposed);
    if (!rect.contains(area))
        return false;
    // A continuous corner lies outside the circular corner of the radius it reaches along its
    // edges, so a rectangle inside the rounded rectangle with those circular corners lies
    // inside the shape; both are convex, so its four corners tell.
    const double limit = std::min(rect.width(), rect.height()) / 2;
    const double reach = std::min(kCornerReach * std::min(std::max(radius, 0.0), limit), limit);
    if (!(reach > 0))
        return true;
    const std::array<QPointF, 4> points{area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()};
    for (const QPointF& point : points) {
        const double cx = std::clamp(point.x(), rect.left() + reach, rect.right() - reach);
        const double cy = std::clamp(point.y(), rect.top() + reach, rect.bottom() - reach);
        const double dx = point.x() - cx;
        const double dy = point.y() - cy;
        // A pixel to spare: the curves are drawn as short straight pieces.
        if (dx != 0 && dy != 0 && std::hypot(dx, dy) > reach - kSpare)
            return false;
    }
    return true;
}

bool liesInside(const QRect& exposed, const QPainterPath& shape)
{
    return !exposed.isEmpty() && shape.contains(QRectF(exposed));
}

void clipTo(QPainter& painter, const QRectF& rect, double radius, const QRect& exposed)
{
    if (liesInside(exposed, rect, radius))
        painter.setClipRect(exposed);
    else
        painter.setClipPath(continuousRoundedRect(rect, radius));
}

QBrush spanning(const QBrush& brush, const QRectF& rect)
{
    const QGradient* gradient = brush.gradient();
    if (!gradient || (gradient->coordinateMode() != QGradient::ObjectMode
                      && gradient->coordinateMode() != QGradient::ObjectBoundingMode))
        return brush;
    // The unit square of the gradient onto `rect`, with the brush's own transform where Qt
    // applies it: before that in object mode, after it in object bounding mode.
    const QTransform ontoRect(rect.width(), 0, 0, rect.height(), rect.x(), rect.y());
    QGradient logical = *gradient;
    logical.setCoordinateMode(QGradient::LogicalMode);
    QBrush spanned(logical);
    spanned.setTransform(gradient->coordinateMode() == QGradient::ObjectMode ? brush.transform() * ontoRect
                                                                              : ontoRect * brush.transform());
    return spanned;
}

void fill(QPainter& painter, const QRectF& rect, double radius, const QBrush& brush, const QRect& exposed)
{
    if (liesInside(exposed, rect, radius))
        painter.fillRect(exposed, spanning(brush, rect));
    else
        painter.fillPath(continuousRoundedRect(rect, radius), brush);
}

} // namespace pellorin::ExposedArea
