#pragma once

// A table of changes made to views in a shown window, each checked for the animation it starts:
// its duration and its curve.

#include "support/RunningMotions.h"

#include <QEasingCurve>
#include <QObject>
#include <QSize>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace pellorin::test {

struct ChangeMotion {
    const char* change;
    // Makes the change in the shown window and gives the object whose animations tell.
    std::function<const QObject*(QWidget&)> step;
    int milliseconds;
    QEasingCurve curve;
};

// Makes each change in a window of its own, of `size`, and expects one of the animations then
// running under the object it gives to run for its time along its curve.
inline void expectEachChangeMoves(const std::vector<ChangeMotion>& rows, QSize size)
{
    for (const ChangeMotion& row : rows) {
        SCOPED_TRACE(row.change);
        QWidget window;
        window.resize(size);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const std::vector<Motion> motions = runningMotions(row.step(window));
        EXPECT_TRUE(hasMotion(motions, row.milliseconds, row.curve)) << motions.size() << " running";
    }
}

} // namespace pellorin::test
