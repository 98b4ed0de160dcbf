#include "dock/CardEffect.h"
#include "dock/CardSurface.h"
#include "dock/ViewEnvironment.h"
#include "dock/DockCardStack.h"
#include "dock/DockPanel.h"
#include "dock/DockRootView.h"
#include "dock/CalloutPanel.h"
#include "dock/DockView.h"
#include "dock/FrameClock.h"
#include "features/hydration/HydrationCallout.h"
#include "features/hydration/AlertRingGlow.h"
#include "features/hydration/HydrationWidget.h"
#include "dock/CardPartLayer.h"
#include "settings/SettingsWindowController.h"
#include "shell/DockWindowController.h"
#include "support/AnimationRest.h"
#include "support/ChildProcess.h"
#include "support/ImageDifference.h"
#include "support/PaintRecorder.h"
#include "support/StoreFixtures.h"
#include "support/WindowEvents.h"

#include <QFile>
#include <QPainterPath>
#include <QGraphicsEffect>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace pellorin {
namespace {

using test::PaintRecorder;

// The dock with the hydration card between the clock and the notes, its next drink far off (no
// alert ring), the pointer away from it.
class HydrationGlassTest : public ::testing::Test {
protected:
    HydrationGlassTest() : HydrationGlassTest(state()) {}
    explicit HydrationGlassTest(AppState s) : harness(std::move(s)), settings(*harness.store), dock(*harness.store, settings)
    {
        AnimationClock::install();
        dock.setPointerSource([] { return QPointF(-500, -500); });
        dock.start();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dock.panel()));
    }

    static AppState state()
    {
        AppState s = test::withCards({DockCard::clock, DockCard::hydration, DockCard::notes});
        s.hydration.intervalMinutes = 45;
        s.hydrationTimer.interval = 2700;
        s.hydrationTimer.dueDate = test::localDate(2026, 3, 1).addingSeconds(2400);
        return s;
    }

    AppStore& store() { return *harness.store; }
    // A new scale builds the dock's views anew.
    HydrationWidget* card() const
    {
        return static_cast<HydrationWidget*>(dock.rootView().dockView().stack().cardView(DockCard::hydration));
    }
    CardPartLayer& layer() const { return card()->waterLayer(); }

    // Waits until the card stands at rest and its glass paints frames on its own.
    void framesAlone()
    {
        ASSERT_TRUE(test::animationsAtRest());
        const int before = layer().framesAlone();
        ASSERT_TRUE(QTest::qWaitFor([&] { return layer().framesAlone() >= before + 2; }, 10000));
    }

    // The card's pixels as the window holds them.
    QImage shown() const { return test::shownOnScreen(*card()); }

    // The water moves on by `seconds` and the card's own frames come: each repaints only the
    // rows its surface passes through.
    void framesAfter(double seconds)
    {
        harness.clock.advance(seconds);
        const int alone = layer().framesAlone();
        ASSERT_TRUE(QTest::qWaitFor([&] { return layer().framesAlone() > alone; }, 10000));
    }

    // What the card's frames left on the screen is what the window painted whole shows now,
    // each channel within `tolerance` levels.
    void expectTheWindowPaintedWholeAlike(int tolerance = 0)
    {
        const QImage throughFrames = shown();
        dock.panel().repaint();
        EXPECT_EQ(test::differingPixels(throughFrames, shown(), tolerance), 0) << "the window painted whole differs";
    }

    // The same inside the card's outline, a pixel and more in from it. Outside it the alert
    // ring's glow lies over the dock's translucent wash, which this platform's window never
    // clears: each paint of the window blends over the last, so a paint of it whole is not the
    // paint before it there (HydrationGlassWindowTest compares those pixels on an X server).
    void expectTheWindowPaintedWholeAlikeInside(int tolerance)
    {
        const QImage throughFrames = shown();
        dock.panel().repaint();
        QImage whole = shown();
        const QPainterPath outline = CardSurface::shape(card()->cardRect(), ViewEnvironment::of(card()).dockScale);
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (!outline.contains(QRectF(x - 1, y - 1, 3, 3)))
                    whole.setPixel(x, y, throughFrames.pixel(x, y));
        EXPECT_EQ(test::differingPixels(throughFrames, whole, tolerance), 0) << "the window painted whole differs";
    }

    // Three of the card's own frames, the water moving on: each shows what the window painted
    // whole shows at that moment.
    void expectFramesShowTheWindowPaintedWhole()
    {
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(frame);
            ASSERT_NO_FATAL_FAILURE(framesAfter(0.3));
            expectTheWindowPaintedWholeAlike();
        }
    }

    test::StoreHarness harness;
    SettingsWindowController settings;
    DockWindowController dock;
};

