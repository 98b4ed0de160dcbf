#include "dock/CardPartLayer.h"
#include "dock/DockCardStack.h"
#include "dock/DockPanel.h"
#include "dock/DockRootView.h"
#include "dock/DockView.h"
#include "features/focus/FocusTimerPill.h"
#include "features/focus/FocusWidget.h"
#include "flyout/MarqueeText.h"
#include "settings/SettingsWindowController.h"
#include "shell/DockWindowController.h"
#include "support/AnimationRest.h"
#include "support/ImageDifference.h"
#include "support/PaintRecorder.h"
#include "support/StoreFixtures.h"
#include "support/TaskStore.h"
#include "support/WindowEvents.h"

#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace pellorin {
namespace {

using test::PaintRecorder;

// The dock with the focus card between the clock and the notes, its task's title far wider
// than the card (it scrolls), the pointer away from it. The title's clock is the test's.
class FocusTitleLayerTest : public ::testing::Test {
protected:
    FocusTitleLayerTest() : FocusTitleLayerTest(state()) {}
    explicit FocusTitleLayerTest(AppState initial)
        : harness(std::move(initial)), settings(*harness.store), dock(*harness.store, settings)
    {
        AnimationClock::install();
        dock.setPointerSource([] { return QPointF(-500, -500); });
        dock.start();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dock.panel()));
    }

    static AppState state()
    {
        AppState s = test::withCards({DockCard::clock, DockCard::focus, DockCard::notes});
        FocusTask task = test::makeTask(QStringLiteral("Write the quarterly report for the board and send it round"),
                                        std::nullopt);
        s.focusTaskID = task.id;
        s.tasks = {task};
        s.hydrationTimer.dueDate = test::localDate(2026, 3, 1).addingSeconds(1e7);
        return s;
    }

    AppStore& store() { return *harness.store; }
    FocusWidget* card() const
    {
        return static_cast<FocusWidget*>(dock.rootView().dockView().stack().cardView(DockCard::focus));
    }
    MarqueeText* title() const { return card()->title(); }
    CardPartLayer& layer() const { return card()->titleLayer(); }

    // Puts the title on the test's clock, past its rest and sliding.
    void onTestClock()
    {
        title()->setClock([this] { return time; });
        time += 2;
        ASSERT_TRUE(title()->isScrolling());
    }
    // Moves the title's clock on by one device pixel of its travel.
    void stepOnePixel()
    {
        const MarqueeRun run = title()->run();
        time += run.passDuration / (run.travel * title()->devicePixelRatioF());
    }
    // Steps the title until its layer paints frames on its own.
    void framesAlone()
    {
        ASSERT_TRUE(test::animationsAtRest());
        const int before = layer().framesAlone();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                stepOnePixel();
                return layer().framesAlone() >= before + 2;
            },
            10000));
    }

    // The title's pixels as the window holds them (a frame paints nothing else).
    QImage shown() const { return test::shownOnScreen(*title()); }

    test::StoreHarness harness;
    SettingsWindowController settings;
    DockWindowController dock;
    double time = 1000;
};

TEST_F(FocusTitleLayerTest, AStepOfTheScrollPaintsTheTitleAloneAndLaysNothingOut)
{
    onTestClock();
    framesAlone();
    // Every other widget of the dock's window: the window, the column's layers, the stack, the
    // cards, the title itself, their outlines.
    const test::PaintsBesides others(dock.panel(), &layer());
    PaintRecorder frames(&layer());
    const test::WindowEvents layouts(&dock.panel(), {QEvent::Move, QEvent::Resize, QEvent::LayoutRequest});
    const int pictures = layer().picturesMade();

    for (int step = 0; step < 4; ++step) {
        const double offset = title()->offset();
        const int before = layer().framesAlone();
        stepOnePixel();
        ASSERT_TRUE(QTest::qWaitFor([&] { return layer().framesAlone() > before; }, 10000));
        EXPECT_NE(title()->offset(), offset);
    }
    // Painted past Qt on X; through the layer's own repaint elsewhere.
    if (layer().framesPut() == 0) {
        ASSERT_FALSE(frames.regions().empty());
    }
    for (const QRegion& region : frames.regions())
        EXPECT_EQ(region, QRegion(layer().rect()));
    EXPECT_EQ(layer().rect().size(), title()->size());
    EXPECT_EQ(others.painted(), std::vector<std::string>{}) << "painted during the scroll";
    EXPECT_EQ(layouts.count(), 0) << "a step lays nothing out";
    EXPECT_EQ(layer().picturesMade(), pictures) << "steps make no new picture of what lies below";
}

TEST_F(FocusTitleLayerTest, TheTitlePaintedThroughFramesIsTheWindowPaintedWholeInEveryLook)
{
    for (const ThemeChoice look : {ThemeChoice::dark, ThemeChoice::light, ThemeChoice::flat, ThemeChoice::flatWhite,
                                   ThemeChoice::glass, ThemeChoice::flatGlass}) {
        SCOPED_TRACE(static_cast<int>(look));
        store().setTheme(look);
        onTestClock();
        framesAlone();
        const QImage settled = test::paintedUntilAlike([&] { dock.panel().repaint(); }, [&] { return shown(); });
        ASSERT_FALSE(settled.isNull());
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE(step);
            time += 0.3;
            const int alone = layer().framesAlone();
            layer().frame();
            ASSERT_EQ(layer().framesAlone(), alone + 1);
            const QImage throughFrames = shown();
            dock.panel().repaint();
            const QImage whole = shown();
            dock.panel().repaint();
            // In the dark and light looks the window painted whole is not the same twice over
            // the title (a hundred-odd pixels a shade or a few apart, frames or none): there a
            // frame is held to that spread.
            const int tolerance = test::differingPixels(whole, shown()) == 0 ? 0 : 32;
            EXPECT_EQ(test::differingPixels(throughFrames, whole, tolerance), 0) << "the window painted whole differs";
        }
    }
}

