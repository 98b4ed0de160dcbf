#include "updates/RaisedPanel.h"

#include "dock/ViewEnvironment.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "updates/PanelCard.h"
#include "updates/UpdateAvailableView.h"
#include "updates/UpdateThemeRoot.h"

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
