/*
 * Computes the water's movement after a drink as closed formulas of the time asked for, keeping
 * nothing between frames, so times can be asked in whatever order. elapsed() and fillDuration()
 * split a motion into its rise and what follows, and curves such as level(), energy() and rock()
 * switch over at that point.
 */
#include "features/hydration/model/LiquidMotion.h"

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// A spring with a natural period of 0.9 s and a damping ratio of 0.35.
constexpr double kOvershootDecay = 2.443460952792061;
constexpr double kOvershootFrequency = 6.539746611150457;
constexpr double kOvershoot = 0.09;
constexpr double kSlideDelay = 0.6;
constexpr double kSlideLength = 3.8;
constexpr double kEnergyFade = 0.95;
constexpr double kRockFrequency = 21.362830044410593; // 6.8 pi
constexpr double kRockFade = 0.7;
constexpr double kExtraPhase = 6;
constexpr double kTiltFrequency = 9.42477796076938; // 3 pi
constexpr double kTiltFade = 0.9;
constexpr double kActiveAfterRise = 4.5;

} // namespace

double LiquidMotion::fillDuration() const
{
    return 0.9 + 0.8 * std::min(std::abs(targetLevel - startLevel), 1.0);
}

double LiquidMotion::elapsed(double t) const
{
    return std::max(t - startTime, 0.0);
}

double LiquidMotion::settled(double t) const
{
    return std::max(elapsed(t) - fillDuration(), 0.0);
}

double LiquidMotion::level(double t) const
{
    const double e = elapsed(t);
    const double duration = fillDuration();
    const double rise = targetLevel - startLevel;
    if (e < duration) {
        const double u = e / duration;
        return startLevel + rise * u * u * (3 - 2 * u);
    }
    const double s = e - duration;
    // The sine starts from 0, so the level carries on from the target the rise reached. The decay
    // is at work by the first peak: a rise of 1 passes its target by about 0.054.
    return targetLevel + rise * kOvershoot * std::exp(-kOvershootDecay * s) * std::sin(kOvershootFrequency * s);
}

double LiquidMotion::displayLevel(double t, double live) const
{
    // At 2.5 s after the rise, k is (2.5 - 0.6) / 3.8 = 0.5. At 1 the target cancels out, leaving
    // `live` plus what remains of the spring.
    const double k = std::clamp((settled(t) - kSlideDelay) / kSlideLength, 0.0, 1.0);
    return level(t) - (targetLevel - live) * k;
}

double LiquidMotion::energy(double t) const
{
    const double e = elapsed(t);
    const double duration = fillDuration();
    return e < duration ? 1 : std::exp(-(e - duration) / kEnergyFade);
}

double LiquidMotion::rock(double t) const
{
    const double after = elapsed(t) - fillDuration();
    if (after <= 0)
        return 0;
    // Starts at full swing, cos 0 = 1, straight from the rise's 0.
    return std::cos(kRockFrequency * after) * std::exp(-after / kRockFade);
}

double LiquidMotion::extraPhase(double t) const
{
    return phaseOffset + kExtraPhase * (1 - std::exp(-elapsed(t) / std::max(fillDuration(), 1.0)));
}

double LiquidMotion::tilt(double t) const
{
    const double s = settled(t);
    return std::sin(kTiltFrequency * s) * std::exp(-s / kTiltFade);
}

double LiquidMotion::strength() const
{
    return std::min(0.9 * std::abs(targetLevel - startLevel) + 0.55, 1.0);
}

bool LiquidMotion::isActive(double t) const
{
    // Outlasts the slide onto the live level, which ends 0.6 + 3.8 = 4.4 s after the rise.
    return elapsed(t) - fillDuration() <= kActiveAfterRise;
}

} // namespace pellorin
