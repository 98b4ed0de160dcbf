#include "features/hydration/LiquidView.h"

#include "dock/ContinuousShape.h"
#include "features/hydration/HydrationReadings.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace pellorin {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kGlassRadius = 35;
constexpr double kBackLayerRise = 7;
constexpr double kWaterStop = 0.908654;
} // namespace

void WaveColumns::follow(const QRectF& r, double length)
{
    // QRectF's own == is fuzzy: these stand only for the very same numbers.
    if (r.x() == rect.x() && r.y() == rect.y() && r.width() == rect.width() && r.height() == rect.height()
        && length == wavelength)
        return;
    rect = r;
    wavelength = length;
    for (int i = 0; i <= kWavePieces; ++i) {
        const double u = static_cast<double>(i) / kWavePieces;
        const double x = r.left() + r.width() * u;
        columns[i] = {x, 2 * u - 1, std::cos(kTwoPi * u), kTwoPi * x / length, kTwoPi * x / (0.53 * length)};
    }
}

QPainterPath LiquidView::glassShape(const QRectF& rect, double scale)
{
    // Square top corners, continuous bottom corners.
    return continuousRoundedRect(rect, 0, kGlassRadius * scale);
}

QPainterPath WaveShape::path(const QRectF& r) const
{
    WaveColumns columns;
    columns.follow(r, wavelength);
    WaveOutline outline;
    place(outline, columns);
    QPainterPath path;
    path.reserve(static_cast<int>(outline.size()) + 1);
    path.moveTo(outline.front());
    for (std::size_t i = 1; i < outline.size(); ++i)
        path.lineTo(outline[i]);
    path.closeSubpath();
    return path;
}

std::pair<double, double> WaveShape::place(WaveOutline& outline, const WaveColumns& columns) const
{
    // The phase grows with the time since 2001 (about 10^9): taken round the circle once here,
    // the sines below get small arguments, which they work out many times faster.
    const double front = std::fmod(phase, kTwoPi);
    const double behind = std::fmod(1.7 * phase, kTwoPi);
    const QRectF& r = columns.rect;
    outline.front() = QPointF(r.left(), r.bottom() + 1);
    double highest = std::numeric_limits<double>::infinity();
    double lowest = -highest;
    for (int i = 0; i <= kWavePieces; ++i) {
        const WaveColumns::Column& c = columns.columns[i];
        const double y = tilt * c.slope + rock * c.bow + surfaceY
            + amplitude * (0.72 * std::sin(front + c.front) + 0.28 * std::sin(c.behind - behind + 1.1));
        const double at = r.top() + y;
        highest = std::min(highest, at);
        lowest = std::max(lowest, at);
        outline[i + 1] = QPointF(c.x, at);
    }
    outline.back() = QPointF(r.right(), r.bottom() + 1);
    return {highest, lowest};
}

LiquidView::Waves LiquidView::waves(const QRectF& rect, double scale) const
{
    Waves made;
    waves(made, rect, scale);
    return made;
}

void LiquidView::waves(Waves& made, const QRectF& rect, double scale) const
{
    const double lv = std::clamp(level, 0.0, 1.2);
    const double e = std::clamp(energy, 0.0, 1.0);
    const double gate = std::min(5 * lv, 1.0);
    const double motion = gate * scale * 11 * strength;
    const double tiltOffset = tilt * motion;
    const double rockOffset = rock * motion * 0.22;
    const double amplitude = gate * (1 + 0.45 * e) * 9 * scale;
    const double surfaceY = headroom + (rect.height() - headroom) * (1 - lv);

    const WaveShape back{surfaceY - kBackLayerRise * scale, amplitude * 0.9, rect.width() * 0.9,
                         phase * 0.85 + 1.4, tiltOffset, rockOffset};
    const WaveShape water{surfaceY, amplitude, rect.width(), phase, tiltOffset, rockOffset};
    made.backColumns.follow(rect, back.wavelength);
    made.waterColumns.follow(rect, water.wavelength);
    const auto [backTop, backBottom] = back.place(made.back, made.backColumns);
    const auto [waterTop, waterBottom] = water.place(made.water, made.waterColumns);
    const double top = std::clamp(std::min(backTop, waterTop), rect.top(), rect.bottom());
    const double bottom = std::clamp(std::max(backBottom, waterBottom), rect.top(), rect.bottom());
    made.band = QRectF(rect.left(), top, rect.width(), bottom - top);
}

void LiquidView::paint(QPainter& painter, const QRectF& rect, double scale) const
{
    Waves made = waves(rect, scale);
    paint(painter, rect, scale, made);
}

void LiquidView::paint(QPainter& painter, const QRectF& rect, double scale, Waves& made) const
{
    const double w = std::clamp(warmth, 0.0, 1.0);
    // QRectF's own == is fuzzy: these stand only for the very same numbers.
    if (made.rect.x() != rect.x() || made.rect.y() != rect.y() || made.rect.width() != rect.width()
        || made.rect.height() != rect.height() || made.scale != scale || made.glass.isEmpty()) {
        made.rect = rect;
        made.scale = scale;
        made.glass = glassShape(rect, scale);
        made.warmth = -1;
    }
    if (made.warmth != w) {
        made.warmth = w;
        QLinearGradient backFill(rect.topLeft(), rect.bottomLeft());
        backFill.setColorAt(0, QColor(255, 255, 255, 128));
        backFill.setColorAt(1, QColor(255, 255, 255, 0));
        made.backFill = QBrush(backFill);
        QLinearGradient waterFill(rect.topLeft(), rect.bottomLeft());
        waterFill.setColorAt(0, HydrationReadings::waterTopColor(w));
        waterFill.setColorAt(kWaterStop, HydrationReadings::waterBottomColor(w));
        waterFill.setColorAt(1, HydrationReadings::waterBottomColor(w));
        made.waterFill = QBrush(waterFill);
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(made.glass, Qt::IntersectClip);
    // Filled as the polygons they are: the same outlines, without a path made of them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(made.backFill);
    painter.drawPolygon(made.back.data(), static_cast<int>(made.back.size()), Qt::OddEvenFill);
    painter.setBrush(made.waterFill);
    painter.drawPolygon(made.water.data(), static_cast<int>(made.water.size()), Qt::OddEvenFill);
    painter.restore();
}

} // namespace pellorin
