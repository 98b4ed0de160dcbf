#pragma once

#include <QtGlobal>

namespace pellorin {

// The clock the views' animations run on: Qt's animations (QVariantAnimation,
// QPropertyAnimation and their groups, so every spring of the shared spring curve) and every
// AnimatedValue. The program never touches it: Qt's own animation timer runs in real time.
//
// Tests take it over with `install()` (main thread, before the views they check animate): the
// clock then still runs in real time, but tells whether any animation is running, so a test
// waits for the views to come to rest on that condition instead of a guessed time; and with
// `setFinishing(true)` every animation ends at its next step and every AnimatedValue (its delay
// too) takes its target at once, for tests that check where views end rather than how they move.
// With `setStandingStill(true)` the time of Qt's animations stands still until `advance` moves
// it, for tests that check how views move at the times they step to, however late the test
// runs (an AnimatedValue's delay too: it is a pause on the same clock).
namespace AnimationClock {

// The time animations that their view steps itself (an AnimatedValue stepped at its view's own
// frames) go by, in milliseconds from an arbitrary start: real time, or while the clock stands
// still the time `advance` moves on.
qint64 now();
// The time `realMs` of real time away from now (a frame's aimed moment, before or after the
// moment it is served): while the clock stands still, real time does not move it, so this is
// `now()`.
qint64 nowShiftedBy(qint64 realMs);

void install();
// Whether the installed clock runs any of Qt's animations now, or any AnimatedValue moves or
// waits out its delay (false when not installed).
bool running();
// Whether Qt's animation timer runs now: any of Qt's animations (false when not installed).
bool timerRunning();
bool finishing();
void setFinishing(bool finishing);
bool standingStill();
// Stops (true) or restarts (false) the time of Qt's animations; installs the clock.
void setStandingStill(bool still);
// On a clock that stands still: lets the animations started so far reach the clock, moves its
// time on by `milliseconds` and steps every running animation to that time.
void advance(int milliseconds);

// Counts as a running animation while it lives: a wait on a timer before an animation starts,
// and an AnimatedValue's animation from the moment it starts (Qt's animations reach the clock
// a turn later).
class Delay {
public:
    Delay();
    ~Delay();
    Delay(const Delay&) = delete;
    Delay& operator=(const Delay&) = delete;
};

} // namespace AnimationClock

} // namespace pellorin
