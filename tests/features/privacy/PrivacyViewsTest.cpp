/*
 * Drives the privacy card, its switch and its flyout with mouse events, and checks the texts,
 * symbols and blur they show. Views joins a store to a ScreenBlur over fake screens, so a look
 * stored or a cover set in either place travels through the real signals to the widgets. The
 * stored look says what the next covering will be, the mode what covers the screens now, and the
 * tests keep the two apart. The subtitle test goes further and compares the text as painted with
 * the room the layout gives it.
 */
#include "PrivacyFakes.h"
#include "dock/ViewEnvironment.h"
#include "features/privacy/PrivacyFlyout.h"
#include "features/privacy/PrivacySwitch.h"
#include "features/privacy/PrivacyWidget.h"
#include "flyout/ChoiceRows.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutLinkButton.h"
#include "flyout/PaneText.h"
#include "platform/ScreenLock.h"
#include "store/model/DockTheme.h"
#include "store/model/FlyoutSize.h"
#include "support/StoreFixtures.h"
#include "support/TestFonts.h"
#include "support/TextRecorder.h"

#include <QHoverEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace pellorin {
namespace {

// The cover is declared after the store and so destroyed before it, which keeps the store alive
// for as long as the ScreenBlur started on it. Widgets built on a Views come after it in each test
// for the same reason.
struct Views {
    test::StoreHarness store;
    test::CoverHarness cover;
    int taps = 0;
    int opens = 0;

    // Without start() the cover would not hear of changes to the stored look.
    Views() { cover.blur->start(*store.store); }
    ScreenBlur& blur() { return *cover.blur; }
};

TEST(PrivacyViewsTest, TheSwitchTooltipsAndSymbolBlurFollowTheLookAndTheCover)
{
    Views views;
    PrivacyWidget card(*views.store.store, views.blur(), [&] { ++views.taps; }, [&] { ++views.opens; });
    ViewEnvironment::setDockScale(&card, 1.0);
    card.resize(card.sizeHint());
    card.show();
    PrivacySwitch& control = card.switchView();
    EXPECT_EQ(card.toolTip(), QStringLiteral("Click the card, or two\u2011finger click it, for settings"));
    EXPECT_EQ(control.toolTip(), QStringLiteral("Frost every screen"));
    EXPECT_EQ(control.rightSymbolBlur(), 0.0);

    // Over the card beside the switch, the card's hover fill shows.
    QHoverEvent enter(QEvent::HoverEnter, QPointF(3, 3), card.mapToGlobal(QPointF(3, 3)), QPointF(-1, -1));
    // Sent directly to the card, at a point near its corner, so the hover does not depend on where
    // the real pointer is.
    QCoreApplication::sendEvent(&card, &enter);
    EXPECT_TRUE(card.showsHoverFill());

    // Over the switch: frost blurs its symbol a little and the card's own hover stays off.
    QTest::mouseMove(&control, control.trackRect().center().toPoint());
    EXPECT_TRUE(control.isOverSwitch());
    // The hover blur for a stored frost look, times the dock scale of 1.0.
    EXPECT_DOUBLE_EQ(control.rightSymbolBlur(), 0.7);
    EXPECT_FALSE(card.showsHoverFill());

    views.store.store->setPrivacyCover(ScreenShade::dark);
    EXPECT_EQ(control.toolTip(), QStringLiteral("Black, with the backlight down"));
    // The pointer is still over the switch; the blur goes because the stored look is now dark.
    EXPECT_EQ(control.rightSymbolBlur(), 0.0);
    EXPECT_EQ(control.accessibleName(), QStringLiteral("Screen off"));

    ViewEnvironment::setDockScale(&card, 1.5);
    // The stored look is still dark here. Once covered, the symbol follows the mode that is on.
    views.blur().setMode(ScreenShade::frost);
    EXPECT_EQ(control.toolTip(), QStringLiteral("Bring the screen back"));
    // The blur of 2 for a frost cover, times the dock scale of 1.5.
    EXPECT_DOUBLE_EQ(control.rightSymbolBlur(), 3.0);
    views.blur().setMode(ScreenShade::dark);
    EXPECT_EQ(control.rightSymbolBlur(), 0.0);
    ViewEnvironment::setDockScale(&card, 1.0);
    views.blur().dismiss(QStringLiteral("set off"));
}

TEST(PrivacyViewsTest, TheSymbolBlurTable)
{
    // The inputs of symbolBlur() in its own order, then the result before any dock scale. While
    // the cover is on, the mode decides and the stored look is ignored, so frost over a stored
    // dark gives 2. While it is off, a blur needs both the pointer over the switch and a stored
    // frost.
    struct Case {
        bool on;
        ScreenShade mode;
        bool over;
        ScreenShade stored;
        double blur;
    };
    for (const Case& c : {Case{true, ScreenShade::frost, false, ScreenShade::dark, 2},
                          Case{true, ScreenShade::dark, true, ScreenShade::frost, 0},
                          Case{false, ScreenShade::off, true, ScreenShade::frost, 0.7},
                          Case{false, ScreenShade::off, true, ScreenShade::dark, 0},
                          Case{false, ScreenShade::off, false, ScreenShade::frost, 0}})
        EXPECT_DOUBLE_EQ(PrivacySwitch::symbolBlur(c.on, c.mode, c.over, c.stored), c.blur);
}

TEST(PrivacyViewsTest, TheSwitchTogglesTheCoverAndTheCardOpensTheFlyout)
{
    Views views;
    PrivacyWidget card(*views.store.store, views.blur(), [&] { ++views.taps; }, [&] { ++views.opens; });
    ViewEnvironment::setDockScale(&card, 1.0);
    card.resize(card.sizeHint());
    card.show();
    PrivacySwitch& control = card.switchView();
    // Three pixels in from the left edge is on the card but beside the switch, so this click opens
    // the flyout and must leave the cover alone.
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(3, card.height() / 2));
    EXPECT_EQ(views.opens, 1);
    EXPECT_EQ(views.blur().mode(), ScreenShade::off);

