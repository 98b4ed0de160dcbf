// The hydration flyout's panel follows the history: opening it widens the panel by the
// history's column.

#include "flyout/FlyoutController.h"
#include "dock/FlyoutPanel.h"
#include "shell/FlyoutSwitch.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;

TEST(HydrationFlyoutPanel, OpeningTheHistoryWidensThePanel)
{
    AppStore store(std::make_unique<InMemoryStatePersistence>(), [] { return Date::fromSecondsSinceEpoch(1'780'000'000); });
    // The lambda keeps a reference to the store, so the store is declared first and outlives the
    // controller.
    FlyoutController controller(
        store, [&store](FlyoutController& owner) { return makeFlyoutContent(FlyoutKind::hydration, store, owner); });
    controller.setAnchor([] { return FlyoutAnchor{QPointF(150, 500), DockEdge::left}; });
    controller.show();
    ASSERT_TRUE(controller.panel());
    // The panel's whole frame: its window may be cut at the screen's edge.
    const auto width = [&] { return controller.panel()->placedFrame().width(); };
    // Read from the panel as shown, so the checks below rest on the change in width and not on a
    // fixed closed width.
    const int closed = width();
    store.setHydrationHistoryOpen(true);
    // The open history adds 617 - 380 = 237 to the closed width. The wait runs the event loop
    // until the width matches exactly, so widths passed on the way do not fail it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return width() == closed + 617 - 380; }, kTryTimeoutMs))
        << closed << " then " << width();
    store.setHydrationHistoryOpen(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return width() == closed; }, kTryTimeoutMs)) << width();
    controller.dismiss(QStringLiteral("programmatic"));
}

TEST(HabitsFlyoutPanel, TheFirstMeasureHolds)
{
    AppStore store(std::make_unique<InMemoryStatePersistence>(), [] { return Date::fromSecondsSinceEpoch(1'780'000'000); });
    FlyoutController controller(
        store, [&store](FlyoutController& owner) { return makeFlyoutContent(FlyoutKind::habits, store, owner); });
    controller.setAnchor([] { return FlyoutAnchor{QPointF(150, 500), DockEdge::left}; });
    controller.show();
    ASSERT_TRUE(controller.panel());
    // Taken before the test itself runs the event loop, so a size corrected afterwards counts as a
    // change.
    const QSize first = controller.panel()->size();
    QCoreApplication::processEvents();
    // Events pending from show() have had their turn; this asks for one more layout, which the
    // next processEvents() lets run before the sizes are compared.
    controller.setNeedsRelayout();
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.panel()->size(), first);
    controller.dismiss(QStringLiteral("programmatic"));
}
