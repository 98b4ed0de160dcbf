#include "app/AppEvents.h"
#include "app/MenuBarPresence.h"
#include "app/StatusMenu.h"
#include "support/StoreFixtures.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

using pellorin::AppEvents;
using pellorin::MenuBarPresence;
using pellorin::StatusMenu;
using pellorin::test::StoreHarness;

namespace {

TEST(StatusMenu, HasTheThreeEntriesAndPostsTheTwoRequests)
{
    StoreHarness harness;
    MenuBarPresence presence(*harness.store);
    StatusMenu statusMenu(presence);

    const QList<QAction*> actions = statusMenu.menu().actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), QString::fromUtf8("Settings\u2026"));
    EXPECT_EQ(actions[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(actions[1]->text(), QString::fromUtf8("What's New\u2026"));
    EXPECT_TRUE(actions[1]->shortcut().isEmpty());
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->text(), QStringLiteral("Quit Pellorin"));
    EXPECT_EQ(actions[3]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(statusMenu.trayIcon().contextMenu(), &statusMenu.menu());
    EXPECT_FALSE(statusMenu.trayIcon().icon().isNull());

    QSignalSpy openSettings(&AppEvents::shared(), &AppEvents::openSettings);
    QSignalSpy openWhatsNew(&AppEvents::shared(), &AppEvents::openWhatsNew);
    actions[0]->trigger();
    EXPECT_EQ(openSettings.count(), 1);
    EXPECT_EQ(openWhatsNew.count(), 0);
    actions[1]->trigger();
    EXPECT_EQ(openSettings.count(), 1);
    EXPECT_EQ(openWhatsNew.count(), 1);
}

TEST(StatusMenu, TheTrayItemFollowsTheSetting)
{
    StoreHarness harness;
    MenuBarPresence presence(*harness.store);
    StatusMenu statusMenu(presence);
    QSignalSpy turned(&presence, &MenuBarPresence::isShownChanged);
    EXPECT_TRUE(statusMenu.trayIcon().isVisible());

    harness.store->setShowsMenuBarIcon(false);
    EXPECT_FALSE(presence.isShown());
    EXPECT_FALSE(statusMenu.trayIcon().isVisible());

    // Other changes of the state are no news for the item.
    harness.store->setShowsDockIcon(true);
    EXPECT_EQ(turned.count(), 1);

    harness.store->setShowsMenuBarIcon(true);
    EXPECT_TRUE(statusMenu.trayIcon().isVisible());
    EXPECT_EQ(turned.count(), 2);
}

TEST(StatusMenu, StartsHiddenWhenTheSettingIsOff)
{
    pellorin::AppState stored;
    stored.appearance.showsMenuBarIcon = false;
    StoreHarness harness(stored);
    MenuBarPresence presence(*harness.store);
    StatusMenu statusMenu(presence);
    EXPECT_FALSE(statusMenu.trayIcon().isVisible());

    harness.store->setShowsMenuBarIcon(true);
    EXPECT_TRUE(statusMenu.trayIcon().isVisible());
    EXPECT_EQ(statusMenu.trayIcon().contextMenu(), &statusMenu.menu());
}

} // namespace