TEST_F(HydrationGlassTest, AWaterFramePaintsTheGlassAloneAndLaysNothingOut)
{
    framesAlone();
    // Every other widget of the dock's window: the window, the column's layers, the stack, the
    // cards, their outlines and the button.
    const test::PaintsBesides others(dock.panel(), &layer());
    PaintRecorder frames(&layer());
    // What would lay a widget of the window out again.
    const test::WindowEvents layouts(&dock.panel(), {QEvent::Move, QEvent::Resize, QEvent::LayoutRequest});
    const int pictures = layer().picturesMade();

    // The water moves on with the time.
    const QPoint toLayer = layer().mapFromGlobal(card()->mapToGlobal(QPoint()));
    const QRect glass = card()->glassArea().translated(toLayer);
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        const int before = layer().framesAlone();
        harness.clock.advance(0.05);
        // The rows the surface leaves and reaches.
        const QRect surface = card()->waterFrameArea().translated(toLayer);
        frames.clear();
        ASSERT_TRUE(QTest::qWaitFor([&] { return layer().framesAlone() > before; }, 10000));
        ASSERT_FALSE(frames.regions().empty());
        EXPECT_EQ(frames.regions().front(), QRegion(surface));
        // Only the glass, and of it only the rows of its surface: the water stands well below
        // the glass's top and the countdown's figures stand still.
        for (const QRegion& region : frames.regions()) {
            EXPECT_TRUE(glass.contains(region.boundingRect()));
            EXPECT_FALSE(region.intersects(card()->countdownArea().translated(toLayer)));
        }
        EXPECT_LT(surface.height(), glass.height() / 2);
    }
    EXPECT_EQ(others.painted(), std::vector<std::string>{}) << "painted during water frames";
    EXPECT_EQ(layouts.count(), 0) << "a frame lays nothing out";
    EXPECT_EQ(layer().picturesMade(), pictures) << "frames make no new picture of what lies below";
}