// The same dock with the focus task's countdown running ten minutes from its end: its figures
// roll each second the store ticks. The title fits the card and stands still.
class FocusPillLayerTest : public FocusTitleLayerTest {
protected:
    FocusPillLayerTest() : FocusTitleLayerTest(runningState()) {}

    static AppState runningState()
    {
        AppState s = test::withCards({DockCard::clock, DockCard::focus, DockCard::notes});
        const FocusTask task = test::makeTask(QStringLiteral("Write"), 1500);
        s.focusTaskID = task.id;
        s.tasks = {task};
        s.focusTimer = FocusTimer{1500, FocusTimer::Phase::running(test::localDate(2026, 3, 1).addingSeconds(600))};
        s.hydrationTimer.dueDate = test::localDate(2026, 3, 1).addingSeconds(1e7);
        return s;
    }

    FocusTimerPill* pill() const { return card()->timerPill(); }
    CardPartLayer& pillLayer() const { return card()->pillLayer(); }
    void second()
    {
        harness.clock.advance(1);
        store().tick();
    }
    // Lets seconds' rolls run out until the window's figures are painted in frames alone.
    void framesAlone()
    {
        const int before = pillLayer().framesAlone();
        for (int round = 0; round < 20 && pillLayer().framesAlone() == before; ++round) {
            second();
            ASSERT_TRUE(test::animationsAtRest());
        }
        ASSERT_GT(pillLayer().framesAlone(), before);
    }
};

TEST_F(FocusPillLayerTest, ASecondsRollPaintsThePillsWindowAloneAndLaysNothingOut)
{
    ASSERT_FALSE(title()->isScrolling());
    framesAlone();
    const test::PaintsBesides others(dock.panel(), &pillLayer());
    const test::WindowEvents layouts(&dock.panel(), {QEvent::Move, QEvent::Resize, QEvent::LayoutRequest});
    const int pictures = pillLayer().picturesMade();
    const int before = pillLayer().framesAlone();
    const QString seconds = pill()->values().seconds;
    ASSERT_NE(seconds.back(), QLatin1Char('0')) << "one digit rolls";
    PaintRecorder frames(&pillLayer());

    second();
    EXPECT_TRUE(pill()->isMoving());
    EXPECT_EQ(pillLayer().framesAlone(), before) << "the figures painted again as they stood, at the roll's start";
    ASSERT_TRUE(test::animationsAtRest());
    EXPECT_NE(pill()->values().seconds, seconds);
    EXPECT_GT(pillLayer().framesAlone(), before + 2) << "the roll moves in steps, each a frame of its own";
    EXPECT_EQ(pillLayer().rect().size(), pill()->size());
    EXPECT_EQ(others.painted(), std::vector<std::string>{}) << "painted during the roll";
    EXPECT_EQ(layouts.count(), 0) << "a roll lays nothing out";
    EXPECT_EQ(pillLayer().picturesMade(), pictures) << "a roll makes no new picture of what lies below";
    // Every step, the first and the last included, repaints the rolling digit alone: the figures
    // at rest stand where the steps draw them (painted past Qt on X; through the layer's own
    // repaint elsewhere).
    if (pillLayer().framesPut() == 0) {
        const auto narrow = std::count_if(frames.regions().begin(), frames.regions().end(), [&](const QRegion& region) {
            return region.boundingRect().width() < pillLayer().width() / 2;
        });
        EXPECT_GT(narrow, 2);
        EXPECT_EQ(narrow, std::ssize(frames.regions())) << "a step repaints the whole window";
    }
}

TEST_F(FocusPillLayerTest, TheFiguresPaintedThroughFramesAreTheWindowPaintedWholeInEveryLook)
{
    const auto shownPill = [this] { return test::shownOnScreen(*pill()); };
    for (const ThemeChoice look : {ThemeChoice::dark, ThemeChoice::light, ThemeChoice::flat, ThemeChoice::flatWhite,
                                   ThemeChoice::glass, ThemeChoice::flatGlass}) {
        SCOPED_TRACE(static_cast<int>(look));
        store().setTheme(look);
        ASSERT_TRUE(test::animationsAtRest());
        framesAlone();
        const QImage settled = test::paintedUntilAlike([&] { dock.panel().repaint(); }, shownPill);
        ASSERT_FALSE(settled.isNull());
        // A minute's last second, where both figures roll, and a second where one digit does.
        // Through each roll and at its end.
        for (const double secondsLeft : {0.0, 33.0}) {
            SCOPED_TRACE(secondsLeft);
            harness.clock.advance(std::fmod(store().focusRemaining() - secondsLeft + 60, 60.0));
            store().tick();
            ASSERT_TRUE(test::animationsAtRest());
            const test::StillAnimations still;
            second();
            for (const int milliseconds : {100, 100, 1000}) {
                SCOPED_TRACE(milliseconds);
                const int alone = pillLayer().framesAlone();
                still.advance(milliseconds);
                ASSERT_TRUE(QTest::qWaitFor([&] { return pillLayer().framesAlone() > alone; }, 10000));
                const QImage throughFrames = shownPill();
                dock.panel().repaint();
                EXPECT_EQ(test::differingPixels(throughFrames, shownPill()), 0) << "the window painted whole differs";
            }
        }
    }
}

} // namespace
} // namespace pellorin
