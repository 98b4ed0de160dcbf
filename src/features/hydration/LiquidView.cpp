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

constexpr int kWavePoints = 36;
constexpr double kGlassRadius = 35;
constexpr double kBackLayerRise = 7;
constexpr double kWaterStop = 0.908654;

} // namespace

QPainterPath LiquidView::glassShape(const QRectF& rect, double scale)
{
    // Square top corners, continuous bottom corners.
    return continuousRoundedRect(rect, 0, kGlassRadius * scale);
}

QPainterPath WaveShape::path(const QRectF& r) const
{
    constexpr double twoPi = 2 * std::numbers::pi;
    // The phase grows with the time since 2001 (about 10^9): taken round the circle once here,
    // the sines below get small arguments, which they work out many times faster.
    const double front = std::fmod(phase, twoPi);
    const double behind = std::fmod(1.7 * phase, twoPi);
    QPainterPath path;
    // Its corners below and the surface's points, made anew at every frame.
    path.reserve(kWavePoints + 4);
    path.moveTo(r.left(), r.bottom() + 1);
    for (int i = 0; i <= kWavePoints; ++i) {
        const double u = static_cast<double>(i) / kWavePoints;
        const double x = r.left() + r.width() * u;
        const double y = tilt * (2 * u - 1) + rock * std::cos(twoPi * u) + surfaceY
            + amplitude
                * (0.72 * std::sin(front + twoPi * x / wavelength)
                   + 0.28 * std::sin(twoPi * x / (0.53 * wavelength) - behind + 1.1));
        path.lineTo(x, r.top() + y);
    }
    path.lineTo(r.right(), r.bottom() + 1);
    path.closeSubpath();
    return path;
}

namespace {

// The highest and lowest points of a wave's surface (the points path() joins after its first).
std::pair<double, double> surfaceExtent(const QPainterPath& wave)
{
    double highest = std::numeric_limits<double>::infinity();
    double lowest = -highest;
    for (int i = 1; i <= kWavePoints + 1 && i < wave.elementCount(); ++i) {
        highest = std::min(highest, wave.elementAt(i).y);
        lowest = std::max(lowest, wave.elementAt(i).y);
    }
    return {highest, lowest};
}

} // namespace

LiquidView::Waves LiquidView::waves(const QRectF& rect, double scale) const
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
    Waves made{back.path(rect), water.path(rect), {}};
    const auto [backTop, backBottom] = surfaceExtent(made.back);
    const auto [waterTop, waterBottom] = surfaceExtent(made.water);
    const double top = std::clamp(std::min(backTop, waterTop), rect.top(), rect.bottom());
    const double bottom = std::clamp(std::max(backBottom, waterBottom), rect.top(), rect.bottom());
    made.band = QRectF(rect.left(), top, rect.width(), bottom - top);
    return made;
}

void LiquidView::paint(QPainter& painter, const QRectF& rect, double scale) const
{
    paint(painter, rect, scale, waves(rect, scale));
}

void LiquidView::paint(QPainter& painter, const QRectF& rect, double scale, const Waves& made) const
{
    const double w = std::clamp(warmth, 0.0, 1.0);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(glassShape(rect, scale), Qt::IntersectClip);

    QLinearGradient backFill(rect.topLeft(), rect.bottomLeft());
    backFill.setColorAt(0, QColor(255, 255, 255, 128));
    backFill.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillPath(made.back, backFill);

    QLinearGradient waterFill(rect.topLeft(), rect.bottomLeft());
    waterFill.setColorAt(0, HydrationReadings::waterTopColor(w));
    waterFill.setColorAt(kWaterStop, HydrationReadings::waterBottomColor(w));
    waterFill.setColorAt(1, HydrationReadings::waterBottomColor(w));
    painter.fillPath(made.water, waterFill);
    painter.restore();
}

} // namespace pellorin