// A frame is the glass's own only while nothing but the card's overlay is drawn over it and no
// effect draws the card: a widget over the glass, at the card's level or above it, has the card
// repaint the frame itself; one hidden, beside the glass or masked clear of it does not.
TEST_F(HydrationGlassTest, AFrameIsTheGlassesOwnOnlyWhileNothingIsDrawnOverIt)
{
    framesAlone();
    QWidget* const parent = card()->parentWidget();
    QWidget* const grandparent = parent->parentWidget();
    ASSERT_NE(grandparent, layer().parentWidget()) << "the layer stands above the card's grandparent";
    const QRect glass = card()->glassArea();
    struct Case {
        const char* what;
        QWidget* level;
        QPoint offset; // of the widget from the glass
        bool hidden;
        QRegion mask; // in the widget's coordinates; none for a whole widget
        bool alone;
    };
    const QRect whole(QPoint(), glass.size() + QSize(20, 20));
    const Case cases[] = {
        {"over the glass", parent, QPoint(-10, -10), false, {}, false},
        {"over the glass, a level up", grandparent, QPoint(-10, -10), false, {}, false},
        {"hidden over the glass", parent, QPoint(-10, -10), true, {}, true},
        {"beside the glass", parent, QPoint(glass.width() + 12, 0), false, {}, true},
        {"masked clear of the glass", parent, QPoint(-10, -10), false, QRegion(0, 0, 6, 6), true},
        {"masked onto a corner of the glass", grandparent, QPoint(-10, -10), false, QRegion(8, 8, 6, 6), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget over(c.level);
        over.setGeometry(QRect(card()->mapTo(c.level, glass.topLeft() + c.offset), whole.size()));
        if (!c.mask.isEmpty())
            over.setMask(c.mask);
        over.setVisible(!c.hidden);
        over.raise();
        EXPECT_EQ(layer().frame(), c.alone);
    }
    ASSERT_TRUE(layer().frame()) << "alone again with nothing over the glass";
    {
        SCOPED_TRACE("the card drawn through its effect");
        QGraphicsEffect* const effect = card()->graphicsEffect();
        ASSERT_NE(effect, nullptr);
        const bool enabled = effect->isEnabled();
        effect->setEnabled(true);
        EXPECT_FALSE(layer().frame());
        effect->setEnabled(enabled);
    }
}

// A drink when the glass is nearly empty: the water rises a long way within a few frames, each
// repainting the rows of its surface where it last stood and where it stands now.
TEST_F(HydrationGlassTest, FramesOfTheWaterRisingAfterADrinkLeaveNothingOfItBehind)
{
    harness.clock.advance(1700);
    store().tick();
    framesAlone();
    const QImage low = test::paintedUntilAlike([&] { dock.panel().repaint(); }, [&] { return shown(); });
    ASSERT_FALSE(low.isNull());
    // The countdown's figures, which roll to the new interval, stand where they start: they
    // repaint by whole device pixels of their roll, which a paint of the window between two
    // of their steps does not wait for.
    const test::StillAnimations still;
    store().logDrink();
    // The fill ends about 1.4 s later; a whole paint between two frames now and then.
    for (int step = 0; step < 8; ++step) {
        SCOPED_TRACE(step);
        ASSERT_NO_FATAL_FAILURE(framesAfter(0.1));
        ASSERT_NO_FATAL_FAILURE(framesAfter(0.1));
        expectTheWindowPaintedWholeAlike();
    }
    EXPECT_GT(test::differingPixels(low, shown()), 0) << "the water rose";
    ASSERT_TRUE(still.settle());
}

TEST_F(HydrationGlassTest, ThePictureBelowIsMadeAgainForEachChangeOfLookSizeAndHover)
{
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Change> changes{
        {"look", [this] { store().setTheme(ThemeChoice::glass); }},
        {"another look", [this] { store().setTheme(ThemeChoice::light); }},
        {"size", [this] { store().setDockScale(0.5); }},
        {"hover",
         [this] {
             QEvent enter(QEvent::Enter);
             QCoreApplication::sendEvent(card(), &enter);
             ASSERT_TRUE(test::animationsAtRest());
             // A swollen card is drawn through its effect, its glass with it.
             EXPECT_TRUE(card()->cardEffect()->isEnabled());
             const int before = layer().framesAlone();
             test::waitPast(200);
             EXPECT_EQ(layer().framesAlone(), before) << "no frame on its own over a swollen card";
             QEvent leave(QEvent::Leave);
             QCoreApplication::sendEvent(card(), &leave);
         }},
    };
    framesAlone();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const QPointer<CardPartLayer> before(&layer());
        const int made = layer().picturesMade();
        change.make();
        framesAlone();
        // A card built anew (for a new scale) makes its own.
        if (before == &layer())
            EXPECT_GT(layer().picturesMade(), made);
        else
            EXPECT_GE(layer().picturesMade(), 1);
        const int after = layer().picturesMade();
        framesAlone();
        EXPECT_EQ(layer().picturesMade(), after) << "frames alone make none";
    }
}

TEST_F(HydrationGlassTest, TheCardPaintedThroughFramesIsTheCardPaintedWholeInEveryLook)
{
    for (const ThemeChoice look : {ThemeChoice::dark, ThemeChoice::light, ThemeChoice::flat, ThemeChoice::flatWhite,
                                   ThemeChoice::glass, ThemeChoice::flatGlass}) {
        SCOPED_TRACE(static_cast<int>(look));
        store().setTheme(look);
        framesAlone();
        // The window painted whole, then frames on their own, the water moving on; each frame
        // is what the window painted whole shows at that moment.
        // (Right after a change of look, in the dark and light looks, the window painted whole
        // a few times over still changes a few hundred pixels around the cards, frames or none;
        // it is painted whole until it paints alike.)
        QImage settled = test::paintedUntilAlike([&] { dock.panel().repaint(); }, [&] { return shown(); });
        ASSERT_FALSE(settled.isNull());
        ASSERT_NO_FATAL_FAILURE(expectFramesShowTheWindowPaintedWhole());
        // A new second: the countdown's figures roll at the glass's frames, each of which is
        // the window painted whole at that moment of the roll.
        const test::StillAnimations still;
        harness.clock.advance(1);
        store().tick();
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE(step);
            still.advance(60);
            const int alone = layer().framesAlone();
            ASSERT_TRUE(QTest::qWaitFor([&] { return layer().framesAlone() > alone; }, 10000));
            ASSERT_TRUE(AnimationClock::running()) << "still rolling";
            const QImage throughFrames = shown();
            dock.panel().repaint();
            EXPECT_EQ(test::differingPixels(throughFrames, shown()), 0) << "the window painted whole differs";
        }
        ASSERT_TRUE(still.settle());
    }
}

