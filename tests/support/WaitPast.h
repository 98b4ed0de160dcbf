#pragma once

// Checks that something does not happen within a given time (a debounce that must not fire,
// a delayed call that must not come twice) wait on a timer rather than the wall clock.

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace pellorin::test {

// Runs the event loop until a timer of twice `ms`, started now, has fired: every timer of `ms`
// or less started before it (a coarse one may be 5% late) has then fired too, however busy
// the machine.
inline void waitPast(int ms)
{
    bool fired = false;
    QTimer::singleShot(2 * ms, Qt::PreciseTimer, [&fired] { fired = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 2 * ms + 30000));
}

} // namespace pellorin::test
