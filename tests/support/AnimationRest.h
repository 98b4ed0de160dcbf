#pragma once

// Waiting for the views' animations to come to rest, on the animation clock rather than a
// guessed time.

#include "dock/AnimationClock.h"

#include <QCoreApplication>
#include <QTest>

namespace pellorin::test {

// Waits until no animation runs (generously: the machine may be busy); whether they came to
// rest. The clock must have been installed before the animations started.
inline bool animationsAtRest(int timeoutMs = 10000)
{
    // Animations started in this turn reach the clock in the next.
    QCoreApplication::processEvents();
    return QTest::qWaitFor([] { return !AnimationClock::running(); }, timeoutMs);
}

// Waits until no animation runs, as animationsAtRest does, noting whether Qt's own animation
// timer ran on the way (motion paced on the frame clock never needs it).
struct Rest {
    bool reached = false;
    bool qtTimerRan = false;
};
inline Rest animationsAtRestNotingQtsTimer(int timeoutMs = 10000)
{
    Rest rest;
    rest.reached = QTest::qWaitFor(
        [&] {
            rest.qtTimerRan = rest.qtTimerRan || AnimationClock::timerRunning();
            return !AnimationClock::running();
        },
        timeoutMs);
    return rest;
}

// Makes every animation end at its next step while it lives.
class FinishedAnimations {
public:
    FinishedAnimations() { AnimationClock::setFinishing(true); }
    ~FinishedAnimations() { AnimationClock::setFinishing(false); }
    FinishedAnimations(const FinishedAnimations&) = delete;
    FinishedAnimations& operator=(const FinishedAnimations&) = delete;
};

// Stands the time of the animations still while it lives: they move only when the test
// advances them, so a check of how a view moves holds however late the test runs.
class StillAnimations {
public:
    StillAnimations() { AnimationClock::setStandingStill(true); }
    ~StillAnimations() { AnimationClock::setStandingStill(false); }
    StillAnimations(const StillAnimations&) = delete;
    StillAnimations& operator=(const StillAnimations&) = delete;

    // Moves the animations on by `milliseconds`.
    void advance(int milliseconds) const { AnimationClock::advance(milliseconds); }

    // Moves the animations on until they have all come to rest (generously: a delay still runs
    // on a real-time timer); whether they did.
    bool settle(int timeoutMs = 10000) const
    {
        return QTest::qWaitFor(
            [] {
                AnimationClock::advance(kSettleStepMs);
                return !AnimationClock::running();
            },
            timeoutMs);
    }

private:
    // Longer than any animation of the program.
    static constexpr int kSettleStepMs = 60000;
};

} // namespace pellorin::test
