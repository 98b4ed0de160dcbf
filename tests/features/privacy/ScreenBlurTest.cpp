/*
 * Checks how ScreenBlur covers the screens, changes look and clears again, over the fakes of
 * CoverHarness. A setMode() or toggle() changes the mode at once, while a covering's pictures and
 * panes follow from a delayed task or a worker job; many tests act in the gap between the two.
 * Advancing the timers by 0 runs what is due now, and larger steps reach the later fades and the
 * moment old panes are hidden. Counts of panes, pictures and jobs show that repeated or outdated
 * requests cost nothing extra.
 */
#include "dock/Spring.h"
#include "features/privacy/ScreenBlur.h"
#include "features/privacy/ScreenBrightness.h"
#include "PrivacyFakes.h"
#include "support/StoreFixtures.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace pellorin {
namespace {

using test::CoverHarness;
using test::FakeBacklight;

// The event comes from a factory because each case sends one of its own. The number is what
// pressNumber() has to return, and none means that the event must leave the cover in place.
struct PressCase {
    const char* name;
    std::function<std::unique_ptr<QEvent>()> make;
    std::optional<int> number;
};

// Qt's list of held buttons no longer contains the one just released, so a release passes NoButton
// there.
std::unique_ptr<QEvent> mouse(QEvent::Type type, Qt::MouseButton button)
{
    return std::make_unique<QMouseEvent>(type, QPointF(5, 5), QPointF(5, 5), button,
                                         type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
}

TEST(ScreenBlurTest, PressesLiftTheCoverAndMovesReleasesAndModifiersDoNot)
{
    const std::vector<PressCase> cases = {
        {"left press", [] { return mouse(QEvent::MouseButtonPress, Qt::LeftButton); }, 1},
        {"right press", [] { return mouse(QEvent::MouseButtonPress, Qt::RightButton); }, 3},
        {"middle press", [] { return mouse(QEvent::MouseButtonPress, Qt::MiddleButton); }, 25},
        {"key", [] { return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"); }, 10},
        {"scroll",
         [] {
             // An angle of 120 is one notch of an ordinary wheel; the pixel delta stays null, as
             // with a plain mouse.
             return std::make_unique<QWheelEvent>(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120),
                                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
         },
         22},
        {"swipe",
         [] {
             return std::make_unique<QNativeGestureEvent>(Qt::SwipeNativeGesture, QPointingDevice::primaryPointingDevice(),
                                                          2, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), 0,
                                                          QPointF(1, 0));
         },
         31},
        {"move", [] { return mouse(QEvent::MouseMove, Qt::NoButton); }, std::nullopt},
        {"release", [] { return mouse(QEvent::MouseButtonRelease, Qt::LeftButton); }, std::nullopt},
        {"key release",
         [] { return std::make_unique<QKeyEvent>(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"); }, std::nullopt},
        {"shift alone",
         [] { return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier); }, std::nullopt},
        {"control alone",
         [] { return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier); },
         std::nullopt},
    };
    QWidget target;
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new cover for each case, so a lift in one cannot help or spoil the next.
        CoverHarness harness;
        QSignalSpy dismissed(harness.blur.get(), &ScreenBlur::dismissed);
        // No timer is advanced, so no pane exists yet: input already lifts the cover from this
        // call on.
        harness.blur->setMode(ScreenShade::frost);
        const std::unique_ptr<QEvent> event = c.make();
        EXPECT_EQ(ScreenBlur::pressNumber(event.get()), c.number);
        // Through the application: a press is swallowed before any window sees it.
        const bool delivered = QCoreApplication::sendEvent(&target, event.get());
        if (c.number) {
            EXPECT_EQ(harness.blur->mode(), ScreenShade::off);
            ASSERT_EQ(dismissed.size(), 1);
            // The event's number is carried into the reason given with the signal, for example
            // "event 1" for a left press.
            EXPECT_EQ(dismissed.at(0).at(0).toString(), QStringLiteral("event %1").arg(*c.number));
            // sendEvent() also returns true when an event filter consumed the event, so a true
            // here does not mean that the target saw it.
            EXPECT_TRUE(delivered);
        } else {
            EXPECT_EQ(harness.blur->mode(), ScreenShade::frost);
            EXPECT_TRUE(dismissed.isEmpty());
        }
    }
}

TEST(ScreenBlurTest, AShortcutDoesNotRunWhileCoveredAndItsKeyLiftsTheCover)
{
    CoverHarness harness;
    QWidget window;
    int ran = 0;
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), &window, [&] { ++ran; });
    shortcut->setContext(Qt::ApplicationShortcut);
    window.show();
    window.activateWindow();
    // A shortcut needs an active window in the program; without one, the count of 0 below would
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    harness.blur->setMode(ScreenShade::frost);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(harness.blur->mode(), ScreenShade::off);
    // The counterproof: with the cover gone the same key runs the shortcut, so it was the cover
    // that held it back.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(ran, 1);
}

TEST(ScreenBlurTest, CoverWindowsGlobalPressesAndASecondDismiss)
{
    CoverHarness harness;
    QSignalSpy dismissed(harness.blur.get(), &ScreenBlur::dismissed);
    harness.blur->setMode(ScreenShade::frost);
    // Makes the panes; before this the list is empty and front() would be invalid.
    harness.timers.advance(0);
    harness.made.front()->onDismiss();
    harness.blur->globalPress();
    harness.blur->dismiss(QStringLiteral("set off"));
    // Three ways to dismiss in a row give one signal, with the reason of the first. The later two
    // find the cover already off.
    ASSERT_EQ(dismissed.size(), 1);
    EXPECT_EQ(dismissed.at(0).at(0).toString(), QStringLiteral("pressed"));
    // One start and one stop of the global watch: the extra dismissals must not stop it twice.
    EXPECT_EQ(harness.globalOn, 1);
    EXPECT_EQ(harness.globalOff, 1);
    EXPECT_FALSE(harness.blur->watchesInput());

    harness.blur->setMode(ScreenShade::dark);
    harness.blur->globalPress();
    EXPECT_EQ(dismissed.at(1).at(0).toString(), QStringLiteral("global event"));
}

TEST(ScreenBlurTest, TwoScreensMakeFourFrostPanesOrTwoDark)
{
    CoverHarness harness;
    harness.screens.append({QStringLiteral("HDMI-1"), QRect(1920, 0, 2560, 1440)});
    harness.blur->setMode(ScreenShade::frost);
    harness.timers.advance(0);
    ASSERT_EQ(harness.made.size(), 4u);
    // One picture per screen, shared by its lower and upper pane.
    EXPECT_EQ(harness.grabs, 2);
    for (std::size_t i = 0; i < 4; ++i) {
        // Panes come in pairs, screen by screen: 0 and 1 on the first, 2 and 3 on the second. The
        // odd one of each pair is the upper pane with the sheen, and i / 2 gives the screen.
        EXPECT_EQ(harness.made[i]->spec.sheen, i % 2 == 1);
        EXPECT_FALSE(harness.made[i]->spec.dark);
        EXPECT_FALSE(harness.made[i]->spec.frost.isNull());
        EXPECT_EQ(harness.made[i]->spec.screen.name, harness.screens[int(i / 2)].name);
    }
    // The lower panes fade in at once, the upper ones 50 ms later; frost eases out over 0.45 s.
    EXPECT_EQ(harness.made[0]->fades, std::vector<double>{1.0});
    // The upper pane's fade is still waiting in the timers, due at 50 ms.
    EXPECT_TRUE(harness.made[1]->fades.empty());
    harness.timers.advance(50);
    EXPECT_EQ(harness.made[1]->fades, std::vector<double>{1.0});
    EXPECT_EQ(harness.made[3]->fades, std::vector<double>{1.0});
    for (const auto& pane : harness.made)
        EXPECT_TRUE(test::hasMotion(pane->fadeMotions, 450, easeOutCurve()));

    harness.blur->dismiss(QStringLiteral("set off"));
    // Empties the record so that the indexes below start at the dark panes.
    harness.made.clear();
    harness.blur->setMode(ScreenShade::dark);
    harness.timers.advance(0);
    // Dark needs a single pane per screen, with no second layer for a sheen.
    ASSERT_EQ(harness.made.size(), 2u);
    EXPECT_TRUE(harness.made[0]->spec.dark && harness.made[1]->spec.dark);
    // Dark eases in and out over 1.2 s.
    for (const auto& pane : harness.made)
        EXPECT_TRUE(test::hasMotion(pane->fadeMotions, 1200, easeInOutCurve()));
}

TEST(ScreenBlurTest, ALookSwitchKeepsTheMonitorsAndRetiresTheOldPanesOnTime)
{
    CoverHarness harness;
    harness.blur->setMode(ScreenShade::frost);
    harness.timers.advance(1000);
    const std::vector<std::shared_ptr<test::FakePane>> frost = harness.made;
    harness.blur->setMode(ScreenShade::dark);
    // Still 1 after the change of look: the watch for presses goes on without a restart, and no
    // press can slip through in between.
    EXPECT_EQ(harness.globalOn, 1);
    EXPECT_EQ(harness.grabs, 1);
    // The old panes go 1250 ms after the switch, 50 ms past the end of the 1200 ms dark fade, so
    // the screen is never bare. One millisecond earlier they must still be there.
    harness.timers.advance(1249);
    EXPECT_TRUE(frost[0]->shown && frost[1]->shown);
    harness.timers.advance(1);
    EXPECT_FALSE(frost[0]->shown || frost[1]->shown);
    EXPECT_EQ(harness.blur->retiringCount(), 0);

    // Dark to frost: the dark pane goes 0.55 s later.
    const auto dark = harness.made.back();
    harness.blur->setMode(ScreenShade::frost);
    // 550 ms leaves room for the upper pane's delay of 50 ms and its fade of 450 ms, with 50 ms
    // over.
    harness.timers.advance(549);
    EXPECT_TRUE(dark->shown);
    harness.timers.advance(1);
    EXPECT_FALSE(dark->shown);
}

TEST(ScreenBlurTest, ADismissSoonAfterALookSwitchFadesTheRetiringPanesToo)
{
    CoverHarness harness;
    harness.blur->setMode(ScreenShade::frost);
    harness.timers.advance(0);
    const std::vector<std::shared_ptr<test::FakePane>> frost = harness.made;
    harness.blur->setMode(ScreenShade::dark);
    // Well before the 1250 ms at which the frost panes would go, so old and new panes are both
    // still shown.
    harness.timers.advance(300);
    harness.blur->dismiss(QStringLiteral("pressed"));
    for (const auto& pane : harness.made) {
        ASSERT_FALSE(pane->fades.empty());
        EXPECT_EQ(pane->fades.back(), 0.0);
        // Every cover leaves easing in over 0.28 s.
        EXPECT_TRUE(test::hasMotion({pane->fadeMotions.back()}, 280, easeInCurve()));
        ASSERT_TRUE(pane->fadeDone);
        // Plays the end of the fade by hand; it is this callback that hides the pane.
        pane->fadeDone();
        EXPECT_FALSE(pane->shown);
    }
    // The retirement that was due finds nothing left to do, and a late fade-in nothing either.
    harness.timers.advance(2000);
    for (const auto& pane : harness.made)
        EXPECT_EQ(pane->fades.back(), 0.0);
}

TEST(ScreenBlurTest, ALateFadeInOfARetiredPaneDoesNothing)
{
    CoverHarness harness;
    harness.blur->setMode(ScreenShade::frost);
    harness.timers.advance(0);
    // The upper pane, whose fade-in is due at 50 ms and so still pending when the dismissal comes.
    const auto upper = harness.made[1];
    harness.blur->dismiss(QStringLiteral("pressed"));
    upper->fadeDone();
    harness.timers.advance(100);
    // The list is compared whole: had the pending fade-in run during the 100 ms, a 1.0 would
    // follow the 0.0.
    EXPECT_EQ(upper->fades, std::vector<double>{0.0});
    EXPECT_FALSE(upper->shown);
}

TEST(ScreenBlurTest, AScreenAddedWhileCoveredIsCoveredAtOnce)
{
    CoverHarness harness;
    harness.blur->setMode(ScreenShade::dark);
    harness.timers.advance(0);
    const auto first = harness.made.front();
    harness.screens.append({QStringLiteral("DP-2"), QRect(1920, 0, 1920, 1080)});
    harness.blur->screensChanged();
    // The panes are replaced rather than added to: the first one goes at once and two new ones
    // stand in its place.
    EXPECT_FALSE(first->shown);
    const std::vector<test::FakePane*> shown = harness.shownPanes();
    ASSERT_EQ(shown.size(), 2u);
    for (const test::FakePane* pane : shown) {
        // Shown at full opacity with no fade, since a fade-in would uncover the desktop for a
        // moment.
        EXPECT_EQ(pane->opacity, 1.0);
        EXPECT_TRUE(pane->fades.empty());
    }
    EXPECT_EQ(harness.globalOn, 1);
    // Without a cover, a change of screens makes nothing.
    harness.blur->dismiss(QStringLiteral("pressed"));
    // Taken after the dismissal, so the two calls that follow must add nothing to it.
    const std::size_t made = harness.made.size();
    harness.blur->screensChanged();
    harness.blur->setMode(ScreenShade::off);
    EXPECT_EQ(harness.made.size(), made);
}

TEST(ScreenBlurTest, TheStoredLookSwitchesTheCoverOnlyWhileCovered)
{
    test::StoreHarness store;
    CoverHarness harness;
    harness.blur->start(*store.store);
    store.store->setPrivacyCover(ScreenShade::dark);
    // With no cover on, the new look is stored for later and does not cover anything.
    EXPECT_EQ(harness.blur->mode(), ScreenShade::off);
    harness.blur->toggle();
    EXPECT_EQ(harness.blur->mode(), ScreenShade::dark);
    store.store->setPrivacyCover(ScreenShade::frost);
    EXPECT_EQ(harness.blur->mode(), ScreenShade::frost);
    // A toggle while covered clears, whatever look is stored.
    harness.blur->toggle();
    EXPECT_EQ(harness.blur->mode(), ScreenShade::off);
}

TEST(ScreenBlurTest, DarkDimsTheBacklightAndTheDismissWalksItBack)
{
    FakeBacklight backlight;
    double now = 0;
    // The clock is the test's own variable, so the walk moves when `now` is set and tick() is
    // called, not with real time.
    ScreenBrightness brightness(&backlight, {}, [&now] { return now; });
    CoverHarness harness(&brightness);
    harness.blur->setMode(ScreenShade::dark);
    EXPECT_EQ(brightness.savedLevel(), 0.8);
    EXPECT_TRUE(brightness.isWalking());
    now = 0.6;
    brightness.tick();
    harness.blur->dismiss(QStringLiteral("pressed"));
    // The saved level is given up as soon as the walk back starts, not when it ends.
    EXPECT_FALSE(brightness.savedLevel());
    EXPECT_TRUE(brightness.isWalking());
}

TEST(ScreenBlurTest, CoverIsOneStateAndAClearingCancelsACoveringBeingPrepared)
{
    CoverHarness harness;
    QSignalSpy modes(harness.blur.get(), &ScreenBlur::modeChanged);
    // A thousand coverings and clearings in one turn, then a clearing: nothing was made.
    for (int n = 0; n < 1000; ++n) {
        // The timers stand still through the whole loop, so each covering is cleared before its
        // preparation could start.
        harness.blur->setMode(ScreenShade::frost);
        harness.blur->dismiss(QStringLiteral("debug hook"));
    }
    harness.blur->dismiss(QStringLiteral("debug hook"));
    // Long enough for a task left over from the loop to show itself as a picture or a pane.
    harness.timers.advance(2000);
    EXPECT_EQ(harness.grabs, 0);
    EXPECT_TRUE(harness.made.empty());
    EXPECT_EQ(harness.blur->mode(), ScreenShade::off);
    EXPECT_FALSE(harness.blur->preparing());
    EXPECT_FALSE(harness.blur->watchesInput());
    // As many stops as starts, however many there were: the watch is not left running.
    EXPECT_EQ(harness.globalOn, harness.globalOff);

    // Covering while covered (or being prepared) does nothing more; the last request wins.
    harness.blur->setMode(ScreenShade::frost);
    // One request repeated before the preparation and, below, once more after it; together they
    // give one picture and two panes.
    harness.blur->setMode(ScreenShade::frost);
    harness.timers.advance(0);
    harness.blur->setMode(ScreenShade::frost);
    harness.timers.advance(1000);
    EXPECT_EQ(harness.grabs, 1);
    EXPECT_EQ(harness.made.size(), 2u);
    EXPECT_EQ(harness.shownPanes().size(), 2u);
    // The switch pressed quickly: off, on, off, on ends covered with one more covering.
    modes.clear();
    // The cover is on at this point, so the four toggles end covered again. They change the mode
    // four times but lead to one preparation: one more picture and two more panes.
    harness.blur->toggle();
    harness.blur->toggle();
    harness.blur->toggle();
    harness.blur->toggle();
    harness.timers.advance(0);
    EXPECT_EQ(harness.blur->mode(), ScreenShade::frost);
    EXPECT_EQ(harness.grabs, 2);
    EXPECT_EQ(harness.made.size(), 4u);
    EXPECT_EQ(modes.size(), 4);
    harness.blur->dismiss(QStringLiteral("debug hook"));
    for (const auto& pane : harness.made) {
        // Calling an empty std::function throws, so a pane that was never asked to fade is passed
        // over.
        if (pane->fadeDone)
            pane->fadeDone();
    }
    EXPECT_TRUE(harness.shownPanes().empty());
}

TEST(ScreenBlurTest, FrostPicturesComeFromTheWorkerOneSetAtATimeAndTheLastRequestWins)
{
    CoverHarness harness(nullptr, true);
    harness.screens.append({QStringLiteral("HDMI-1"), QRect(1920, 0, 2560, 1440)});
    // Covering: the panes wait for the worker's pictures; the main thread takes none.
    harness.blur->setMode(ScreenShade::frost);
    harness.timers.advance(0);
    EXPECT_TRUE(harness.made.empty());
    EXPECT_TRUE(harness.blur->preparing());
    // One job takes the pictures of both screens.
    ASSERT_EQ(harness.jobs.size(), 1u);
    // Cleared and covered again twice while the worker works: no second job meanwhile, and what
    // the first brings is dropped for a set of the latest covering's own.
    for (int n = 0; n < 2; ++n) {
        harness.blur->dismiss(QStringLiteral("debug hook"));
        harness.blur->setMode(ScreenShade::frost);
        harness.timers.advance(0);
    }
    EXPECT_EQ(harness.jobs.size(), 1u);
    // The job belongs to a covering that has since been cleared, so its pictures make no panes.
    // Its end starts the next job, for the covering that is wanted now.
    ASSERT_TRUE(harness.finishJob());
    EXPECT_TRUE(harness.made.empty());
    ASSERT_EQ(harness.jobs.size(), 1u);
    ASSERT_TRUE(harness.finishJob());
    ASSERT_EQ(harness.made.size(), 4u);
    EXPECT_FALSE(harness.blur->preparing());
    EXPECT_EQ(harness.grabs, 0);
    // Two jobs with two screens each; the dropped pictures count too.
    EXPECT_EQ(harness.workerGrabs, 4);
    for (const auto& pane : harness.made)
        EXPECT_FALSE(pane->spec.frost.isNull());

    // Dark and back to frost within one covering: its pictures serve again, no job.
    harness.blur->setMode(ScreenShade::dark);
    harness.blur->setMode(ScreenShade::frost);
    harness.timers.advance(0);
    EXPECT_TRUE(harness.jobs.empty());
    // Four frost panes from before, two dark ones and four new frost ones.
    EXPECT_EQ(harness.made.size(), 4u + 2u + 4u);

    // A clearing while the worker works: nothing is made when it ends.
    harness.blur->dismiss(QStringLiteral("debug hook"));
    harness.blur->setMode(ScreenShade::frost);
    harness.timers.advance(0);
    harness.blur->dismiss(QStringLiteral("debug hook"));
    ASSERT_TRUE(harness.finishJob());
    // The job ran to its end but nobody waits for its pictures, and with the cover off no further
    // job follows.
    EXPECT_TRUE(harness.jobs.empty());
    EXPECT_EQ(harness.made.size(), 10u);
    EXPECT_EQ(harness.blur->mode(), ScreenShade::off);

    // Pictures the worker cannot have are taken on the main thread.
    harness.workerBlind = true;
    harness.blur->setMode(ScreenShade::frost);
    harness.timers.advance(0);
    ASSERT_TRUE(harness.finishJob());
    EXPECT_EQ(harness.made.size(), 14u);
    // Both pictures from the worker were null, so each of the two screens is taken once on the
    // main thread, and the panes still get their frost.
    EXPECT_EQ(harness.grabs, 2);
    EXPECT_FALSE(harness.made.back()->spec.frost.isNull());
}

// A change of screens while frosted, or while the first pictures are being taken, takes no
// picture on the main thread: every screen stays covered, one just added in plain frost until
// the worker has its picture.
TEST(ScreenBlurTest, AScreenChangeWhileFrostedIsPicturedOnTheWorker)
{
    // Also serves below to recognise the panes of the added screen by their geometry.
    const QRect added(1920, 0, 1920, 1080);
    const struct {
        const char* name;
        bool whilePreparing;           // the change comes before the first pictures are in
        std::optional<QRect> resizeTo; // the first screen's new size; none: a screen added
        // A resized screen needs no job because its old picture serves again. A screen added
        // during the preparation makes two: the job already waiting and one more after it.
        int jobsAfter;                 // the worker's jobs still to run after the change
    } cases[] = {
        {"added", false, std::nullopt, 1},
        {"resized", false, QRect(0, 0, 2560, 1440), 0},
        {"added while preparing", true, std::nullopt, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CoverHarness harness(nullptr, true);
        harness.blur->setMode(ScreenShade::frost);
        harness.timers.advance(0);
        // Otherwise the first job stays in the queue, so the change of screens comes while it is
        // pending.
        if (!c.whilePreparing) {
            ASSERT_TRUE(harness.finishJob());
        }
        if (c.resizeTo)
            harness.screens[0].geometry = *c.resizeTo;
        else
            harness.screens.append({QStringLiteral("DP-2"), added});
        harness.blur->screensChanged();
        if (!c.whilePreparing) {
            // Covered at once, each screen in full.
            const std::vector<test::FakePane*> shown = harness.shownPanes();
            // Two panes per screen and no more, so the panes from before the change have to be
            // hidden already.
            ASSERT_EQ(shown.size(), 2u * std::size_t(harness.screens.size()));
            for (const test::FakePane* pane : shown) {
                EXPECT_EQ(pane->opacity, 1.0);
                // Null exactly for the added screen. In the resized case no screen has that
                // geometry, so each pane must already have a picture.
                EXPECT_EQ(pane->spec.frost.isNull(), pane->spec.screen.geometry == added);
            }
        }
        for (int job = 0; job < c.jobsAfter; ++job)
            ASSERT_TRUE(harness.finishJob());
        // The queue has to be empty now, which makes jobsAfter an exact count and not a minimum.
        EXPECT_FALSE(harness.finishJob());
        const std::vector<test::FakePane*> shown = harness.shownPanes();
        ASSERT_EQ(shown.size(), 2u * std::size_t(harness.screens.size()));
        for (const test::FakePane* pane : shown) {
            EXPECT_FALSE(pane->spec.frost.isNull()) << pane->spec.screen.name.toStdString();
            // Looked up by name, then compared by geometry: a pane still made for the screen's old
            // size fails here.
            const auto now = std::find_if(harness.screens.begin(), harness.screens.end(),
                                          [pane](const CoverScreen& screen) { return screen.name == pane->spec.screen.name; });
            ASSERT_NE(now, harness.screens.end());
            EXPECT_EQ(pane->spec.screen.geometry, now->geometry);
        }
        EXPECT_FALSE(harness.blur->preparing());
        EXPECT_EQ(harness.grabs, 0);

        // Cleared before the picture of a screen added is in: nothing more is made.
        harness.screens.append({QStringLiteral("DP-3"), QRect(0, 1440, 1920, 1080)});
        harness.blur->screensChanged();
        const std::size_t made = harness.made.size();
        harness.blur->dismiss(QStringLiteral("pressed"));
        // The job for the new screen is still waiting after the dismissal; it runs, and its
        // picture must not bring up a pane.
        ASSERT_TRUE(harness.finishJob());
        EXPECT_EQ(harness.made.size(), made);
        EXPECT_EQ(harness.grabs, 0);
    }
}

TEST(ScreenBlurTest, TheFrostPictureIsSmallAndBlurred)
{
    QImage grab(1200, 600, QImage::Format_RGB32);
    grab.fill(Qt::white);
    // Every fourth column is black, so a quarter of the picture is.
    for (int x = 0; x < grab.width(); x += 4) {
        for (int y = 0; y < grab.height(); ++y)
            grab.setPixel(x, y, qRgb(0, 0, 0));
    }
    const QImage picture = ScreenBlur::frostPicture(grab);
    // A twelfth of the grab each way: 1200 by 600 becomes 100 by 50.
    EXPECT_EQ(picture.size(), QSize(100, 50));
    // The stripes of 12-point text are gone: the picture is one even grey.
    const QRgb first = picture.pixel(50, 25);
    EXPECT_NEAR(qGray(picture.pixel(10, 10)), qGray(first), 3);
    // Three white columns to one black average about 191 of 255, so an even grey above 150 shows
    // that the stripes were blended and not sampled as black.
    EXPECT_GT(qGray(first), 150);
}

} // namespace
} // namespace pellorin
