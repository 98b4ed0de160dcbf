#include "updates/RaisedPanel.h"

#include "dock/ViewEnvironment.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "updates/PanelCard.h"
#include "updates/UpdateAvailableView.h"
#include "updates/UpdateThemeRoot.h"
#include "updates/WhatsNewView.h"
#include "updates/model/ReleaseNote.h"

#include <QGraphicsEffect>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;

TEST(RaisedPanel, CentredAcrossAndRaisedBySixPercent)
{
    const struct {
        QRect available;
        QRect body;
        QPoint origin;
    } cases[] = {
        // 1920 × 1080 from the top: (960 − 190, 540 − 150 − 64.8) less the margin.
        {QRect(0, 0, 1920, 1080), QRect(28, 28, 380, 300), QPoint(770 - 28, 325 - 28)},
        // A tray bar of 25 on top: the middle is 462.5, halves away from zero.
        {QRect(0, 25, 1440, 875), QRect(28, 28, 380, 301), QPoint(530 - 28, 260 - 28)},
        // A second screen to the right.
        {QRect(1920, 0, 1280, 1024), QRect(0, 0, 440, 500), QPoint(2340, 201)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RaisedPanel::placement(c.available, c.body), c.origin) << c.available.x() << "," << c.available.y();
}

TEST(RaisedPanel, CornerRadiusFollowsTheFlyoutSize)
{
    EXPECT_EQ(PanelCard::cornerRadius(FlyoutSize::compact), 15.5);
    EXPECT_EQ(PanelCard::cornerRadius(FlyoutSize::regular), 18);
    EXPECT_EQ(PanelCard::cornerRadius(FlyoutSize::wide), 20.5);
}

TEST(RaisedPanel, TheContentFollowsTheStoresLookAndSize)
{
    AppStore store(std::make_unique<InMemoryStatePersistence>());
    store.setTheme(ThemeChoice::dark);
    auto* view = new UpdateAvailableView(QStringLiteral("1.7.2"), {}, {}, {});
    UpdateThemeRoot root(store, view);
    EXPECT_EQ(ViewEnvironment::of(view).dockTheme, DockTheme::dark);
    store.setTheme(ThemeChoice::light);
    EXPECT_EQ(ViewEnvironment::of(view).dockTheme, DockTheme::light);
    store.setFlyoutSize(FlyoutSize::wide);
    EXPECT_EQ(view->cornerRadius(), 20.5);
}

TEST(RaisedPanel, DraggingTheBackgroundMovesThePanel)
{
    AppStore store(std::make_unique<InMemoryStatePersistence>());
    auto* view = new UpdateAvailableView(QStringLiteral("1.7.2"), {}, {}, {});
    auto* root = new UpdateThemeRoot(store, view);
    view->fit();
    RaisedPanel panel(root);
    panel.orderFront(view->size(), view->bodyRect());
    const QPoint start = panel.pos();
    // A point of the body's background, beside the title.
    const QPoint grip = view->bodyRect().topLeft() + QPoint(300, 10);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(view, grip + QPoint(40, 25));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, grip + QPoint(40, 25));
    EXPECT_EQ(panel.pos(), start + QPoint(40, 25));
    // Outside the body (the shadow's margin) nothing is dragged.
    const QPoint moved = panel.pos();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseMove(view, QPoint(60, 60));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    EXPECT_EQ(panel.pos(), moved);
}

// The grow-and-fade entrance draws the panel through a graphics effect; once it has settled
// the panel is drawn live again, so that the views inside (a scroll list's edge fade, itself
// an effect) paint on the screen. The spring passes its target before it comes to rest.
TEST(RaisedPanel, AfterItsEntranceThePanelIsDrawnWithoutAnEffect)
{
    AppStore store(std::make_unique<InMemoryStatePersistence>());
    auto* view = new WhatsNewView(ReleaseNote::notes(QStringLiteral("9999")), QStringLiteral("9999"), {});
    auto* root = new UpdateThemeRoot(store, view);
    view->fit();
    RaisedPanel panel(root);
    panel.orderFront(view->size(), view->bodyRect());
    ASSERT_NE(view->scrollList(), nullptr) << "every note: a list that scrolls";
    view->enter();
    EXPECT_NE(view->graphicsEffect(), nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(view->graphicsEffect(), static_cast<QGraphicsEffect*>(nullptr), 10000);
    EXPECT_EQ(view->entranceProgress(), 1.0);
    // Nothing inside is drawn through an effect that another one holds.
    for (const QWidget* widget : view->findChildren<QWidget*>()) {
        if (widget->graphicsEffect() == nullptr || !widget->graphicsEffect()->isEnabled())
            continue;
        for (const QWidget* above = widget->parentWidget(); above != nullptr; above = above->parentWidget())
            EXPECT_TRUE(above->graphicsEffect() == nullptr || !above->graphicsEffect()->isEnabled())
                << widget->metaObject()->className() << " inside " << above->metaObject()->className();
    }
}
