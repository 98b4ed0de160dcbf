#include "dock/CardPartLayer.h"
#include "dock/DockCardStack.h"
#include "dock/DockPanel.h"
#include "dock/DockRootView.h"
#include "dock/DockView.h"
#include "dock/FrameClock.h"
#include "features/clock/AnalogClockFace.h"
#include "features/clock/AnalogClockWidget.h"
#include "settings/SettingsWindowController.h"
#include "shell/DockWindowController.h"
#include "support/AnimationRest.h"
#include "support/ImageDifference.h"
#include "support/PaintRecorder.h"
#include "support/StoreFixtures.h"
#include "support/WindowEvents.h"

#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pellorin {
namespace {

using test::PaintRecorder;

// The dock with the analog clock between the digital clock and the notes, its second hand
// shown, the pointer away from it. The second hand's spring moves only as the test moves the
// animations' clock.
class SecondHandLayerTest : public ::testing::Test {
protected:
    SecondHandLayerTest()
        : harness(test::withCards({DockCard::clock, DockCard::analogClock, DockCard::notes})), settings(*harness.store),
          dock(*harness.store, settings)
    {
        AnimationClock::install();
        dock.setPointerSource([] { return QPointF(-500, -500); });
        dock.start();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dock.panel()));
    }

    AnalogClockWidget* card() const
    {
        return static_cast<AnalogClockWidget*>(dock.rootView().dockView().stack().cardView(DockCard::analogClock));
    }
    AnalogClockFace* face() const { return card()->face(); }
    CardPartLayer& layer() const { return card()->secondHandLayer(); }

    // A second of the store's clock; the hand's spring starts.
    void tick()
    {
        harness.clock.advance(1);
        harness.store->tick();
    }
    // Seconds go by, the spring moving on, until the layer paints frames on its own.
    void framesAlone()
    {
        const int before = layer().framesAlone();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                tick();
                still.advance(30);
                layer().frame();
                return layer().framesAlone() >= before + 2;
            },
            10000));
        ASSERT_TRUE(still.settle());
    }

    // The face's pixels as the window holds them (a frame paints nothing else).
    QImage shown() const { return test::shownOnScreen(*face()); }

    test::StoreHarness harness;
    SettingsWindowController settings;
    DockWindowController dock;
    test::StillAnimations still;
};

TEST_F(SecondHandLayerTest, AStepOfTheSecondHandPaintsItsLayerAloneAndLaysNothingOut)
{
    framesAlone();
    // Every other widget of the dock's window: the window, the column's layers, the stack, the
    // cards, the face itself, their outlines.
    const test::PaintsBesides others(dock.panel(), &layer());
    PaintRecorder frames(&layer());
    const test::WindowEvents layouts(&dock.panel(), {QEvent::Move, QEvent::Resize, QEvent::LayoutRequest});
    const int pictures = layer().picturesMade();
    const int alone = layer().framesAlone();

    // A second, its spring run through in small steps.
    const double before = face()->drawnSecondAngle();
    tick();
    for (int step = 0; step < 40; ++step) {
        still.advance(15);
        // The next frame asked for on the clock comes before the next step.
        const qint64 woke = FrameClock::wakeUps();
        if (FrameClock::framesAsked() > 0) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return FrameClock::wakeUps() > woke; }, kTryTimeoutMs));
        }
    }
    ASSERT_TRUE(still.settle());
    QTRY_COMPARE(face()->drawnSecondAngle(), before + 6);
    QCoreApplication::sendPostedEvents();

    EXPECT_GT(layer().framesAlone(), alone);
    // Painted past Qt on X; through the layer's own repaint elsewhere, around the hand only.
    for (const QRegion& region : frames.regions())
        EXPECT_LT(region.boundingRect().width() * region.boundingRect().height(), layer().width() * layer().height() / 2);
    EXPECT_EQ(others.painted(), std::vector<std::string>{}) << "painted for the hand";
    EXPECT_EQ(layouts.count(), 0) << "a step lays nothing out";
    EXPECT_EQ(layer().picturesMade(), pictures) << "steps make no new picture of what lies below";
}

TEST_F(SecondHandLayerTest, TheHandPaintedThroughFramesIsTheWindowPaintedWholeInEveryLook)
{
    for (const ThemeChoice look : {ThemeChoice::dark, ThemeChoice::light, ThemeChoice::flat, ThemeChoice::flatWhite,
                                   ThemeChoice::glass, ThemeChoice::flatGlass}) {
        SCOPED_TRACE(static_cast<int>(look));
        harness.store->setTheme(look);
        framesAlone();
        const QImage settled = test::paintedUntilAlike([&] { dock.panel().repaint(); }, [&] { return shown(); });
        ASSERT_FALSE(settled.isNull());
        // Part way through a second's spring, a few times over.
        tick();
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE(step);
            still.advance(40);
            const int alone = layer().framesAlone();
            layer().frame();
            ASSERT_EQ(layer().framesAlone(), alone + 1);
            const QImage throughFrames = shown();
            dock.panel().repaint();
            const QImage whole = shown();
            EXPECT_EQ(test::differingPixels(throughFrames, whole), 0) << "the window painted whole differs";
        }
        ASSERT_TRUE(still.settle());
    }
}

} // namespace
} // namespace pellorin
