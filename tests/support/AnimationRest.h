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

// Makes every animation end at its next step while it lives.
class FinishedAnimations {
public:
    FinishedAnimations() { AnimationClock::setFinishing(true); }
    ~FinishedAnimations() { AnimationClock::setFinishing(false); }
    FinishedAnimations(const FinishedAnimations&) = delete;
    FinishedAnimations& operator=(const FinishedAnimations&) = delete;
};

} // namespace pellorin::test