// A step of the countdown's roll that finds the water's frame not yet due repaints the
// countdown's row alone in the glass's layer, the water there as last framed: nothing of the
// glass, and the card it leaves is the card painted whole. The water keeps its own frames.
TEST_F(HydrationGlassTest, ARollStepBetweenTheWatersFramesRepaintsTheCountdownsRowAlone)
{
    framesAlone();
    const QPoint toLayer = layer().mapFromGlobal(card()->mapToGlobal(QPoint()));
    const QRect row = card()->countdownArea().translated(toLayer);
    ASSERT_FALSE(row.isEmpty());
    const QImage settled = test::paintedUntilAlike([&] { dock.panel().repaint(); }, [&] { return shown(); });
    ASSERT_FALSE(settled.isNull());
    const test::StillAnimations still;
    // A new second: the water moved on with it, so the roll's first step is a frame of both.
    harness.clock.advance(1);
    store().tick();
    int alone = 0;
    for (int step = 0; step < 8 && AnimationClock::running(); ++step) {
        SCOPED_TRACE(step);
        PaintRecorder paints(&layer());
        const int water = card()->glassFrames();
        const int steps = card()->countdownSteps();
        still.advance(40);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return card()->countdownSteps() > steps || card()->glassFrames() > water || !AnimationClock::running(); },
            10000));
        // The water's own frame came first, or the roll ended with it.
        if (card()->glassFrames() != water || card()->countdownSteps() == steps)
            continue;
        ++alone;
        ASSERT_FALSE(paints.regions().empty());
        for (const QRegion& region : paints.regions())
            EXPECT_EQ(region, QRegion(row)) << "a step paints the countdown's row alone";
        const QImage stepped = shown();
        dock.panel().repaint();
        EXPECT_EQ(test::differingPixels(stepped, shown()), 0) << "the window painted whole differs";
    }
    EXPECT_GT(alone, 0) << "no step of the roll came between the water's frames";
    ASSERT_TRUE(still.settle());
    // The water's frames go on at their pace.
    ASSERT_NO_FATAL_FAILURE(framesAfter(0.3));
    expectTheWindowPaintedWholeAlike();
}

// In the last 15 % and overdue the countdown and the ring pulse: a frame of the pulse repaints
// the ring's frame round the card and the countdown in the glass's layer, with the water's rows
// where the water moves, and nothing else of the window; the card it leaves is the card painted
// whole. An empty glass stands still and runs no frames of its own.
TEST_F(HydrationGlassTest, AnUrgentCardsPulseRepaintsTheRingAndCountdownAlone)
{
    struct Case {
        const char* what;
        double seconds; // after the start, the drink due at 2400
        bool waterMoves;
    };
    const Case cases[] = {{"in the last 15 %", 2400 - 200, true}, {"overdue", 2400 + 60, false}};
    double at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness.clock.advance(c.seconds - at);
        at = c.seconds;
        store().tick();
        ASSERT_TRUE(test::animationsAtRest());
        ASSERT_GT(card()->urgency(), 0);
        EXPECT_EQ(card()->isGlassRunning(), c.waterMoves);
        ASSERT_TRUE(card()->isPulsing());
        // The first frames after the ring came take the picture below.
        const int first = card()->pulseFrames();
        ASSERT_TRUE(QTest::qWaitFor([&] { return card()->pulseFrames() >= first + 2 && layer().hasPicture(); }, 10000));
        const QPoint toLayer = layer().mapFromGlobal(card()->mapToGlobal(QPoint()));
        const QRegion moving = (card()->ringArea() + card()->countdownArea() + card()->glassArea()).translated(toLayer);
        const QRegion pulsing = (card()->ringArea() + card()->countdownArea()).translated(toLayer);
        // The middle of the glass lies clear of the ring's glow.
        const QPoint middle = card()->glassRect().center().toPoint() + QPoint(0, -10);
        ASSERT_FALSE(card()->ringArea().contains(middle));
        {
            const test::PaintsBesides others(dock.panel(), &layer());
            PaintRecorder frames(&layer());
            for (int frame = 0; frame < 3; ++frame) {
                SCOPED_TRACE(frame);
                const int pulses = card()->pulseFrames();
                const int glowing = card()->ringGlow().framesAlone();
                harness.clock.advance(0.1);
                at += 0.1;
                ASSERT_TRUE(QTest::qWaitFor([&] { return card()->pulseFrames() > pulses; }, 10000));
                // The glow round the card breathed with it, on its own.
                EXPECT_GT(card()->ringGlow().framesAlone(), glowing);
            }
            ASSERT_FALSE(frames.regions().empty());
            bool ring = false;
            for (const QRegion& region : frames.regions()) {
                EXPECT_TRUE((region - (c.waterMoves ? moving : pulsing)).isEmpty()) << "a frame paints outside its parts";
                EXPECT_FALSE(region.contains(middle + toLayer)) << "a frame paints the middle of the glass";
                ring = ring || region.intersects(pulsing - card()->glassArea().translated(toLayer));
            }
            EXPECT_TRUE(ring) << "no frame repainted the ring";
            EXPECT_EQ(others.painted(), std::vector<std::string>{}) << "painted during the pulse";
        }
        // The card's outermost pixels, where the outline's smoothed clip meets the frame's
        // region, may come out up to three levels apart.
        expectTheWindowPaintedWholeAlikeInside(3);
    }
}

