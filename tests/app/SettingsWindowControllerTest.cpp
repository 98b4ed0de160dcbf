#include "settings/SettingsWindowController.h"
#include "support/StoreFixtures.h"

#include <QScreen>
#include <QTest>
#include <QWindow>
#include <QWidget>

#include <gtest/gtest.h>

using pellorin::SettingsWindowController;
using pellorin::test::StoreHarness;

namespace {

TEST(SettingsWindowController, ShowsOneWindowCentredUnlessItIsAlreadyUp)
{
    StoreHarness harness;
    SettingsWindowController settings(*harness.store);
    EXPECT_EQ(settings.panel(), nullptr);

    settings.show();
    QWidget* panel = settings.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Pellorin Settings"));
    EXPECT_TRUE(panel->isVisible());
    const QPoint centre = panel->screen()->availableGeometry().center();
    // Within the frame's margin, which the platform adds once the window is up.
    const auto nearCentre = [&] { return (panel->frameGeometry().center() - centre).manhattanLength() <= 8; };
    EXPECT_TRUE(nearCentre());

    // Up already: it stays where the user put it.
    panel->move(panel->pos() + QPoint(40, 30));
    const QPoint moved = panel->pos();
    settings.show();
    EXPECT_EQ(settings.panel(), panel);
    EXPECT_EQ(panel->pos(), moved);

    // Closed and shown again: the same window, centred again.
    panel->close();
    settings.show();
    EXPECT_EQ(settings.panel(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(nearCentre());
}

// Closed maximised, it comes back maximised once it is on the screen; closed again before that,
// it still does.
TEST(SettingsWindowController, ClosedMaximisedComesBackMaximisedOnceOnTheScreen)
{
    StoreHarness harness;
    SettingsWindowController settings(*harness.store);
    settings.show();
    QWidget* panel = settings.panel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    panel->setWindowState(Qt::WindowMaximized);
    panel->close();

    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(panel->windowState() & Qt::WindowMaximized); }));

    panel->close();
    settings.show();
    panel->close();
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(panel->windowState() & Qt::WindowMaximized); }));
}

} // namespace
