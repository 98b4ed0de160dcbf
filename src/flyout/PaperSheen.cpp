/*
 * Builds the sheen gradients from short tables of stops, which both public functions hand to one
 * helper along with the strength, and a separator path that is a bare line, so any dashes must
 * come from the pen that strokes it.
 */
#include "flyout/PaperSheen.h"

#include <QColor>

namespace pellorin {

namespace {

struct Stop {
    double location;
    bool white;
    double opacity;
};

QLinearGradient gradient(std::initializer_list<Stop> stops, double strength)
{
    // In object-bounding mode these are fractions of the filled shape, so one gradient suits any
    // size.
    QLinearGradient result(0.5, 0, 0.5, 1);
    result.setCoordinateMode(QGradient::ObjectBoundingMode);
    for (const Stop& stop : stops) {
        QColor colour = stop.white ? QColor(255, 255, 255) : QColor(0, 0, 0);
        // The clamp keeps a large strength within the alpha range: 0.32 at strength 4 would be
        // 1.28 and becomes 1.
        colour.setAlphaF(static_cast<float>(std::clamp(stop.opacity * strength, 0.0, 1.0)));
        result.setColorAt(stop.location, colour);
    }
    return result;
}

} // namespace

QLinearGradient paperSheen(double strength)
{
    // The middle stop is clear: white with no opacity.
    return gradient({{0, true, 0.09}, {0.25, true, 0.03}, {0.5, true, 0}, {1.0, false, 0.06}}, strength);
}

QLinearGradient paperSheenStrong(double strength)
{
    return gradient({{0, true, 0.32}, {0.3, true, 0.1}, {0.6, false, 0.08}, {1.0, false, 0.3}}, strength);
}

QPainterPath dashedRule(const QRectF& rect)
{
    QPainterPath path;
    path.moveTo(rect.left(), rect.center().y());
    path.lineTo(rect.right(), rect.center().y());
    return path;
}

} // namespace pellorin
