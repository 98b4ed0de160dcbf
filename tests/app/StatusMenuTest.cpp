#include "app/AppEvents.h"
#include "app/MenuBarPresence.h"
#include "app/StatusMenu.h"
#include "support/StoreFixtures.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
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

namespace {

using Glyph = StatusMenu::Glyph;

// A shot of the tray item as an XEmbed tray shows it: the tray's background with the glyph in
// the middle, in the ink the item had before it looked.
QImage itemOn(const QColor& background, Glyph drawn)
{
    QImage shot(22, 22, QImage::Format_RGB32);
    shot.fill(background);
    QPainter painter(&shot);
    StatusMenu::trayImage(drawn).paint(&painter, shot.rect());
    return shot;
}

TEST(StatusMenuGlyph, StandsOutFromTheTraysBackground)
{
    struct Case {
        const char* name;
        QColor background;
        Glyph expected;
    };
    const Case cases[] = {
        {"black panel", QColor(0, 0, 0), Glyph::light},
        {"dark grey panel", QColor(34, 34, 34), Glyph::light},
        {"dark blue panel", QColor(20, 40, 90), Glyph::light},
        {"mid grey, darker half", QColor(110, 110, 110), Glyph::light},
        {"mid grey, lighter half", QColor(150, 150, 150), Glyph::dark},
        {"light grey panel", QColor(220, 220, 220), Glyph::dark},
        {"white panel", QColor(255, 255, 255), Glyph::dark},
        {"pale yellow panel", QColor(250, 240, 200), Glyph::dark},
    };
    for (const Case& c : cases) {
        for (const Glyph drawn : {Glyph::dark, Glyph::light}) {
            const std::optional<QColor> seen = StatusMenu::backgroundAround(itemOn(c.background, drawn));
            ASSERT_TRUE(seen.has_value()) << c.name;
            EXPECT_EQ(seen->rgb(), c.background.rgb()) << c.name << ": the glyph is not the background";
            for (const bool desktopIsDark : {false, true}) {
                StatusMenu::TrayReading reading;
                reading.background = seen;
                reading.desktopIsDark = desktopIsDark;
                EXPECT_EQ(StatusMenu::glyphFor(reading), c.expected) << c.name << " desktop dark " << desktopIsDark;
            }
        }
    }
    EXPECT_FALSE(StatusMenu::backgroundAround(QImage()).has_value());
}

TEST(StatusMenuGlyph, TheTraysOwnInkComesFirstAndTheDesktopLast)
{
    struct Case {
        const char* name;
        std::optional<QColor> foreground;
        std::optional<QColor> background;
        bool desktopIsDark;
        Glyph expected;
    };
    const Case cases[] = {
        {"light ink named", QColor(230, 230, 230), QColor(255, 255, 255), false, Glyph::light},
        {"dark ink named", QColor(20, 20, 20), QColor(0, 0, 0), true, Glyph::dark},
        {"no ink, dark background", std::nullopt, QColor(0, 0, 0), false, Glyph::light},
        {"nothing read, dark desktop", std::nullopt, std::nullopt, true, Glyph::light},
        {"nothing read, light desktop", std::nullopt, std::nullopt, false, Glyph::dark},
    };
    for (const Case& c : cases) {
        StatusMenu::TrayReading reading;
        reading.foreground = c.foreground;
        reading.background = c.background;
        reading.desktopIsDark = c.desktopIsDark;
        EXPECT_EQ(StatusMenu::glyphFor(reading), c.expected) << c.name;
    }
}

// The drawn glyph takes its ink; the image carries the symbolic icon's name only where the icon
// theme has it, so that a StatusNotifierItem host never gets a name it cannot find.
TEST(StatusMenuGlyph, TheImageIsInkedAndNamedOnlyWhenInstalled)
{
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QTemporaryDir icons;
    ASSERT_TRUE(icons.isValid());
    QIcon::setThemeSearchPaths({icons.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    EXPECT_TRUE(StatusMenu::trayImage(Glyph::dark).name().isEmpty()) << "not installed";

    const QString folder = icons.path() + QStringLiteral("/hicolor/symbolic/apps");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile index(icons.path() + QStringLiteral("/hicolor/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=symbolic/apps\n\n"
                "[symbolic/apps]\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    index.close();
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/images/MenuBarIcon.svg"), folder + QStringLiteral("/pellorin-tray-symbolic.svg")));
    QIcon::setThemeSearchPaths({icons.path()});
    EXPECT_EQ(StatusMenu::trayImage(Glyph::light).name(), QStringLiteral("pellorin-tray-symbolic"));

    for (const Glyph glyph : {Glyph::dark, Glyph::light}) {
        const QImage drawn = StatusMenu::trayImage(glyph).pixmap(QSize(22, 22)).toImage();
        ASSERT_FALSE(drawn.isNull());
        // The middle of the frame's left side, and the middle card.
        for (const QPoint at : {QPoint(6, 11), QPoint(11, 11)}) {
            const QColor ink = drawn.pixelColor(at);
            EXPECT_GT(ink.alpha(), 150) << at.x() << "," << at.y();
            EXPECT_EQ(ink.lightnessF() > 0.5, glyph == Glyph::light) << at.x() << "," << at.y();
        }
        EXPECT_EQ(drawn.pixelColor(1, 11).alpha(), 0) << "clear beside the glyph";
        EXPECT_EQ(drawn.pixelColor(7, 11).alpha(), 0) << "clear between the frame and the cards";
    }
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}

} // namespace
