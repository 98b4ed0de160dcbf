#pragma once

namespace pellorin {

// The fill animation a drink starts on the hydration card: the water rises from `startLevel`
// to `targetLevel` on a smoothstep, overshoots a little on a damped spring, and slides onto
// the reminder's live level. Times are seconds on the card's clock (`startTime` and every `t`
// on the same scale). A plain value; every operation is a pure function of it and `t`.
struct LiquidMotion {
    double startLevel = 0;
    double targetLevel = 1;
    double startTime = 0;
    double phaseOffset = 0; // radians carried over from the motion this one replaced

    bool operator==(const LiquidMotion&) const = default;

    // The rise's length: 0.9 s plus 0.8 s per whole level risen, 0.9 ... 1.7 s.
    double fillDuration() const;
    // Seconds since the start, never negative.
    double elapsed(double t) const;
    // Seconds since the rise ended, never negative.
    double settled(double t) const;
    // The animated level: the smoothstep rise, then a 9 % overshoot dying away.
    double level(double t) const;
    // The level to draw: level(t) for 0.6 s after the rise, then sliding linearly onto
    // `live` over 3.8 s.
    double displayLevel(double t, double live) const;
    // Agitation: 1 during the rise, then fading with a 0.95 s time constant.
    double energy(double t) const;
    // The surface's rocking after the rise, 3.4 cycles a second fading over 0.7 s; 0 before.
    double rock(double t) const;
    // The extra wave phase the motion has reached: approaches 6 radians (plus the carried
    // offset).
    double extraPhase(double t) const;
    // The damped side-to-side tilt after the rise.
    double tilt(double t) const;
    // How strongly tilt and rock show.
    double strength() const;
    // Whether the motion still plays at `t`: until 4.5 s after the rise.
    bool isActive(double t) const;
};

} // namespace pellorin