// Overdue the card's pulse and the drink callout's beacon step on the same beat: they come
// in the same wake-ups of the frame clock, not in one each.
TEST_F(HydrationGlassTest, OverdueThePulseAndTheBeaconShareTheirWakeUps)
{
    harness.clock.advance(2400 + 60);
    store().tick();
    ASSERT_TRUE(test::animationsAtRest());
    ASSERT_TRUE(card()->isPulsing());
    // The glass stands empty and still: nothing else of the card asks for frames.
    ASSERT_FALSE(card()->isGlassRunning());
    HydrationCallout* callout = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            callout = dock.hydrationCallout() ? dock.hydrationCallout()->findChild<HydrationCallout*>() : nullptr;
            return callout && callout->isAnimating() && callout->beaconFrames() >= 2;
        },
        10000));
    const int pulses = card()->pulseFrames();
    const int beacons = callout->beaconFrames();
    const qint64 wakeUps = FrameClock::wakeUps();
    ASSERT_TRUE(QTest::qWaitFor([&] { return card()->pulseFrames() >= pulses + 10; }, 30000));
    const int pulsed = card()->pulseFrames() - pulses;
    EXPECT_GE(callout->beaconFrames() - beacons, pulsed - 1) << "the beacon fell behind the pulse";
    EXPECT_LE(FrameClock::wakeUps() - wakeUps, pulsed + 1) << "the pulse and the beacon woke the program apart";
}

// The hydration card first in the column: the dock's rim is drawn over its outermost pixels.
class HydrationUnderTheRimTest : public HydrationGlassTest {
protected:
    HydrationUnderTheRimTest() : HydrationGlassTest(firstInTheColumn()) {}

    static AppState firstInTheColumn()
    {
        AppState s = state();
        std::vector<DockCard>& order = s.appearance.cardOrder;
        order.erase(std::find(order.begin(), order.end(), DockCard::hydration));
        order.insert(order.begin(), DockCard::hydration);
        return s;
    }
};

