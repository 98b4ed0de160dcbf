#pragma once

#include <QEasingCurve>
#include <QPointF>

namespace pellorin {

// The one spring every animation of the program uses when it is described by a response and a
// damping fraction, so that all of them move alike.
//
// The spring is a unit mass on a spring of stiffness (2π / response)² with the damping
// fraction ζ of critical damping, released at rest from 0 towards 1: below ζ = 1 it overshoots
// and swings back, at 1 and above it creeps up without overshooting. The curve maps the
// animation's progress (0 to 1 over springDurationMs) to the spring's position; it starts at
// 0 and is exactly 1 at the end.
//
//   QVariantAnimation animation;
//   animation.setEasingCurve(springCurve(0.42, 0.82));
//   animation.setDuration(springDurationMs(0.42, 0.82));
//
// A response of 0 or less, or a damping fraction of 0 or less (a spring that never settles),
// is taken as the smallest that makes sense. Main thread only.
QEasingCurve springCurve(double response, double dampingFraction);

// How long the spring takes to settle: from the start until it stays within 0.001 of 1.
int springDurationMs(double response, double dampingFraction);

// The spring's position `seconds` after its release (0 at 0, tending to 1).
double springPosition(double response, double dampingFraction, double seconds);

// The timing curves given by their two control points, from (0, 0) to (1, 1).
QEasingCurve cubicBezierCurve(QPointF control1, QPointF control2);
// The usual ease-out, (0, 0) (0.58, 1).
QEasingCurve easeOutCurve();
// The usual ease-in, (0.42, 0) (1, 1).
QEasingCurve easeInCurve();
// The usual ease-in-out, (0.42, 0) (0.58, 1).
QEasingCurve easeInOutCurve();
// A quick start that settles softly, (0.16, 1) (0.3, 1): how the dock and its notch come into
// view.
QEasingCurve emergeCurve();

} // namespace pellorin
