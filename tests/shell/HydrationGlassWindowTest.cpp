// The hydration card's water on a real X server, without and with a compositor, in every look:
// at rest its frames are sent to the dock window at once, past Qt's flush, and each shows what
// the window painted whole shows at that moment, to the last shade.
//
// Runs in a child on an X server of its own with openbox (see support/PrivateDisplay.h).

#include "dock/AnimationClock.h"
#include "dock/DockCardStack.h"
#include "dock/DockPanel.h"
#include "dock/DockRootView.h"
#include "dock/DockView.h"
#include "dock/FrameClock.h"
#include "dock/CalloutPanel.h"
#include "dock/CardPartLayer.h"
#include "features/hydration/HydrationCallout.h"
#include "features/hydration/AlertRingGlow.h"
#include "features/hydration/HydrationWidget.h"
#include "platform/X11Window.h"
#include "settings/SettingsWindowController.h"
#include "shell/DockWindowController.h"
#include "support/AnimationRest.h"
#include "support/ImageDifference.h"
#include "support/PaintRecorder.h"
#include "support/PrivateDisplay.h"
#include "support/StoreFixtures.h"

#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <vector>

namespace pellorin {
namespace {

using test::missingProgram;
using test::registerChildTest;
using test::runInPrivateDisplay;
using test::startWindowManager;
using test::stopProcess;

constexpr auto kChildVariable = "PELLORIN_HYDRATION_GLASS_WINDOW_CHILD";

TEST(HydrationGlassWindow, FramesSentAtOnceShowWhatTheWindowPaintedWholeShowsInEveryLook)
{
    if (const QString missing = missingProgram(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    runInPrivateDisplay(kChildVariable, "HydrationGlassWindowChild");
}

class HydrationGlassWindowChild : public ::testing::Test {
public:
    void TestBody() override;

protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startWindowManager(windowManager)); }
    void TearDown() override
    {
        stopProcess(compositor);
        stopProcess(windowManager);
    }

    QProcess windowManager;
    QProcess compositor;
};

const bool childRegistered =
    registerChildTest<HydrationGlassWindowChild>(kChildVariable, "HydrationGlassWindowChild", __FILE__, __LINE__);

// The dock with the hydration card between the clock and the notes, its next drink far off (no
// alert ring).
AppState glassDock()
{
    AppState s = test::withCards({DockCard::clock, DockCard::hydration, DockCard::notes});
    s.hydration.intervalMinutes = 45;
    s.hydrationTimer.interval = 2700;
    s.hydrationTimer.dueDate = test::localDate(2026, 3, 1).addingSeconds(2400);
    return s;
}

void HydrationGlassWindowChild::TestBody()
{
    AnimationClock::install();
    test::StoreHarness harness(glassDock());
    SettingsWindowController settings(*harness.store);
    DockWindowController dock(*harness.store, settings);
    dock.setPointerSource([] { return QPointF(-500, -500); });
    dock.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock.panel()));
    const auto card = [&] {
        return static_cast<HydrationWidget*>(dock.rootView().dockView().stack().cardView(DockCard::hydration));
    };
    // The card's pixels as the X server holds them.
    const auto shown = [&] { return test::shownOnScreen(*card()); };
    // Each frame sent at once is what the window painted whole shows at that moment.
    const auto framesMatch = [&] {
        for (const ThemeChoice look : {ThemeChoice::dark, ThemeChoice::light, ThemeChoice::flat,
                                       ThemeChoice::flatWhite, ThemeChoice::glass, ThemeChoice::flatGlass}) {
            SCOPED_TRACE(static_cast<int>(look));
            harness.store->setTheme(look);
            ASSERT_TRUE(test::animationsAtRest());
            CardPartLayer& layer = card()->waterLayer();
            const int put = layer.framesPut();
            ASSERT_TRUE(QTest::qWaitFor([&] { return layer.framesPut() >= put + 2; }, 10000))
                << "no frame sent at once";
            // The window painted whole until it paints alike (see HydrationGlassTest).
            QImage settled = test::paintedUntilAlike([&] { dock.panel().repaint(); }, shown);
            ASSERT_FALSE(settled.isNull());
            for (int frame = 0; frame < 3; ++frame) {
                SCOPED_TRACE(frame);
                // The card's own frame, of the rows the water's surface passes through.
                harness.clock.advance(0.3);
                const int before = layer.framesPut();
                ASSERT_TRUE(QTest::qWaitFor([&] { return layer.framesPut() > before; }, 10000));
                const QImage framed = shown();
                ASSERT_NE(test::differingPixels(framed, settled), 0) << "the water moved on";
                dock.panel().repaint();
                settled = shown();
                EXPECT_EQ(test::differingPixels(framed, settled), 0) << "the window painted whole differs";
            }
        }
    };