    QTest::mouseClick(&control, Qt::LeftButton, {}, control.trackRect().center().toPoint());
    EXPECT_EQ(views.blur().mode(), ScreenShade::frost);
    EXPECT_EQ(views.taps, 1);
    // Still 1: a click on the switch must not count as a click on the card around it.
    EXPECT_EQ(views.opens, 1);
    EXPECT_TRUE(control.isOn());
    // While covered, the next press anywhere brings the screen back and reaches nothing.
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.trackRect().center().toPoint());
    // Had the click reached the switch too, it would have counted a second tap.
    EXPECT_EQ(views.blur().mode(), ScreenShade::off);
    EXPECT_FALSE(control.isOn());
    EXPECT_EQ(views.taps, 1);
}

TEST(PrivacyViewsTest, InThePreviewTheSwitchShowsOnAndDoesNothing)
{
    Views views;
    QWidget gallery;
    // Set on the parent before the card is built. The card is the gallery's child and is deleted
    // with it, ahead of the store and cover in Views.
    ViewEnvironment::setWidgetPreview(&gallery, true);
    ViewEnvironment::setDockScale(&gallery, 1.0);
    auto* card = new PrivacyWidget(*views.store.store, views.blur(), [&] { ++views.taps; }, [] {}, &gallery);
    card->resize(card->sizeHint());
    gallery.show();
    PrivacySwitch& control = card->switchView();
    EXPECT_EQ(control.toolTip(), QStringLiteral("Bring the screen back"));
    // The blur of a frost cover that is on, though the mode is off: the preview draws the on state
    // without covering anything.
    EXPECT_DOUBLE_EQ(control.rightSymbolBlur(), 2.0);
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.trackRect().center().toPoint());
    EXPECT_EQ(views.blur().mode(), ScreenShade::off);
    EXPECT_EQ(views.taps, 0);
}

