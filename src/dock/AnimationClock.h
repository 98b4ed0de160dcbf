#pragma once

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
namespace AnimationClock {

void install();
// Whether the installed clock runs any of Qt's animations now, or an AnimatedValue waits out
// its delay (false when not installed).
bool running();
bool finishing();
void setFinishing(bool finishing);

// Counts as a running animation while it lives: an AnimatedValue's delay, which runs on a
// timer, and its animation from the moment it starts (Qt's animations reach the clock a turn
// later).
class Delay {
public:
    Delay();
    ~Delay();
    Delay(const Delay&) = delete;
    Delay& operator=(const Delay&) = delete;
};

} // namespace AnimationClock

} // namespace pellorin
