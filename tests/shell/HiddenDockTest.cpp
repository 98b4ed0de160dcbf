#include "dock/DockCardStack.h"
#include "dock/DockPanel.h"
#include "dock/DockRootView.h"
#include "dock/DockView.h"
#include "dock/WindowOnScreen.h"
#include "features/hydration/HydrationWidget.h"
#include "settings/SettingsWindowController.h"
#include "shell/DockWindowController.h"
#include "store/coding/EnumCoding.h"
#include "support/AnimationRest.h"
#include "support/StoreFixtures.h"
#include "support/WaitPast.h"

#include <QTest>

#include <gtest/gtest.h>

namespace pellorin {
namespace {

// Counts the paint events of every widget of one window.
class WindowPaints : public QObject {
public:
    explicit WindowPaints(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~WindowPaints() override { qApp->removeEventFilter(this); }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == window_)
            ++count_;
        return false;
    }

private:
    QWidget* window_;
    int count_ = 0;
};

// Every card on the dock with everything that moves at rest moving: the seeded task's title
// scrolls, the focus timer runs (its figures roll each second), the hydration reminder is due
// (its water, countdown and pulsing alert ring), the System card samples.
AppState busyDock(Date now)
{
    AppState state = AppState::defaultState(now);
    state.appearance.hiddenCards.clear();
    state.focusTimer.phase = FocusTimer::Phase::running(now.addingSeconds(1200));
    state.hydrationTimer.dueDate = now.addingSeconds(-60);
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

TEST_F(HiddenDockTest, WhileHiddenNoViewPaintsAndNothingMoves)
{
    // On the screen, the dock moves at rest.
    WindowPaints paints(&dock.panel());
    tick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.count() > 0; }, 10000));
    EXPECT_TRUE(hydration().glassTimer().isActive());
    EXPECT_TRUE(hydration().urgencyTimer().isActive());

    dock.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return WindowOnScreen::isStowed(&dock.panel()); }, 10000));
    EXPECT_FALSE(AnimationClock::running()) << "animations still running stand at their ends";
    EXPECT_FALSE(hydration().glassTimer().isActive());
    EXPECT_FALSE(hydration().urgencyTimer().isActive());

    const int before = paints.count();
    for (int second = 0; second < 4; ++second) {
        tick();
        test::waitPast(150);
        EXPECT_FALSE(AnimationClock::running()) << "second " << second;
    }
    EXPECT_EQ(paints.count(), before) << "nothing of the hidden dock is painted";
    EXPECT_FALSE(hydration().glassTimer().isActive());

    // Back, it paints as it stands now and moves again.
    dock.reveal();
    EXPECT_FALSE(WindowOnScreen::isStowed(&dock.panel()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count() > before; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return hydration().urgencyTimer().isActive(); }, 10000));
}

} // namespace
} // namespace pellorin