    ASSERT_FALSE(X11Window::compositorPresent());
    {
        SCOPED_TRACE("without a compositor");
        framesMatch();
    }
    if (QStandardPaths::findExecutable(QStringLiteral("picom")).isEmpty()) {
        std::cout << "picom is not installed: the frames were checked without a compositor only\n";
        return;
    }
    compositor.start(QStringLiteral("picom"), {QStringLiteral("--config"), QStringLiteral("/dev/null"),
                                               QStringLiteral("--backend"), QStringLiteral("xrender")});
    // Generous: picom paints its first frame well after it takes its selection on a busy machine.
    ASSERT_TRUE(QTest::qWaitFor([] { return X11Window::compositorPresent(); }, 10000)) << "picom was not noticed";
    ASSERT_TRUE(test::compositorComposites(30000)) << "picom does not composite";
    {
        SCOPED_TRACE("with a compositor");
        framesMatch();
    }
}

constexpr auto kPulseChildVariable = "PELLORIN_HYDRATION_PULSE_WINDOW_CHILD";

// In the last 15 % and overdue the countdown and the alert ring round the card pulse. At the
// column's ends the dock's rim is drawn over the card's outermost pixels: a frame of the pulse
// is still put in the card's layer, with the rim painted over it there, and nothing else of the
// window is painted; what the server shows after it is what the window painted whole shows at
// that moment. The ring's glow shows round the card, just outside it, and its own frames put
// there show what the window painted whole shows. Overdue the drink callout's beacon steps with
// the pulse: its frames are put into the callout's window alike, and show what that window
// painted whole shows.
TEST(HydrationGlassWindow, PulseFramesUnderTheRimArePutAloneAndShowTheWindowPaintedWhole)
{
    if (const QString missing = missingProgram(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    runInPrivateDisplay(kPulseChildVariable, "HydrationPulseWindowChild");
}

class HydrationPulseWindowChild : public test::WindowManagedTest {
public:
    void TestBody() override;
};

const bool pulseChildRegistered = registerChildTest<HydrationPulseWindowChild>(
    kPulseChildVariable, "HydrationPulseWindowChild", __FILE__, __LINE__);

void HydrationPulseWindowChild::TestBody()
{
    AnimationClock::install();
    struct Case {
        const char* what;
        std::vector<DockCard> order;
        double seconds; // after the start, the drink due at 2400
    };
    const Case cases[] = {
        {"first, in the last 15 %", {DockCard::hydration, DockCard::clock, DockCard::notes}, 2400 - 200},
        {"first, overdue", {DockCard::hydration, DockCard::clock, DockCard::notes}, 2400 + 60},
        {"last, overdue", {DockCard::clock, DockCard::notes, DockCard::hydration}, 2400 + 60},
        {"alone, in the last 15 %", {DockCard::hydration}, 2400 - 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppState state = glassDock();
        state.appearance.hiddenCards.clear();
        for (const DockCard kind : allCases<DockCard>())
            if (std::find(c.order.begin(), c.order.end(), kind) == c.order.end())
                state.appearance.hiddenCards.insert(kind);
        // The case's cards first, in its order; the rest after them.
        std::vector<DockCard> order = c.order;
        for (const DockCard kind : state.appearance.cardOrder)
            if (std::find(c.order.begin(), c.order.end(), kind) == c.order.end())
                order.push_back(kind);
        state.appearance.cardOrder = order;
        test::StoreHarness harness(state);
        SettingsWindowController settings(*harness.store);
        DockWindowController dock(*harness.store, settings);
        dock.setPointerSource([] { return QPointF(-500, -500); });
        dock.start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock.panel()));
        ASSERT_TRUE(test::animationsAtRest());
        const DockView& view = dock.rootView().dockView();
        // Round the card before its ring shows.
        const QImage calm = test::shownOnScreen(view.stack());
        harness.clock.advance(c.seconds);
        harness.store->tick();
        ASSERT_TRUE(test::animationsAtRest());
        auto* card = static_cast<HydrationWidget*>(view.stack().cardView(DockCard::hydration));
        ASSERT_GT(card->urgency(), 0);
        ASSERT_TRUE(card->isPulsing());
        CardPartLayer& layer = card->waterLayer();
        // The first frames after the ring came take the picture below.
        const int first = card->pulseFrames();
        ASSERT_TRUE(QTest::qWaitFor([&] { return card->pulseFrames() >= first + 2 && layer.hasPicture(); }, 10000));
        // The rim is drawn over the card's part here.
        const QWidget* rim = view.rim();
        const QRect part(layer.mapTo(rim->window(), QPoint()) - rim->mapTo(rim->window(), QPoint()), layer.size());
        ASSERT_TRUE(rim->mask().intersects(part)) << "the rim lies clear of the card";
        // Overdue, the callout's beacon: its first frames take the pixels below it.
        HydrationCallout* callout = nullptr;
        if (c.seconds > 2400) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    callout =
                        dock.hydrationCallout() ? dock.hydrationCallout()->findChild<HydrationCallout*>() : nullptr;
                    return callout && callout->beaconFramesPut() >= 1;
                },
                10000))
                << "no beacon frame put";
        }

        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(frame);
            const int pulses = card->pulseFrames();
            const int put = layer.framesPut();
            const int beacons = callout ? callout->beaconFramesPut() : 0;
            {
                const test::PaintsBesides others(dock.panel(), &layer);
                harness.clock.advance(0.1);
                ASSERT_TRUE(QTest::qWaitFor([&] { return card->pulseFrames() > pulses; }, 10000));
                EXPECT_GT(layer.framesPut(), put) << "the pulse's frame was not put";
                EXPECT_EQ(others.painted(), std::vector<std::string>{}) << "painted during the pulse";
            }
            // The time stands still between the two: the window painted whole paints the same
            // moment of the pulse.
            const QImage framed = test::shownOnScreen(*card);
            const QImage stackFramed = test::shownOnScreen(view.stack());
            dock.panel().repaint();
            EXPECT_EQ(test::differingPixels(framed, test::shownOnScreen(*card)), 0)
                << "the window painted whole differs";
            // The ring glows round the card: red in a strip of three pixels just outside its
            // left edge, beside its middle, inside the column, as the window painted whole shows
            // it there and all round the card.
            const AlertRingGlow& glow = card->ringGlow();
            ASSERT_TRUE(glow.isVisible());
            EXPECT_GT(glow.framesPut(), 0) << "no frame of the glow was put";
            const QRect beside(card->geometry().left() - 3, card->geometry().center().y() - 5, 3, 10);
            const auto redness = [](QRgb pixel) { return qRed(pixel) - qGreen(pixel); };
            int redder = 0;
            for (int y = beside.top(); y <= beside.bottom(); ++y)
                for (int x = beside.left(); x <= beside.right(); ++x)
                    redder = std::max(redder, redness(stackFramed.pixel(x, y)) - redness(calm.pixel(x, y)));
            // The glow is soft (the blur spreads the thin stroke's red over 26 points) and
            // breathes: a few levels at its faintest.
            EXPECT_GE(redder, 2) << "no red just outside the card";
            const QImage stackWhole = test::shownOnScreen(view.stack());
            int differing = 0;
            for (const QRect& rect : glow.area())
                differing += test::differingPixels(stackFramed.copy(rect), stackWhole.copy(rect));
            EXPECT_EQ(differing, 0) << "the glow's frames differ from the window painted whole";
            if (!callout)
                continue;
            // The beacon steps on the animation clock's own time, which the test does not hold. A
            // frame draws the step of the moment it was aimed at, and the window painted whole
            // the step the last frame drew: the two are compared when no frame came between. A
            // frame put when the test could not look in time is passed over; every one compared
            // must match.
            const auto comparedFrame = [&](int after) -> std::optional<std::pair<QImage, qint64>> {
                for (int looked = 0; looked < 20; ++looked) {
                    if (!QTest::qWaitFor([&] { return callout->beaconFramesPut() > after; }, 10000))
                        return std::nullopt;
                    after = callout->beaconFramesPut();
                    const int frames = callout->beaconFrames();
                    const qint64 step = callout->beaconAimedAt() / HydrationCallout::kBeaconStepMs;
                    const QImage beacon = test::shownOnScreen(*callout);
                    callout->window()->repaint();
                    const QImage whole = test::shownOnScreen(*callout);
                    if (callout->beaconFrames() != frames)
                        continue;
                    EXPECT_EQ(test::differingPixels(beacon, whole), 0) << "the callout's window painted whole differs";
                    return std::pair(beacon, step);
                }
                return std::nullopt;
            };
            const auto earlier = comparedFrame(beacons);
            ASSERT_TRUE(earlier) << "no frame of the beacon was put while its step lasted";
            const auto next = comparedFrame(callout->beaconFramesPut());
            ASSERT_TRUE(next) << "no frame of the beacon was put while its step lasted";
            ASSERT_NE(next->second, earlier->second);
            EXPECT_NE(test::differingPixels(next->first, earlier->first), 0) << "the beacon did not move";
        }
    }
}

} // namespace
} // namespace pellorin
