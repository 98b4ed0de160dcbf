/*
 * Cuts a path down to its leading part: the path is flattened to straight segments, their lengths
 * are added up, and points are copied until the wanted share of the length is used. The two badge
 * outlines below are function statics, so the references they return stay valid between calls.
 */
#include "features/focus/ProgressRingShape.h"

#include "flyout/VectorPath.h"

#include <QLineF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Curves are flattened this many times larger than drawn, so the polyline stays smooth at
// any dock scale.
constexpr double kFlatteningScale = 8;

// A lightning bolt with softened corners; the badge's own outline.
constexpr char kBoltData[] =
    "M87.601 41.1594L51.49 82.2992C49.7422 84.2904 50.368 85.6179 53.0545 85.6179L74.3669 85.6179"
    "C75.3903 85.6179 75.938 86.2707 75.736 87.25L69.8718 115.6865C69.468 117.645 70.0942 117.9457 "
    "71.4374 116.4383L108.1288 75.261C109.8917 73.2825 109.276 71.9635 106.5895 71.9635L85.2772 "
    "71.9635C84.2537 71.9635 83.6942 71.3085 83.8784 70.326L89.2064 41.906C89.5748 39.9409 "
    "88.9326 39.6422 87.601 41.1594Z";

} // namespace

ProgressRingShape::ProgressRingShape(QPainterPath basePath, double progress)
    : basePath_(std::move(basePath)), progress_(progress)
{
}

QPainterPath ProgressRingShape::path() const
{
    // Not-a-number is caught before the clamp, which would pass it through; no segment would then
    // compare as long enough and the whole ring would be drawn.
    const double fraction = std::isnan(progress_) ? minimumProgress : std::clamp(progress_, minimumProgress, 1.0);
    // Lengths from here on are in enlarged units on both sides of the comparison, so only the
    // points written out are divided back.
    const QList<QPolygonF> polygons = basePath_.toSubpathPolygons(QTransform::fromScale(kFlatteningScale, kFlatteningScale));
    double total = 0;
    for (const QPolygonF& polygon : polygons) {
        for (qsizetype i = 1; i < polygon.size(); ++i)
            total += QLineF(polygon[i - 1], polygon[i]).length();
    }
    QPainterPath trimmed;
    double left = fraction * total;
    for (const QPolygonF& polygon : polygons) {
        if (polygon.isEmpty())
            continue;
        trimmed.moveTo(polygon.first() / kFlatteningScale);
        for (qsizetype i = 1; i < polygon.size(); ++i) {
            const QLineF segment(polygon[i - 1], polygon[i]);
            const double length = segment.length();
            if (length >= left) {
                // With segments of 30 and 10 and a fraction of 0.5, 20 is left at the first one,
                // so the line ends two thirds along it. A segment of no length ends at its own
                // point, which avoids dividing zero by zero.
                const QPointF end = length > 0 ? segment.pointAt(left / length) : segment.p2();
                trimmed.lineTo(end / kFlatteningScale);
                return trimmed;
            }
            trimmed.lineTo(polygon[i] / kFlatteningScale);
            left -= length;
        }
    }
    // Reached when the base path is empty, or when rounding leaves a trace of length after the
    // last segment; the full line is then the answer.
    return trimmed;
}

namespace BoltBadgeShapes {

const QPainterPath& ringPath()
{
    static const QPainterPath ring = [] {
        constexpr double low = ringInset;
        constexpr double high = ringInset + ringSide;
        constexpr double r = ringCornerRadius;
        // The control points lie 0.5523 of the radius from the corner's ends.
        constexpr double c = 14.414411055880079;
        constexpr double middle = canvasSide / 2;
        QPainterPath path;
        path.moveTo(middle, low);
        path.lineTo(low + r, low);
        path.cubicTo(low + r - c, low, low, low + r - c, low, low + r);
        path.lineTo(low, high - r);
        path.cubicTo(low, high - r + c, low + r - c, high, low + r, high);
        path.lineTo(high - r, high);
        path.cubicTo(high - r + c, high, high, high - r + c, high, high - r);
        path.lineTo(high, low + r);
        path.cubicTo(high, low + r - c, high - r + c, low, high - r, low);
        // Back at the starting point, so closing the path adds no visible edge and a full ring
        // ends where it began.
        path.lineTo(middle, low);
        path.closeSubpath();
        return path;
    }();
    return ring;
}

const QPainterPath& boltPath()
{
    static const QPainterPath bolt = SVGPath::path(QString::fromLatin1(kBoltData));
    return bolt;
}

} // namespace BoltBadgeShapes

} // namespace pellorin
