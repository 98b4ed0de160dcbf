#pragma once

#include "support/AnimationRest.h"
#include "support/PaintRecorder.h"
// kTryTimeoutMs and the QTRY checks come from TestPrelude.h, which every test program
// includes first through its precompiled header (included again here, from another checkout's
// cached header, it would be a second copy).

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>

namespace pellorin::test {

// Shows `card` at its size hint in the corner of `window`, waits for the window to be active
// (activating it repaints it whole) and for the card's first paint (seen by `paints`), then takes the pointer off it and waits until every animation is at rest: a
// card ready for checks of what a change repaints. Whether it got there.
inline bool showCardAtRest(QWidget& window, QWidget& card, const PaintRecorder& paints)
{
    card.setGeometry(QRect(QPoint(0, 0), card.sizeHint()));
    window.show();
    if (!QTest::qWaitForWindowActive(&window)
        || !QTest::qWaitFor([&] { return !paints.regions().empty(); }, kTryTimeoutMs))
        return false;
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&card, &leave);
    return animationsAtRest();
}

} // namespace pellorin::test
