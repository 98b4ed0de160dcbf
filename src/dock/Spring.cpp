/*
 * Computes the closed-form motion of a damped spring and offers it as easing curves. Parameters
 * pass through sanitised() first; springCurve() then measures the settling time once, keeps the
 * spring in a slot and returns a curve tied to that slot's function, while springDurationMs()
 * reads the kept time or measures it. Filled slots are not changed or freed, so curves already
 * handed out keep their motion. The Bézier curves at the end use none of this.
 */
#include "dock/Spring.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace pellorin {

namespace {

constexpr double kSettleTolerance = 0.001;
constexpr double kMinimumResponse = 0.01;
constexpr double kMinimumDamping = 0.05;
constexpr double kLongestSettleSeconds = 10;

struct SpringParameters {
    double response = 0;
    double damping = 0;
    int durationMs = 0;
};

SpringParameters sanitised(double response, double damping)
{
    SpringParameters parameters;
    // std::max alone would let infinity through, so non-finite input is replaced: response by the
    // minimum, damping by 1 (critical).
    parameters.response = std::isfinite(response) ? std::max(response, kMinimumResponse) : kMinimumResponse;
    parameters.damping = std::isfinite(damping) ? std::max(damping, kMinimumDamping) : 1.0;
    return parameters;
}

double position(const SpringParameters& spring, double t)
{
    if (t <= 0)
        return 0;
    const double omega = 2 * std::numbers::pi / spring.response;
    const double zeta = spring.damping;
    if (zeta < 1) {
        // This reaches 0 at zeta = 1 and is divided by below, hence the separate critical case.
        const double damped = omega * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-zeta * omega * t) * (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
    }
    if (zeta == 1)
        return 1 - std::exp(-omega * t) * (1 + omega * t);
    // Two decay rates, both negative: zeta = 1.25 gives a root of 0.75 omega and rates of -2 omega
    // and -0.5 omega.
    const double root = omega * std::sqrt(zeta * zeta - 1);
    const double fast = -zeta * omega - root;
    const double slow = -zeta * omega + root;
    return 1 - (fast * std::exp(slow * t) - slow * std::exp(fast * t)) / (fast - slow);
}

int settleMs(const SpringParameters& spring)
{
    // The last millisecond at which the spring is still outside the tolerance.
    int last = 0;
    const int longest = int(kLongestSettleSeconds * 1000);
    // Scans the whole range, since a spring that overshoots can enter the tolerance and leave it
    // again. One still outside at 10 s gives 10001.
    for (int ms = 1; ms <= longest; ++ms) {
        if (std::abs(position(spring, ms / 1000.0) - 1) >= kSettleTolerance)
            last = ms;
    }
    return std::max(last + 1, 1);
}

// QEasingCurve takes a plain function pointer, so each distinct spring gets one of a fixed set
// of functions, each reading its own slot.
constexpr std::size_t kSlots = 48;
std::array<SpringParameters, kSlots> springSlots;
std::size_t slotsUsed = 0;

template <std::size_t Slot>
qreal slotCurve(qreal progress)
{
    const SpringParameters& spring = springSlots[Slot];
    // At its full duration the spring is merely within tolerance of 1; this makes the end exact.
    if (progress >= 1)
        return 1;
    return position(spring, progress * spring.durationMs / 1000.0);
}

template <std::size_t... Slot>
constexpr std::array<QEasingCurve::EasingFunction, kSlots> makeSlotFunctions(std::index_sequence<Slot...>)
{
    return {&slotCurve<Slot>...};
}

constexpr std::array<QEasingCurve::EasingFunction, kSlots> slotFunctions =
    makeSlotFunctions(std::make_index_sequence<kSlots>());

} // namespace

double springPosition(double response, double dampingFraction, double seconds)
{
    return position(sanitised(response, dampingFraction), seconds);
}

int springDurationMs(double response, double dampingFraction)
{
    const SpringParameters spring = sanitised(response, dampingFraction);
    // A spring that has a curve already knows how long it takes to settle.
    for (std::size_t slot = 0; slot < slotsUsed; ++slot) {
        // Exact comparison works because both sides come from sanitised().
        if (springSlots[slot].response == spring.response && springSlots[slot].damping == spring.damping)
            return springSlots[slot].durationMs;
    }
    return settleMs(spring);
}

QEasingCurve springCurve(double response, double dampingFraction)
{
    SpringParameters spring = sanitised(response, dampingFraction);
    std::size_t slot = 0;
    while (slot < slotsUsed && (springSlots[slot].response != spring.response || springSlots[slot].damping != spring.damping))
        ++slot;
    if (slot == slotsUsed) {
        // Nothing is stored here, so each later call for such a spring warns again.
        if (slotsUsed == kSlots) {
            // More distinct springs than the program has: a smooth stop without overshoot.
            qWarning("springCurve: more than %zu distinct springs; easing out instead", kSlots);
            return QEasingCurve(QEasingCurve::OutCubic);
        }
        // Set before the slot is filled, as slotCurve() turns progress into time with it.
        spring.durationMs = settleMs(spring);
        springSlots[slot] = spring;
        ++slotsUsed;
    }
    QEasingCurve curve;
    curve.setCustomType(slotFunctions[slot]);
    return curve;
}

QEasingCurve cubicBezierCurve(QPointF control1, QPointF control2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(control1, control2, QPointF(1, 1));
    return curve;
}

QEasingCurve easeOutCurve()
{
    return cubicBezierCurve(QPointF(0, 0), QPointF(0.58, 1));
}

QEasingCurve easeInCurve()
{
    return cubicBezierCurve(QPointF(0.42, 0), QPointF(1, 1));
}

QEasingCurve easeInOutCurve()
{
    return cubicBezierCurve(QPointF(0.42, 0), QPointF(0.58, 1));
}

QEasingCurve emergeCurve()
{
    return cubicBezierCurve(QPointF(0.16, 1.0), QPointF(0.3, 1.0));
}

} // namespace pellorin