TEST(PrivacyViewsTest, TheFlyoutShowsTheCoverAndTheStoredLook)
{
    Views views;
    // Both connections are unopened; this test never asks for a lock, but the flyout needs the
    // object.
    ScreenLock lock({QDBusConnection(QStringLiteral("nowhere")), QDBusConnection(QStringLiteral("nowhere"))});
    PrivacyFlyout flyout(*views.store.store, views.blur(), lock);
    ViewEnvironment::setDockScale(&flyout, 1.0);
    EXPECT_EQ(flyout.header().trailing(), QStringLiteral("Off"));
    EXPECT_EQ(flyout.lookSymbol(), QStringLiteral("eye"));
    EXPECT_EQ(flyout.lookTitle(), QStringLiteral("Blur"));
    EXPECT_EQ(flyout.lookSubtitle(), QStringLiteral("Off — unreadable, still lit when switched on"));
    EXPECT_FALSE(flyout.lookCard().isSelected());
    // Chip 0 is "Blur" and chip 1 "Screen off". The chip marks the stored look, while the card's
    // selection below follows the cover.
    EXPECT_TRUE(flyout.choices().isOn(0));

    // Picking "Screen off" while off stores it and covers nothing.
    QTest::mouseClick(flyout.choices().chip(1), Qt::LeftButton);
    EXPECT_EQ(views.store.store->state().privacy.cover, ScreenShade::dark);
    EXPECT_EQ(views.blur().mode(), ScreenShade::off);
    EXPECT_EQ(flyout.lookTitle(), QStringLiteral("Screen off"));

    // toggle() covers with the stored look, here the dark one picked just before.
    views.blur().toggle();
    EXPECT_EQ(flyout.header().trailing(), QStringLiteral("Screen off"));
    EXPECT_EQ(flyout.lookSymbol(), QStringLiteral("moon.fill"));
    EXPECT_EQ(flyout.lookSubtitle(), QStringLiteral("Black, and the backlight down"));
    EXPECT_TRUE(flyout.lookCard().isSelected());

    // "Blur" picked while covered switches the look at once.
    views.store.store->setPrivacyCover(ScreenShade::frost);
    // No timer has been advanced: the mode changes with the stored look, inside the same call.
    EXPECT_EQ(views.blur().mode(), ScreenShade::frost);
    EXPECT_EQ(flyout.header().trailing(), QStringLiteral("Blur"));
    views.blur().dismiss(QStringLiteral("set off"));
}

