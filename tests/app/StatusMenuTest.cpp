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
#include <QSvgRenderer>
#include <QSystemTrayIcon>

#include <algorithm>
#include <cmath>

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

// The relative luminance of a colour on the screen, and the contrast ratio of two such
// (from 1:1 to 21:1), as readability guidelines for text and graphics define them.
double luminance(const QColor& color)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The glyph's one-colour artwork, `pixels` square, as a template fills it.
QImage artworkAt(int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QSvgRenderer artwork(QStringLiteral(":/images/MenuBarIcon.svg"));
    EXPECT_TRUE(artwork.isValid());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    artwork.render(&painter, QRectF(0, 0, pixels, pixels));
    return image;
}

bool covered(const QImage& image, int x, int y)
{
    return image.rect().contains(x, y) && qAlpha(image.pixel(x, y)) >= 128;
}

// The image the item gives the tray, laid on the panels, desktops and blends a tray shows it
// on, with and without a compositor: every pixel of the artwork's outline has, within two
// pixels (past the one its edge blends into), ink that stands out from the background by 3:1
// or more, so the shape reads on each.
TEST(StatusMenuGlyph, ItsOutlineStandsOutFromAnyBackground)
{
    StoreHarness harness;
    MenuBarPresence presence(*harness.store);
    StatusMenu statusMenu(presence);
    const QIcon image = statusMenu.trayIcon().icon();

    struct Background {
        const char* name;
        QColor color;
    };
    const Background backgrounds[] = {
        {"black panel", QColor(0, 0, 0)},
        {"dark grey panel", QColor(0x30, 0x30, 0x30)},
        {"mid grey panel", QColor(0x80, 0x80, 0x80)},
        {"light grey panel", QColor(0xc0, 0xc0, 0xc0)},
        {"white panel", QColor(0xff, 0xff, 0xff)},
        {"blue desktop through a clear panel", QColor(0x24, 0x4a, 0x86)},
        {"pale yellow panel", QColor(0xfa, 0xf0, 0xc8)},
        {"orange desktop", QColor(0xe0, 0x78, 0x20)},
        {"half-clear black over a light desktop", QColor(0x66, 0x66, 0x66)},
    };
    for (const int pixels : {16, 22, 24, 32, 44}) {
        const QImage artwork = artworkAt(pixels);
        const QImage glyph = image.pixmap(QSize(pixels, pixels)).toImage();
        ASSERT_EQ(glyph.size(), QSize(pixels, pixels));
        for (const Background& background : backgrounds) {
            QImage shot(pixels, pixels, QImage::Format_RGB32);
            shot.fill(background.color);
            QPainter(&shot).drawImage(0, 0, glyph);
            int outline = 0;
            int unseen = 0;
            for (int y = 0; y < pixels; ++y) {
                for (int x = 0; x < pixels; ++x) {
                    if (!covered(artwork, x, y)
                        || (covered(artwork, x - 1, y) && covered(artwork, x + 1, y) && covered(artwork, x, y - 1)
                            && covered(artwork, x, y + 1)))
                        continue;
                    ++outline;
                    bool seen = false;
                    for (int dy = -2; dy <= 2 && !seen; ++dy) {
                        for (int dx = -2; dx <= 2 && !seen; ++dx) {
                            seen = shot.rect().contains(x + dx, y + dy)
                                && contrast(shot.pixelColor(x + dx, y + dy), background.color) >= 3;
                        }
                    }
                    unseen += seen ? 0 : 1;
                }
            }
            EXPECT_GT(outline, pixels) << pixels << " px";
            EXPECT_EQ(unseen, 0) << background.name << " at " << pixels << " px: " << unseen << " of " << outline
                                 << " outline pixels without ink of 3:1 beside them";
        }
    }
}

// The drawn glyph is light inside a dark edge; the image carries the symbolic icon's name only
// where the icon theme has it, so that a StatusNotifierItem host never gets a name it cannot find.
TEST(StatusMenuGlyph, TheImageIsEdgedAndNamedOnlyWhenInstalled)
{
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QTemporaryDir icons;
    ASSERT_TRUE(icons.isValid());
    QIcon::setThemeSearchPaths({icons.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    EXPECT_TRUE(StatusMenu::trayImage().name().isEmpty()) << "not installed";

    const QString folder = icons.path() + QStringLiteral("/hicolor/symbolic/apps");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile index(icons.path() + QStringLiteral("/hicolor/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=symbolic/apps\n\n"
                "[symbolic/apps]\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    index.close();
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/images/MenuBarIcon.svg"),
                            folder + QStringLiteral("/pellorin-tray-symbolic.svg")));
    QIcon::setThemeSearchPaths({icons.path()});
    const QIcon named = StatusMenu::trayImage();
    EXPECT_EQ(named.name(), QStringLiteral("pellorin-tray-symbolic"));

    const QImage drawn = named.pixmap(QSize(22, 22)).toImage();
    ASSERT_EQ(drawn.size(), QSize(22, 22));
    struct Spot {
        const char* what;
        QPoint at;
        bool light;
    };
    // Along the middle row: the edge outside the frame, the frame's left side, the edge
    // between the frame and the cards, the middle card.
    const Spot spots[] = {
        {"edge outside the frame", {4, 11}, false},
        {"frame", {6, 11}, true},
        {"edge inside the frame", {7, 11}, false},
        {"middle card", {11, 11}, true},
    };
    for (const Spot& spot : spots) {
        const QColor ink = drawn.pixelColor(spot.at);
        EXPECT_GT(ink.alpha(), 200) << spot.what;
        EXPECT_EQ(ink.lightnessF() > 0.5, spot.light) << spot.what;
    }
    EXPECT_EQ(drawn.pixelColor(2, 11).alpha(), 0) << "clear beside the glyph";
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}

} // namespace
