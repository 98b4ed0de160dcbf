#include "dock/DockCardStack.h"
#include "dock/DockPanel.h"
#include "dock/DockRootView.h"
#include "dock/DockView.h"
#include "dock/FrameClock.h"
#include "dock/WindowOnScreen.h"
#include "features/clipboard/ClipboardWatcher.h"
#include "features/focus/BoltBadge.h"
#include "features/hydration/HydrationWidget.h"
#include "features/status/SystemMonitor.h"
#include "flyout/MarqueeText.h"
#include "settings/SettingsWindowController.h"
#include "shell/DockWindowController.h"
#include "store/coding/EnumCoding.h"
#include "support/AnimationRest.h"
#include "support/StoreFixtures.h"
#include "support/WaitPast.h"
#include "support/WindowEvents.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace pellorin {
namespace {

// Every card on the dock with everything that moves at rest moving: the seeded task's title
// scrolls, the focus timer runs (its figures roll each second), the hydration reminder is in its
// last stretch (its water, countdown and pulsing alert ring; an empty glass would stand still),
// the System card samples.
AppState busyDock(Date now)
{
    AppState state = AppState::defaultState(now);
    state.appearance.hiddenCards.clear();
    state.focusTimer.phase = FocusTimer::Phase::running(now.addingSeconds(1200));
    state.hydrationTimer.dueDate = now.addingSeconds(60);
    return state;
}

class HiddenDockTest : public ::testing::Test {
protected:
    HiddenDockTest()
        : harness(busyDock(test::localDate(2026, 3, 1)), test::localDate(2026, 3, 1)), settings(*harness.store),
          dock(*harness.store, settings)
    {
        AnimationClock::install();
        dock.setPointerSource([] { return QPointF(-500, -500); });
        dock.start();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dock.panel()));
    }

    HydrationWidget& hydration() const
    {
        return *static_cast<HydrationWidget*>(dock.rootView().dockView().stack().cardView(DockCard::hydration));
    }
    // A second of the store's clock.
    void tick()
    {
        harness.clock.advance(1);
        harness.store->tick();
    }

    test::StoreHarness harness;
    SettingsWindowController settings;
    DockWindowController dock;
};

// The drawing timers of the views that move at rest which are running now, by name.
QStringList drawingTimers(QWidget& window, HydrationWidget& hydration)
{
    QStringList running;
    if (hydration.isGlassRunning())
        running << QStringLiteral("water");
    if (hydration.isPulsing())
        running << QStringLiteral("alert ring");
    for (const MarqueeText* title : window.findChildren<MarqueeText*>())
        if (title->isTicking())
            running << QStringLiteral("title");
    for (const BoltBadge* bolt : window.findChildren<BoltBadge*>())
        if (bolt->isPulsing())
            running << QStringLiteral("bolt ring");
    // Anything else stepped at frames of its own (a rolling figure, a bar); the services' repeats
    // (the System sample, the clipboard's poll) are frames too, and go on while the dock hides.
    const int services = (SystemMonitor::shared().isSampling() ? 1 : 0)
        + (ClipboardWatcher::shared().poll().isActive() ? 1 : 0);
    if (FrameClock::framesAsked() > services)
        running << QStringLiteral("frames");
    return running;
}

TEST_F(HiddenDockTest, WhileHiddenNoViewPaintsAndNothingMoves)
{
    // The animations move only when the test moves their clock.
    const test::StillAnimations still;
    // On the screen, the dock moves at rest.
    test::WindowEvents paints(&dock.panel(), {QEvent::Paint});
    tick();
    still.advance(100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.count() > 0; }, 10000));
    const QStringList onScreen = drawingTimers(dock.panel(), hydration());
    EXPECT_TRUE(onScreen.contains(QStringLiteral("water"))) << onScreen.join(u',').toStdString();
    EXPECT_TRUE(onScreen.contains(QStringLiteral("alert ring"))) << onScreen.join(u',').toStdString();
    EXPECT_TRUE(onScreen.contains(QStringLiteral("title"))) << onScreen.join(u',').toStdString();

    dock.hide();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            still.advance(100);
            return WindowOnScreen::isStowed(&dock.panel());
        },
        10000));
    // The notch, a window of its own, fades in; the dock's own animations stood at their ends.
    EXPECT_TRUE(still.settle());
    EXPECT_EQ(drawingTimers(dock.panel(), hydration()).join(u',').toStdString(), "");

    // Seconds go by: the focus timer's figures, the countdown and, with each new sample, the
    // System card's figures and bars would move.
    const int before = paints.count();
    const QSignalSpy samples(&SystemMonitor::shared(), &SystemMonitor::readingChanged);
    for (int second = 0; second < 4; ++second) {
        tick();
        SystemMonitor::shared().sample(harness.clock.now);
        still.advance(1000);
        test::waitPast(150);
        EXPECT_FALSE(AnimationClock::running()) << "second " << second;
        EXPECT_EQ(drawingTimers(dock.panel(), hydration()).join(u',').toStdString(), "") << "second " << second;
    }
    EXPECT_GT(samples.count(), 0) << "the System card's samples go on";
    EXPECT_EQ(paints.count(), before) << "nothing of the hidden dock is painted";

    // Back, it paints as it stands now and moves again.
    dock.reveal();
    EXPECT_FALSE(WindowOnScreen::isStowed(&dock.panel()));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            still.advance(100);
            return paints.count() > before;
        },
        10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawingTimers(dock.panel(), hydration()).contains(QStringLiteral("water")); },
                                10000));
    EXPECT_TRUE(still.settle());
}

} // namespace
} // namespace pellorin
