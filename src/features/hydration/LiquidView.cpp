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
// A surface's height about its level is a * (0.72 sin(φ + ...) + 0.28 sin(... - 1.7φ)): how
// much that bracket changes, at most, with the phase φ, and how much its rate of change does.
constexpr double kMostPerPhase = 0.72 + 0.28 * 1.7;
constexpr double kMostPerPhaseSquared = 0.72 + 0.28 * 1.7 * 1.7;

// The two angles a wave's phase φ turns its surface by, φ and 1.1 - 1.7φ, by their cosines and
// sines: with a column's own, the sum of angles gives the point's sines and cosines. The phase
// grows with the time since 2001 (about 10^9): taken round the circle once here, the angles are
// small, which the sines work out many times faster.
struct WaveTurn {
    double cosAlong = 1;
    double sinAlong = 0;
    double cosAgainst = 1;
    double sinAgainst = 0;
};

WaveTurn waveTurn(double phase)
{
    const double along = std::fmod(phase, kTwoPi);
    const double against = 1.1 - std::fmod(1.7 * phase, kTwoPi);
    return {std::cos(along), std::sin(along), std::cos(against), std::sin(against)};
}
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
        const double front = kTwoPi * x / length;
        const double behind = kTwoPi * x / (0.53 * length);
        columns[i] = {x,
                      2 * u - 1,
                      std::cos(kTwoPi * u),
                      std::cos(front),
                      std::sin(front),
                      std::cos(behind),
                      std::sin(behind)};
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
    // sin(φ + front) and sin(behind - 1.7φ + 1.1): four sines a wave instead of two a point.
    const WaveTurn turn = waveTurn(phase);
    const QRectF& r = columns.rect;
    outline.front() = QPointF(r.left(), r.bottom() + 1);
    double highest = std::numeric_limits<double>::infinity();
    double lowest = -highest;
    for (int i = 0; i <= kWavePieces; ++i) {
        const WaveColumns::Column& c = columns.columns[i];
        const double first = c.sinFront * turn.cosAlong + c.cosFront * turn.sinAlong;
        const double second = c.sinBehind * turn.cosAgainst + c.cosBehind * turn.sinAgainst;
        const double y = tilt * c.slope + rock * c.bow + surfaceY + amplitude * (0.72 * first + 0.28 * second);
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

LiquidView::SurfaceMotion LiquidView::surfaceMotion(const LiquidView& rates, const Waves& made, double scale) const
{
    // The same quantities waves() works from, and how fast each changes (a bound: every rate
    // taken as it is, whichever way it goes).
    const double lv = std::clamp(level, 0.0, 1.2);
    const double e = std::clamp(energy, 0.0, 1.0);
    const double gate = std::min(5 * lv, 1.0);
    const double levelRate = std::abs(rates.level);
    const double gateRate = 5 * lv <= 1 ? 5 * levelRate : 0;
    const double energyRate = std::abs(rates.energy);
    const double phaseRate = std::abs(rates.phase);
    // The amplitude is 9 scale gate (1 + 0.45 e): its rate, and the rate of that (the product
    // of two inputs that change evenly).
    const double amplitude = gate * (1 + 0.45 * e) * 9 * scale;
    SurfaceMotion motion;
    motion.amplitudeRate = 9 * scale * (gateRate * (1 + 0.45 * e) + gate * 0.45 * energyRate);
    motion.amplitudeBend = 9 * scale * 2 * gateRate * 0.45 * energyRate;
    // Tilt and rock shift the surface by up to their offsets (gate scale 11 strength tilt, and
    // 0.22 of that for the rock) at its ends and middle.
    const double reach = scale * 11 * strength;
    const double tiltRate = reach * (gate * std::abs(rates.tilt) + std::abs(tilt) * gateRate);
    const double rockRate = 0.22 * reach * (gate * std::abs(rates.rock) + std::abs(rock) * gateRate);
    const double shiftBend = 2 * reach * gateRate * (std::abs(rates.tilt) + 0.22 * std::abs(rates.rock));
    // The level moves both surfaces over the glass's height below the headroom.
    const double surfaceRate = std::abs(made.waterColumns.rect.height() - headroom) * levelRate;
    // A surface's height about its level is a (0.72 sin(φ + ...) + 0.28 sin(... - 1.7φ)), at
    // most a: the amplitude's own change moves a point by at most its rate.
    const double evenly = tiltRate + rockRate + surfaceRate + motion.amplitudeRate;

    // Each wave: how fast each point of its outline moves with the phase now, worked out point
    // by point from the same phases place() uses, and how fast that can grow.
    motion.speed = evenly;
    const auto wave = [&](const WaveColumns& columns, double share, double wavePhase, double wavePhaseRate) {
        // cos(φ + front) and cos(behind - 1.7φ + 1.1).
        const WaveTurn turn = waveTurn(wavePhase);
        double most = 0;
        for (const WaveColumns::Column& c : columns.columns) {
            const double first = c.cosFront * turn.cosAlong - c.sinFront * turn.sinAlong;
            const double second = c.cosBehind * turn.cosAgainst - c.sinBehind * turn.sinAgainst;
            most = std::max(most, std::abs(0.72 * first - 0.28 * 1.7 * second));
        }
        motion.speed = std::max(motion.speed, evenly + share * amplitude * wavePhaseRate * most);
        const double perAmplitude = share * wavePhaseRate * wavePhaseRate * kMostPerPhaseSquared;
        motion.accelerationPerAmplitude = std::max(motion.accelerationPerAmplitude, perAmplitude);
        motion.acceleration = std::max(motion.acceleration, shiftBend + share * motion.amplitudeBend
                                                                 + 2 * share * motion.amplitudeRate * wavePhaseRate * kMostPerPhase
                                                                 + perAmplitude * amplitude);
    };
    wave(made.backColumns, 0.9, phase * 0.85 + 1.4, 0.85 * phaseRate);
    wave(made.waterColumns, 1, phase, phaseRate);
    return motion;
}

double LiquidView::SurfaceMotion::secondsToMove(double distance) const
{
    // The furthest a point can have gone after s seconds: its speed now times s, and half the
    // most its speed can change by then times s squared (with the amplitude grown as it may).
    const auto furthest = [&](double s) {
        const double grown = amplitudeRate * s + 0.5 * amplitudeBend * s * s;
        return speed * s + 0.5 * (acceleration + accelerationPerAmplitude * grown) * s * s;
    };
    constexpr double kLongest = 3600;
    if (!(distance > 0))
        return 0;
    if (furthest(kLongest) < distance)
        return std::numeric_limits<double>::infinity();
    double low = 0;
    double high = kLongest;
    // To well under a millisecond.
    while (high - low > 1e-5) {
        const double middle = (low + high) / 2;
        (furthest(middle) < distance ? low : high) = middle;
    }
    return low;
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
