#include "dock/ContinuousShape.h"

#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace pellorin {

namespace {

constexpr double kSmoothing = 0.6;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// The lengths of one corner, along its two edges from the corner point: the corner begins
// `p` before the corner on the incoming edge, runs a cubic (a, b, c, d) into a circular arc
// of `radius` that covers `arcDegrees` and a mirrored cubic out to `p` along the outgoing one.
struct Corner {
    double radius = 0;
    double p = 0;
    double a = 0;
    double b = 0;
    double c = 0;
    double d = 0;
    double arcDegrees = 0;
};

Corner corner(double radius, double limit)
{
    Corner k;
    k.radius = std::min(radius, limit);
    double smoothing = kSmoothing;
    k.p = (1 + smoothing) * k.radius;
    if (k.p > limit) {
        // No room for the whole easing: smooth less, down to a plain arc.
        smoothing = std::max(0.0, limit / k.radius - 1);
        k.p = (1 + smoothing) * k.radius;
    }
    k.arcDegrees = 90 * (1 - smoothing);
    const double arcLength = std::sin(radians(k.arcDegrees / 2)) * k.radius * std::numbers::sqrt2;
    const double alpha = (90 - k.arcDegrees) / 2;
    const double p3ToP4 = k.radius * std::tan(radians(alpha / 2));
    const double beta = 45 * smoothing;
    k.c = p3ToP4 * std::cos(radians(beta));
    k.d = k.c * std::tan(radians(beta));
    k.b = (k.p - arcLength - k.c - k.d) / 3;
    k.a = 2 * k.b;
    return k;
}

QPainterPath buildContinuousRoundedRect(const QRectF& rect, double topRadius, double bottomRadius)
{
    QPainterPath path;
    if (rect.isEmpty())
        return path;
    if (!(topRadius > 0) && !(bottomRadius > 0)) {
        path.addRect(rect);
        return path;
    }
    const double limit = std::min(rect.width(), rect.height()) / 2;
    const Corner top = corner(std::max(topRadius, 0.0), limit);
    const Corner bottom = corner(std::max(bottomRadius, 0.0), limit);
    const double w = rect.width();
    const double h = rect.height();

    // The top right corner in a frame whose corner point is (0, 0), the incoming edge running
    // along y = 0 from the left and the outgoing one down x = 0; the other three corners are
    // the same turned by 90°, 180° and 270°, each moved to its own corner point.
    const auto addCorner = [&](const QTransform& frame, const Corner& k) {
        if (!(k.radius > 0)) {
            path.lineTo(frame.map(QPointF()));
            return;
        }
        const auto to = [&](double x, double y) { return frame.map(QPointF(x, y)); };
        path.lineTo(to(-k.p, 0));
        path.cubicTo(to(-k.p + k.a, 0), to(-k.p + k.a + k.b, 0), to(-k.p + k.a + k.b + k.c, k.d));
        // The arc lies on the circle of a plain corner of the same radius, centred at
        // (-radius, radius).
        const double startDegrees = 45 + k.arcDegrees / 2;
        const QPointF end = to(-k.d, k.p - k.a - k.b - k.c);
        const int segments = 4;
        // The arc, drawn as cubics through its own points (QPainterPath::arcTo needs an
        // axis-aligned frame, which the turned corners do not have).
        for (int i = 1; i <= segments; ++i) {
            const double from = radians(startDegrees - k.arcDegrees * (i - 1) / segments);
            const double toAngle = radians(startDegrees - k.arcDegrees * i / segments);
            const double handle = 4.0 / 3.0 * std::tan((from - toAngle) / 4) * k.radius;
            const QPointF p0 = to(-k.radius + k.radius * std::cos(from), k.radius - k.radius * std::sin(from));
            const QPointF p3 = i == segments
                ? end
                : to(-k.radius + k.radius * std::cos(toAngle), k.radius - k.radius * std::sin(toAngle));
            const QPointF c1 = p0 + (frame.map(QPointF(std::sin(from), std::cos(from))) - frame.map(QPointF()))
                                        * handle;
            const QPointF c2 = p3 - (frame.map(QPointF(std::sin(toAngle), std::cos(toAngle))) - frame.map(QPointF()))
                                        * handle;
            path.cubicTo(c1, c2, p3);
        }
        path.cubicTo(to(0, k.p - k.a - k.b), to(0, k.p - k.a), to(0, k.p));
    };

    path.moveTo(rect.left() + (top.radius > 0 ? top.p : 0), rect.top());
    addCorner(QTransform(1, 0, 0, 1, rect.left() + w, rect.top()), top);
    addCorner(QTransform(0, 1, -1, 0, rect.left() + w, rect.top() + h), bottom);
    addCorner(QTransform(-1, 0, 0, -1, rect.left(), rect.top() + h), bottom);
    addCorner(QTransform(0, -1, 1, 0, rect.left(), rect.top()), top);
    path.closeSubpath();
    return path;
}

// The shapes made last, by their exact inputs: painting asks for the same few (a card, the
// column, a glass) on every frame, and a shape of cubics costs more to make than to look up.
struct MadeShape {
    QRectF rect;
    double topRadius = 0;
    double bottomRadius = 0;
    QPainterPath path;
};
constexpr std::size_t kMadeShapes = 24;

} // namespace

QPainterPath continuousRoundedRect(const QRectF& rect, double radius)
{
    return continuousRoundedRect(rect, radius, radius);
}

QPainterPath continuousRoundedRect(const QRectF& rect, double topRadius, double bottomRadius)
{
    thread_local std::array<MadeShape, kMadeShapes> made;
    thread_local std::size_t next = 0;
    for (const MadeShape& shape : made) {
        // QRectF's own == is fuzzy; a shape is reused only for the very same numbers.
        if (shape.rect.x() == rect.x() && shape.rect.y() == rect.y() && shape.rect.width() == rect.width()
            && shape.rect.height() == rect.height() && shape.topRadius == topRadius && shape.bottomRadius == bottomRadius
            && !shape.path.isEmpty())
            return shape.path;
    }
    QPainterPath path = buildContinuousRoundedRect(rect, topRadius, bottomRadius);
    made[next] = {rect, topRadius, bottomRadius, path};
    next = (next + 1) % kMadeShapes;
    return path;
}

QPainterPath continuousRoundedRectInset(const QRectF& rect, double radius, double inset)
{
    return continuousRoundedRect(rect.adjusted(inset, inset, -inset, -inset), std::max(0.0, radius - inset));
}

} // namespace pellorin