// While urgent the ring round the card is part of its layer, and the rim lies over the ring's
// outer pixels: a frame of the pulse is still the layer's own, the rim painted over it where its
// band crosses the frame, nothing below repainted, and the card it leaves is the card painted
// whole.
TEST_F(HydrationUnderTheRimTest, APulseFrameUnderTheRimIsTheLayersOwnAndTheWindowPaintedWhole)
{
    struct Case {
        const char* what;
        double seconds; // after the start, the drink due at 2400
    };
    const Case cases[] = {{"in the last 15 %", 2400 - 200}, {"overdue", 2400 + 60}};
    QWidget* rim = dock.rootView().dockView().rim();
    double at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness.clock.advance(c.seconds - at);
        at = c.seconds;
        store().tick();
        ASSERT_TRUE(test::animationsAtRest());
        ASSERT_GT(card()->urgency(), 0);
        ASSERT_TRUE(card()->isPulsing());
        const int first = card()->pulseFrames();
        ASSERT_TRUE(QTest::qWaitFor([&] { return card()->pulseFrames() >= first + 2 && layer().hasPicture(); }, 10000));
        const QRect part(layer().mapTo(rim->window(), QPoint()) - rim->mapTo(rim->window(), QPoint()), layer().size());
        ASSERT_TRUE(rim->mask().intersects(part)) << "the rim lies clear of the card";
        // The window painted whole until it paints alike: on this platform its smoothed edges
        // settle over a few paints (see HydrationGlassWindowTest).
        ASSERT_FALSE(test::paintedUntilAlike([&] { dock.panel().repaint(); }, [&] { return shown(); }).isNull());
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(frame);
            const int pulses = card()->pulseFrames();
            const int alone = layer().framesAlone();
            {
                const test::PaintsBesides others(dock.panel(), &layer(), {rim});
                harness.clock.advance(0.1);
                at += 0.1;
                ASSERT_TRUE(QTest::qWaitFor([&] { return card()->pulseFrames() > pulses; }, 10000));
                EXPECT_GT(layer().framesAlone(), alone) << "the pulse's frame was not the layer's own";
                EXPECT_EQ(others.painted(), std::vector<std::string>{}) << "painted during the pulse";
            }
            // The card's outermost pixels, where the outline's smoothed clip meets the frame's
            // region, may come out up to three levels apart.
            expectTheWindowPaintedWholeAlikeInside(3);
        }
    }
}

// The window moves to a screen of another pixel ratio at the same logical size: the picture
// below the glass is made anew at the new ratio, and the frames are still the window painted
// whole. The offscreen platform takes its screens from a configuration file given at start, so
// the test runs itself again in a process of its own on two screens. The second is twice as
// many pixels and Qt scales it by 2 (QT_SCREEN_SCALE_FACTORS): a ratio the configuration gives
// a screen itself, the offscreen backing store leaves out (it paints every window at 1).
TEST_F(HydrationGlassTest, ThePictureBelowIsMadeAgainOnAScreenOfAnotherPixelRatio)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QFile configuration(folder.filePath(QStringLiteral("screens.json")));
        ASSERT_TRUE(configuration.open(QIODevice::WriteOnly));
        configuration.write(R"({"screens": [
            {"name": "one", "x": 0, "y": 0, "width": 1920, "height": 1080},
            {"name": "two", "x": 1920, "y": 0, "width": 3840, "height": 2160}]})");
        configuration.close();
        QProcess child;
        test::endWithParent(child);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("offscreen:configfile=") + configuration.fileName());
        environment.insert(QStringLiteral("QT_SCREEN_SCALE_FACTORS"), QStringLiteral("one=1;two=2"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        const ::testing::TestInfo& self = *::testing::UnitTest::GetInstance()->current_test_info();
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(self.test_suite_name()),
                                                                 QLatin1String(self.name()))});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }
    QScreen* const first = screens.at(0);
    QScreen* const second = screens.at(1);
    ASSERT_EQ(first->devicePixelRatio(), 1);
    ASSERT_EQ(second->devicePixelRatio(), 2);
    ASSERT_EQ(second->geometry().size(), first->geometry().size());

    framesAlone();
    ASSERT_EQ(dock.panel().screen(), first);
    const QSize cardSize = card()->size();
    const int made = layer().picturesMade();
    QWidget& window = dock.panel();
    window.windowHandle()->setGeometry(
        QRect(window.geometry().topLeft() + QPoint(first->geometry().width() + 200, 0), window.size()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.screen() == second; }, kTryTimeoutMs));
    ASSERT_EQ(window.devicePixelRatio(), 2);
    framesAlone();
    EXPECT_EQ(card()->size(), cardSize) << "the same logical size";
    EXPECT_GT(layer().picturesMade(), made) << "a picture for the new ratio";

    const QImage settled = test::paintedUntilAlike([&] { window.repaint(); }, [&] { return shown(); });
    ASSERT_FALSE(settled.isNull());
    ASSERT_EQ(settled.devicePixelRatio(), 2);
    ASSERT_NO_FATAL_FAILURE(expectFramesShowTheWindowPaintedWhole());
}

} // namespace
} // namespace pellorin