// The look card's subtitle shows whole in each face Linux gives the program, in every look and
// flyout size: smaller or on a second line rather than cut, each line inside the subtitle's
// place in the text column, above the "Switch does" row.
TEST(PrivacyViewsTest, TheLookSubtitleShowsWholeInTheSystemFace)
{
    PELLORIN_IN_EACH_SYSTEM_FACE();
    for (const ScreenShade stored : {ScreenShade::frost, ScreenShade::dark}) {
        for (const DockTheme theme : allCases<DockTheme>()) {
            for (const FlyoutSize size : allCases<FlyoutSize>()) {
                // Built anew for each combination, so no look or cover is carried from one to the
                // next.
                Views views;
                views.store.store->setPrivacyCover(stored);
                ScreenLock lock({QDBusConnection(QStringLiteral("nowhere")), QDBusConnection(QStringLiteral("nowhere"))});
                QWidget root;
                // Scale, theme and size are set on the parent before the flyout is made, so it has
                // them from its first layout.
                ViewEnvironment::setDockScale(&root, 1.0);
                ViewEnvironment::setDockTheme(&root, theme);
                ViewEnvironment::setFlyoutSize(&root, size);
                auto* flyout = new PrivacyFlyout(*views.store.store, views.blur(), lock, &root);
                root.show();
                flyout->resize(flyout->sizeHint());
                // Settles the positions now; without it the rectangles below could be those from
                // before the resize.
                flyout->layout()->activate();

                const QString subtitle = flyout->lookSubtitle();
                const PaneText* text = nullptr;
                // Found by its text, since the flyout gives no direct access to this label.
                for (const PaneText* candidate : flyout->findChildren<PaneText*>()) {
                    if (candidate->text() == subtitle)
                        text = candidate;
                }
                ASSERT_NE(text, nullptr);
                // Brings each widget's rectangle into the flyout's coordinates, the ones the
                // painted text is compared in.
                const auto placed = [&](const QWidget& widget) {
                    return QRectF(QPointF(widget.mapTo(flyout, QPoint())), QSizeF(widget.size()));
                };
                const QRectF area = placed(*text);
                const QRectF card = placed(flyout->lookCard());
                const QRectF choices = placed(flyout->choices());
                const std::string where = "look " + std::to_string(int(theme)) + " size " + std::to_string(int(size));
                EXPECT_TRUE(card.contains(area)) << where;
                EXPECT_LE(area.bottom(), choices.top()) << where;

                QStringList lines;
                for (const PaintedText& painted : TextRecorder::of(*flyout)) {
                    const QRectF box = painted.box();
                    // Keeps the painted pieces that lie on the card above the choices and are part
                    // of the subtitle. A piece ending in an ellipsis is no part of it, so it is
                    // skipped here and then missing from the joined lines below.
                    if (!card.contains(box.center()) || box.center().y() > choices.top()
                        || !subtitle.contains(painted.text.trimmed()))
                        continue;
                    lines << painted.text.trimmed();
                    EXPECT_GE(box.left(), area.left() - 0.5) << where << ": " << painted.text.toStdString();
                    EXPECT_LE(box.right(), area.right() + 0.5) << where << ": " << painted.text.toStdString();
                    EXPECT_GE(box.top(), area.top() - 0.5) << where << ": " << painted.text.toStdString();
                    EXPECT_LE(box.bottom(), area.bottom() + 0.5) << where << ": " << painted.text.toStdString();
                    // The text may shrink to 70% of its normal font: a normal size of 10 points
                    // could go down to 7. The 0.01 absorbs rounding.
                    EXPECT_GE(painted.font.pointSizeF(), kit::systemFont(kit::scaled(text, 11)).pointSizeF() * 0.7 - 0.01)
                        << where;
                }
                // The pieces in painting order have to give back the whole subtitle, so a lost,
                // cut or doubled word shows up here.
                EXPECT_EQ(lines.join(QLatin1Char(' ')), subtitle) << where << ": " << lines.join(QLatin1Char('|')).toStdString();
                EXPECT_LE(lines.size(), 2) << where;
            }
        }
    }
}

TEST(PrivacyViewsTest, AFailedLockSaysSoUnderTheLink)
{
    Views views;
    ScreenLock lock({QDBusConnection(QStringLiteral("nowhere")), QDBusConnection(QStringLiteral("nowhere"))});
    PrivacyFlyout flyout(*views.store.store, views.blur(), lock);
    ViewEnvironment::setDockScale(&flyout, 1.0);
    flyout.show();
    EXPECT_TRUE(flyout.lockFailure().isEmpty());
    EXPECT_EQ(flyout.lockButton().title(), QStringLiteral("Lock Screen…"));
    QSignalSpy failed(&lock, &ScreenLock::failed);
    QTest::mouseClick(&flyout.lockButton(), Qt::LeftButton);
    // The failure may already come during the click, as neither connection is open. The count is
    // read first because wait() would then sit out its 10 s for a second signal.
    EXPECT_TRUE(failed.size() == 1 || failed.wait(10000));
    EXPECT_EQ(flyout.lockFailure(), QStringLiteral("Couldn't lock the screen."));
    // A new flyout (the next opening) starts without it.
    PrivacyFlyout next(*views.store.store, views.blur(), lock);
    ViewEnvironment::setDockScale(&next, 1.0);
    // Both flyouts share one ScreenLock, so the message has to belong to the flyout and not to the
    // lock.
    EXPECT_TRUE(next.lockFailure().isEmpty());
}

} // namespace
} // namespace pellorin
