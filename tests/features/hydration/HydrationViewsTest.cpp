#include "features/clock/ClockFixtures.h"
#include "features/hydration/DrinkButton.h"
#include "features/hydration/HydrationCallout.h"
#include "features/hydration/HydrationFlyout.h"
#include "features/hydration/HydrationHistoryPane.h"
#include "features/hydration/HydrationWidget.h"
#include "features/hydration/KeptShadow.h"
#include "dock/CardPartLayer.h"
#include "dock/AnimationClock.h"
#include "dock/CardEffect.h"
#include "dock/CardSurface.h"
#include "dock/FrameClock.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "support/AnimationRest.h"
#include "support/ImageDifference.h"
#include "support/PaintRecorder.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/MinutesStepper.h"

#include <QAbstractAnimation>
#include <QCursor>
#include <QEasingCurve>
#include <QPainterPath>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// The hydration views over a store whose clock stands at 14:00 on 20 May 2026 in Berlin.
struct HydrationWorld : ClockWorld {
    HydrationWorld() : ClockWorld("en_GB.UTF-8")
    {
        setLocal(2026, 5, 20, 14, 0, 0);
        // The pointer starts away from the card, wherever an earlier test left it: a card under
        // it is hovered, swells and is drawn whole.
        QCursor::setPos(-1000, -1000);
    }

    void dueIn(double seconds, double interval = 2700)
    {
        edit([&](AppState& s) {
            s.hydrationTimer = {interval, store.clock.now.addingSeconds(seconds)};
            s.hydration.intervalMinutes = static_cast<std::int64_t>(interval / 60);
        });
    }
    void drinksBack(std::initializer_list<std::pair<int, std::int64_t>> days)
    {
        edit([&](AppState& s) {
            for (const auto& [back, count] : days)
                s.drinks[dayKey(*dayKeyCalendar().addingDays(store.clock.now, -back))] = count;
        });
    }
    template <class View>
    View* show(View* view)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return view;
    }
    // Shows `card` with the pointer off it (a hovered card swells and is drawn whole); true once
    // every animation has come to rest.
    [[nodiscard]] bool showAtRest(QWidget* card)
    {
        show(card);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(card, &leave);
        return animationsAtRest();
    }
};

} // namespace

TEST(HydrationWidget, DerivedValuesFollowTheLevel)
{
    HydrationWorld world;
    HydrationWidget card(world.app(), [] {});
    world.dueIn(2700);
    EXPECT_EQ(card.countdownText(), QStringLiteral("45:00"));
    EXPECT_DOUBLE_EQ(card.level(), 1);
    EXPECT_DOUBLE_EQ(card.urgency(), 0);
    world.tick();
    EXPECT_EQ(card.countdownText(), QStringLiteral("44:59"));

    world.dueIn(0.15 * 2700);
    EXPECT_DOUBLE_EQ(card.urgency(), 0);
    world.dueIn(0.075 * 2700);
    EXPECT_NEAR(card.urgency(), 0.5, 1e-9);
    // Urgent: the glass warms and stirs with the urgency.
    const LiquidView liquid = card.liquid(card.time());
    EXPECT_NEAR(liquid.warmth, 0.5, 1e-9);
    EXPECT_NEAR(liquid.energy, 0.3, 1e-9);
    world.dueIn(-5);
    EXPECT_EQ(card.countdownText(), QStringLiteral("00:00"));
    EXPECT_DOUBLE_EQ(card.urgency(), 1);

    world.dueIn(180 * 60, 180 * 60);
    EXPECT_EQ(card.countdownText(), QStringLiteral("99:59"));
}

TEST(HydrationWidget, AFillStartedDuringAFillCarriesOn)
{
    HydrationWorld world;
    auto* card = world.show(new HydrationWidget(world.app(), [] {}));
    world.dueIn(270); // 10 % left
    world.app().logDrink();
    ASSERT_TRUE(card->motion().has_value());
    const LiquidMotion first = *card->motion();
    EXPECT_NEAR(first.startLevel, 0.1, 1e-9);
    EXPECT_DOUBLE_EQ(first.targetLevel, 1);
    EXPECT_DOUBLE_EQ(first.phaseOffset, 0);
    // The fill runs at 60 Hz.
    EXPECT_EQ(card->glassPace().dueMs, 1000 / 60);

    // A second drink half a second later starts from where the first one's water stands.
    world.store.clock.advance(0.5);
    const double t = card->time();
    world.app().logDrink();
    const LiquidMotion second = *card->motion();
    EXPECT_NEAR(second.startLevel, first.displayLevel(t, world.app().levelBeforeLastDrink()), 1e-9);
    EXPECT_NEAR(second.phaseOffset, first.extraPhase(t), 1e-9);
    EXPECT_DOUBLE_EQ(second.startTime, t);

    // The first tick more than 4.5 s after the rise ends the motion; the glass slows down to
    // its pace at rest, its next frame no sooner than 1/24 s.
    world.tick(second.fillDuration() + 4.6);
    EXPECT_FALSE(card->motion().has_value());
    EXPECT_EQ(card->glassPace().dueMs, 1000 / 24);
    const int frames = card->glassFrames();
    QTRY_VERIFY(card->glassFrames() > frames);
    EXPECT_GE(card->glassPace().dueMs, 1000 / 24);
    EXPECT_NE(card->glassPace(), (GlassPace{1000 / 60, 1000 / 60 + 1000 / 60 / 4}));
}

TEST(HydrationWidget, HoveringTheWaterShowsDrinkWhoseClickLogsADrinkAndOpensNothing)
{
    HydrationWorld world;
    world.dueIn(-60);
    int opened = 0;
    auto* card = world.show(new HydrationWidget(world.app(), [&] { ++opened; }));
    DrinkButton* button = card->drinkButton();
    EXPECT_FALSE(button->isShownOnWater());
    EXPECT_TRUE(button->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(card->isPulsing());

    // Over the countdown: no button.
    QTest::mouseMove(card, card->cardRect().topLeft().toPoint() + QPoint(card->width() / 2, 10));
    EXPECT_FALSE(button->isShownOnWater());
    // Over the water: the button shows and takes clicks.
    QTest::mouseMove(card, card->glassRect().topLeft().toPoint() + QPoint(4, 4));
    EXPECT_TRUE(card->isWaterHovered());
    EXPECT_TRUE(button->isShownOnWater());
    EXPECT_FALSE(button->testAttribute(Qt::WA_TransparentForMouseEvents));

    const QPoint centre = button->rect().center();
    QTest::mouseMove(button, centre);
    EXPECT_TRUE(button->isDrinkHovered());
    QTest::mouseClick(button, Qt::LeftButton, {}, centre);
    EXPECT_EQ(world.app().drinksToday(), 1);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(card->countdownText(), QStringLiteral("45:00"));
    EXPECT_FALSE(card->isPulsing());

    // A click on the countdown opens the flyout.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 10));
    EXPECT_EQ(opened, 1);

    // Hidden, the card runs no timer.
    card->hide();
    EXPECT_FALSE(card->isGlassRunning());
}

TEST(HydrationWidget, APreviewRunsNoTimerAndShowsNoButton)
{
    HydrationWorld world;
    world.dueIn(-60);
    ViewEnvironment::setWidgetPreview(&world.window, true);
    auto* card = world.show(new HydrationWidget(world.app(), [] {}));
    EXPECT_FALSE(card->isGlassRunning());
    EXPECT_FALSE(card->isPulsing());
    QTest::mouseMove(card, card->glassRect().center().toPoint());
    EXPECT_FALSE(card->drinkButton()->isShownOnWater());
}

TEST(HydrationFlyout, StepperHistoryButtonAndWidths)
{
    HydrationWorld world;
    world.dueIn(2700);
    world.edit([](AppState& s) { s.hydration.intervalMinutes = 47; });
    auto* flyout = world.show(new HydrationFlyout(world.app()));
    int relayouts = 0;
    QObject::connect(flyout, &HydrationFlyout::needsRelayout, [&] { ++relayouts; });
    EXPECT_EQ(flyout->header()->trailing(), QStringLiteral("0 today"));
    EXPECT_EQ(flyout->countdownText(), QStringLiteral("45:00"));
    EXPECT_DOUBLE_EQ(flyout->card()->bodyWidth(), 380);
    EXPECT_FALSE(flyout->history()->isVisibleTo(flyout));

    MinutesStepper* stepper = flyout->stepper();
    EXPECT_EQ(stepper->valueText(), QStringLiteral("47 min"));
    QTest::mouseClick(stepper->minusButton(), Qt::LeftButton, {}, stepper->minusButton()->rect().center());
    EXPECT_EQ(world.state().hydration.intervalMinutes, 42);
    EXPECT_EQ(stepper->value(), 42);
    QTest::mouseClick(stepper->plusButton(), Qt::LeftButton, {}, stepper->plusButton()->rect().center());
    QTest::mouseClick(stepper->plusButton(), Qt::LeftButton, {}, stepper->plusButton()->rect().center());
    EXPECT_EQ(world.state().hydration.intervalMinutes, 52);
    for (const auto& [minutes, minus, plus] :
         {std::tuple{5, false, true}, {9, false, true}, {10, true, true}, {175, true, true}, {176, true, false},
          {180, true, false}}) {
        world.app().setHydrationInterval(minutes);
        EXPECT_EQ(stepper->minusButton()->isEnabled(), minus) << minutes;
        EXPECT_EQ(stepper->plusButton()->isEnabled(), plus) << minutes;
    }

    FlyoutButton* drink = flyout->drinkButton();
    QTest::mouseClick(drink, Qt::LeftButton, {}, drink->rect().center());
    EXPECT_EQ(flyout->header()->trailing(), QStringLiteral("1 today"));

    FlyoutIconButton* history = flyout->historyButton();
    EXPECT_EQ(history->label(), QStringLiteral("Show history"));
    EXPECT_FALSE(history->isProminent());
    QTest::mouseClick(history, Qt::LeftButton, {}, history->rect().center());
    EXPECT_TRUE(world.state().appearance.hydrationHistoryOpen);
    EXPECT_DOUBLE_EQ(flyout->card()->bodyWidth(), 617);
    EXPECT_TRUE(flyout->history()->isVisibleTo(flyout));
    EXPECT_TRUE(history->isProminent());
    EXPECT_EQ(history->label(), QStringLiteral("Hide history"));
    EXPECT_EQ(relayouts, 1);
    for (const auto& [size, width] : {std::pair{FlyoutSize::compact, 524.5}, std::pair{FlyoutSize::wide, 709.5}}) {
        ViewEnvironment::setFlyoutSize(&world.window, size);
        EXPECT_DOUBLE_EQ(flyout->card()->bodyWidth(), width);
    }
    ViewEnvironment::setFlyoutSize(&world.window, FlyoutSize::regular);
    QTest::mouseClick(history, Qt::LeftButton, {}, history->rect().center());
    EXPECT_FALSE(world.state().appearance.hydrationHistoryOpen);
    EXPECT_DOUBLE_EQ(flyout->card()->bodyWidth(), 380);
}

TEST(HydrationHistoryPane, Figures)
{
    HydrationWorld world;
    HydrationHistoryPane pane(world.app());
    const QString today = QStringLiteral("Today");

    // No drinks.
    HydrationHistoryPane::Figures f = pane.figures();
    ASSERT_EQ(f.days.size(), 14u);
    EXPECT_EQ(f.peak, 1);
    EXPECT_EQ(f.hoverLabel, today);
    EXPECT_EQ(f.hoverCount, QStringLiteral("nothing yet"));
    EXPECT_EQ(f.streakValue, QStringLiteral("—"));
    EXPECT_TRUE(f.streakUnit.isEmpty());
    EXPECT_FALSE(f.streakAccented);
    EXPECT_EQ(f.averageValue, QStringLiteral("0.0"));
    EXPECT_EQ(f.bestValue, QStringLiteral("—"));
    EXPECT_TRUE(f.bestUnit.isEmpty());

    // One today.
    world.drinksBack({{0, 1}});
    f = pane.figures();
    EXPECT_EQ(f.hoverCount, QStringLiteral("1 drink"));
    EXPECT_EQ(f.streakValue, QStringLiteral("1"));
    EXPECT_EQ(f.streakUnit, QStringLiteral("day"));
    EXPECT_TRUE(f.streakAccented);
    EXPECT_EQ(f.averageValue, QStringLiteral("0.1"));
    EXPECT_EQ(f.bestValue, QStringLiteral("1"));
    EXPECT_EQ(f.bestUnit, QStringLiteral("Wed, 20 May"));
    EXPECT_EQ(pane.barHelpText(13), QStringLiteral("1 drink today"));
    EXPECT_EQ(pane.barHelpText(12), QStringLiteral("Nothing logged on Tue, 19 May"));

    // A tie: the later day is the best.
    world.drinksBack({{0, 0}, {5, 4}, {2, 4}});
    f = pane.figures();
    EXPECT_EQ(f.bestValue, QStringLiteral("4"));
    EXPECT_EQ(f.bestUnit, QStringLiteral("Mon, 18 May"));
    EXPECT_EQ(f.peak, 4);

    // 31 drinks in fourteen days read 2.2; a day before the fourteen does not count.
    world.edit([](AppState& s) { s.drinks.clear(); });
    world.drinksBack({{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}, {8, 3}, {13, 4}, {14, 9}});
    f = pane.figures();
    EXPECT_EQ(f.averageValue, QStringLiteral("2.2"));
    EXPECT_EQ(f.streakValue, QStringLiteral("9"));
    EXPECT_EQ(f.streakUnit, QStringLiteral("days"));
}

TEST(HydrationHistoryPane, BarsSpringHoverFadesAndFiguresRoll)
{
    // The motion is checked at the times the test steps to, however late it runs.
    const StillAnimations still;
    HydrationWorld world;
    world.drinksBack({{1, 4}});
    auto* pane = world.show(new HydrationHistoryPane(world.app()));
    // Shown figures stand at once when the pane is made.
    EXPECT_DOUBLE_EQ(pane->barShare(12), 1);
    EXPECT_DOUBLE_EQ(pane->barShare(13), 0);
    EXPECT_EQ(pane->statValueShown(2), QStringLiteral("4"));

    // A new best day: yesterday's bar shrinks and today's grows, each over its spring.
    world.drinksBack({{0, 8}});
    EXPECT_EQ(pane->statValueShown(2), QStringLiteral("8"));
    still.advance(60);
    EXPECT_GT(pane->barShare(13), 0);
    EXPECT_LT(pane->barShare(13), 1);
    EXPECT_GT(pane->barShare(12), 0.5);
    EXPECT_LT(pane->barShare(12), 1);
    ASSERT_TRUE(still.settle());
    EXPECT_DOUBLE_EQ(pane->barShare(13), 1);
    EXPECT_DOUBLE_EQ(pane->barShare(12), 0.5);

    // Hovering a bar grows it and fades the line over to its day; leaving lets go.
    const QRectF bar = pane->barRect(12);
    QTest::mouseMove(pane, bar.center().toPoint());
    ASSERT_EQ(pane->hoveredBar(), 12);
    EXPECT_EQ(pane->hoverCountShown(), QStringLiteral("4 drinks"));
    still.advance(60);
    EXPECT_GT(pane->barHover(12), 0);
    EXPECT_LT(pane->barHover(12), 1);
    EXPECT_GT(pane->hoverLineFade(), 0);
    EXPECT_LT(pane->hoverLineFade(), 1);
    ASSERT_TRUE(still.settle());
    EXPECT_DOUBLE_EQ(pane->barHover(12), 1);
    EXPECT_DOUBLE_EQ(pane->hoverLineFade(), 1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(pane, &leave);
    still.advance(60);
    EXPECT_GT(pane->barHover(12), 0);
    EXPECT_LT(pane->barHover(12), 1);
    ASSERT_TRUE(still.settle());
    EXPECT_DOUBLE_EQ(pane->barHover(12), 0);
    EXPECT_EQ(pane->hoverCountShown(), QStringLiteral("8 drinks"));

    // Closed while a bar is hovered (no leave comes), the pane opens again with none.
    QTest::mouseMove(pane, pane->barRect(11).center().toPoint());
    ASSERT_EQ(pane->hoveredBar(), 11);
    pane->hide();
    pane->show();
    EXPECT_EQ(pane->hoveredBar(), std::nullopt);
    EXPECT_DOUBLE_EQ(pane->barHover(11), 0);
    EXPECT_EQ(pane->hoverCountShown(), QStringLiteral("8 drinks"));
}

TEST(HydrationCallout, SizeFollowsTheEdgeAndTheScale)
{
    HydrationWorld world;
    QWidget host;
    ViewEnvironment::setDockScale(&host, 0.5);
    HydrationCallout left(DockEdge::left, &host);
    HydrationCallout top(DockEdge::top, &host);
    EXPECT_EQ(left.sizeHint().height(), static_cast<int>(std::ceil(116.599 * 0.5)));
    EXPECT_EQ(top.sizeHint().height(), static_cast<int>(std::ceil(157.309 * 0.5)));
    EXPECT_EQ(left.text(), QStringLiteral("Drink water"));
    EXPECT_TRUE(left.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(left.accessibleName(), QStringLiteral("Time to drink water"));
    const int half = left.sizeHint().width();
    ViewEnvironment::setDockScale(&host, 1);
    // The words are hinted at each size, so their width is only near twice as wide.
    EXPECT_NEAR(left.sizeHint().width(), 2 * half, 0.04 * 2 * half);
}

TEST(HydrationCallout, ABeaconFrameRepaintsTheBeaconAloneOverTheKeptShadowAndBubble)
{
    HydrationWorld world;
    QWidget host;
    ViewEnvironment::setDockScale(&host, 0.5);
    auto* callout = new HydrationCallout(DockEdge::left, &host);
    constexpr int margin = 64;
    callout->move(margin, margin);
    callout->resize(callout->sizeHint());
    host.resize(callout->size() + QSize(2 * margin, 2 * margin));
    PaintRecorder paints(callout);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ASSERT_TRUE(callout->isAnimating());
    QTRY_VERIFY(callout->beaconFrames() >= 1);
    paints.flush();
    const QImage before = host.grab().toImage();
    paints.clear();
    const int made = callout->shadow()->shadowsMade();
    ASSERT_GE(made, 1);

    // The beacon's frames repaint its square alone; the shadow and the bubble
    // stay as they were.
    const int frames = callout->beaconFrames();
    QTRY_VERIFY(callout->beaconFrames() >= frames + 3);
    paints.flush();
    ASSERT_FALSE(paints.regions().empty());
    for (const QRegion& region : paints.regions())
        EXPECT_TRUE((region - callout->beaconArea()).isEmpty())
            << region.boundingRect().x() << "," << region.boundingRect().y() << " " << region.boundingRect().width()
            << "x" << region.boundingRect().height();
    EXPECT_EQ(callout->shadow()->shadowsMade(), made);
    const QImage after = host.grab().toImage();
    const QRect beacon = callout->beaconArea().translated(callout->pos());
    ASSERT_EQ(before.size(), after.size());
    const double ratio = before.devicePixelRatio();
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (!beacon.contains(QPointF(x / ratio, y / ratio).toPoint())) {
                ASSERT_EQ(before.pixel(x, y), after.pixel(x, y)) << "at " << x << "," << y;
            }
        }
    }

    // The shadow falls below the bubble, past its edge, and fades out well inside
    // the margin.
    const QPoint below(callout->geometry().center().x(), callout->geometry().bottom() + 4);
    const QColor clear = before.pixelColor(QPointF(2, 2).toPoint() * ratio);
    EXPECT_LT(before.pixelColor(below * ratio).lightness(), clear.lightness() - 10);
    EXPECT_EQ(before.pixelColor(QPoint(below.x(), host.height() - 2) * ratio), clear);

    // A new scale makes the shadow again, and the frames after it keep that one.
    ViewEnvironment::setDockScale(&host, 0.75);
    callout->resize(callout->sizeHint());
    QTRY_VERIFY(callout->shadow()->shadowsMade() > made);
    paints.flush();
    const int remade = callout->shadow()->shadowsMade();
    const int now = callout->beaconFrames();
    QTRY_VERIFY(callout->beaconFrames() >= now + 2);
    EXPECT_EQ(callout->shadow()->shadowsMade(), remade);
}

// Overdue the ring breathes on the sine of its 0.8 s period, drawn at the moments of its
// schedule, 50 ms apart from the due moment: over one breath the picture at each moment shows
// the glow at urgency × (0.2 + 0.5 × pulse) (on the card's corner, where nothing else is
// drawn, its alpha is that times the glow's own) and the stroke at urgency × (0.25 + 0.6 ×
// pulse) over the glow and the card below.
TEST(HydrationWidget, OverdueTheRingBreathesOnTheSineAtEachMomentOfItsSchedule)
{
    HydrationWorld world;
    QWidget host;
    ViewEnvironment::setDockScale(&host, 1);
    // Never shown, the card runs no frames of its own: each picture of it takes the pulse at the
    // store's clock.
    auto* card = new HydrationWidget(world.app(), {}, &host);
    card->resize(card->sizeHint());
    world.dueIn(2000);
    ASSERT_EQ(card->urgency(), 0);
    const QImage calm = card->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    world.dueIn(-600);
    ASSERT_EQ(card->urgency(), 1);
    const Date due = world.app().state().hydrationTimer.dueDate;

    constexpr int kMoments = 16; // one breath
    constexpr double kStep = 0.05;
    constexpr double kPeriod = 0.8;
    std::vector<QImage> pictures;
    std::vector<double> pulses;
    for (int k = 0; k <= kMoments; ++k) {
        world.store.clock.now = due.addingSeconds(600 + k * kStep);
        pictures.push_back(card->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
        pulses.push_back((std::sin(2 * std::numbers::pi * (600 + k * kStep) / kPeriod) + 1) / 2);
    }
    const auto fullest = static_cast<std::size_t>(std::max_element(pulses.begin(), pulses.end()) - pulses.begin());
    const auto faintest = static_cast<std::size_t>(std::min_element(pulses.begin(), pulses.end()) - pulses.begin());
    ASSERT_NEAR(pulses[fullest], 1, 1e-9);
    ASSERT_NEAR(pulses[faintest], 0, 1e-9);

    // The glow on the top left corner, outside the card's outline by a pixel and more: the
    // pixel it shows most on.
    const QPainterPath outline = CardSurface::shape(card->cardRect(), 1);
    QPoint corner(-1, -1);
    int most = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            if (outline.intersects(QRectF(x - 1, y - 1, 3, 3)))
                continue;
            const int alpha = qAlpha(pictures[fullest].pixel(x, y));
            if (alpha > most) {
                most = alpha;
                corner = {x, y};
            }
        }
    }
    ASSERT_GE(most, 10) << "no glow on the card's corner";
    const double glow = most / 255.0 / 0.7;
    // The stroke, at the middle of the left edge, a pixel in: it covers the pixel whole.
    const QPoint edge(1, static_cast<int>(card->cardRect().center().y()));
    const double below = 255 - qRed(calm.pixel(edge));
    ASSERT_GT(below, 100);
    // Its red falls short of the alert red by what shows through the stroke and the glow.
    const auto through = [&](std::size_t k) { return (255 - qRed(pictures[k].pixel(edge))) / below; };
    // The glow's share there, from the faintest picture: (1 - 0.25) × (1 - 0.2 × glow).
    const double glowAtEdge = (1 - through(faintest) / 0.75) / 0.2;
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        SCOPED_TRACE(k);
        const double pulse = pulses[k];
        EXPECT_NEAR(qAlpha(pictures[k].pixel(corner)), 255 * glow * (0.2 + 0.5 * pulse), 1.0) << "the glow";
        EXPECT_NEAR(through(k), (1 - (0.25 + 0.6 * pulse)) * (1 - glowAtEdge * (0.2 + 0.5 * pulse)), 2.5 / below)
            << "the stroke";
    }
}

// The beacon at each step of the animation clock over one period: the disc grows from 0.6 to
// 1.9 of its 40 points on an ease-out over 1.4 s and fades from 0.45 × 0.9 to nothing on the
// same curve, a step every 50 ms: a frame served after the clock moved on by a step shows the
// disc the curves give for that moment, however late in real time the frame comes (every other
// step here waits more than a step before its frame may run, as a loaded machine makes it wait).
TEST(HydrationCallout, TheBeaconsDiscGrowsAndFadesOnItsCurveAtEachStep)
{
    HydrationWorld world;
    QWidget host;
    ViewEnvironment::setDockScale(&host, 1);
    auto* callout = new HydrationCallout(DockEdge::left, &host);
    callout->resize(callout->sizeHint());
    host.resize(callout->size());
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QTRY_VERIFY(callout->beaconFrames() >= 1);

    const int stepMs = HydrationCallout::kBeaconStepMs;
    ASSERT_EQ(stepMs, 50);
    const int steps = HydrationCallout::beaconSteps();
    ASSERT_EQ(steps, 28);
    AnimationClock::setStandingStill(true);
    // On a whole step of the clock, where a frame's give either way cannot reach the next.
    AnimationClock::advance(static_cast<int>((stepMs - AnimationClock::now() % stepMs) % stepMs));
    const qint64 first = AnimationClock::now() / stepMs;
    const QEasingCurve easeOut = cubicBezierCurve(QPointF(0, 0), QPointF(0.58, 1));

    // Along the row through the disc's middle, from the left of its square (clear of the disc at
    // its largest) to a pixel inside it at its smallest and clear of the mark.
    const QRect square = callout->beaconArea();
    const int row = square.center().y();
    const int inside = square.center().x() - 9;
    struct Shown {
        double left;    // where the disc's left edge stands
        double opacity; // the disc's
    };
    std::vector<Shown> shown;
    std::vector<double> expectedRadius;
    std::vector<double> expectedOpacity;
    for (int k = 0; k <= steps; ++k) {
        const int frames = callout->beaconFrames();
        QTRY_VERIFY(callout->beaconFrames() > frames);
        const QImage picture = callout->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const double clear = qRed(picture.pixel(square.left(), row));
        const double disc = qRed(picture.pixel(inside, row)) - clear;
        double covered = 0;
        for (int x = square.left(); x < inside; ++x)
            covered += (qRed(picture.pixel(x, row)) - clear) / std::max(disc, 1.0);
        shown.push_back({inside - covered, disc / (255 - clear)});
        const double grow = easeOut.valueForProgress(double((first + k) % steps) / steps);
        expectedRadius.push_back(20 * (0.6 + 1.3 * grow));
        expectedOpacity.push_back(0.45 * 0.9 * (1 - grow));
        AnimationClock::advance(stepMs);
        if (k % 2 == 0)
            QThread::msleep(2 * stepMs);
    }
    AnimationClock::setStandingStill(false);
    // The disc's edge moves as its radius grows, where it shows enough to be measured.
    std::size_t start = 0;
    while (start < shown.size() && expectedOpacity[start] < 0.12)
        ++start;
    ASSERT_LT(start, shown.size());
    for (std::size_t k = 0; k < shown.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(shown[k].opacity, expectedOpacity[k], 0.02) << "the disc's opacity";
        if (expectedOpacity[k] < 0.12 || expectedOpacity[start] < 0.12)
            continue;
        EXPECT_NEAR(shown[start].left - shown[k].left, expectedRadius[k] - expectedRadius[start], 0.4)
            << "the disc's radius";
    }
}

TEST(HydrationCallout, AfterANewScaleOrLookTheWordsStandAsInACalloutMadeForIt)
{
    HydrationWorld world;
    // Previews hold the beacon at rest, so that two pictures differ only by what was drawn.
    QWidget host;
    ViewEnvironment::setWidgetPreview(&host, true);
    ViewEnvironment::setDockScale(&host, 0.5);
    auto* callout = new HydrationCallout(DockEdge::left, &host);
    const auto picture = [](HydrationCallout& view) {
        view.resize(view.sizeHint());
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image);
        return image;
    };
    picture(*callout);
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Change> changes{
        {"a larger scale", [&] { ViewEnvironment::setDockScale(&host, 0.75); }},
        {"a light look", [&] { ViewEnvironment::setDockTheme(&host, DockTheme::light); }},
        {"a smaller scale", [&] { ViewEnvironment::setDockScale(&host, 0.4); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        QWidget fresh;
        ViewEnvironment::setWidgetPreview(&fresh, true);
        ViewEnvironment::setDockScale(&fresh, ViewEnvironment::of(callout).dockScale);
        ViewEnvironment::setDockTheme(&fresh, ViewEnvironment::of(callout).dockTheme);
        HydrationCallout built(DockEdge::left, &fresh);
        const QImage now = picture(*callout);
        ASSERT_EQ(now.size(), picture(built).size());
        EXPECT_EQ(test::differingPixels(now, picture(built)), 0);
    }
}

namespace {

// `area` of the card in the coordinates of its water layer.
QRect inLayer(const HydrationWidget& card, const QRect& area)
{
    return area.translated(card.waterLayer().mapFromGlobal(card.mapToGlobal(QPoint())));
}

} // namespace

TEST(HydrationWidget, ATickRepaintsTheCountdownsRowAndTheGlassInTheirLayerAndNothingOfTheCard)
{
    HydrationWorld world;
    world.dueIn(2700);
    auto* card = new HydrationWidget(world.app(), [] {});
    PaintRecorder paints(card);
    PaintRecorder layerPaints(&card->waterLayer());
    world.show(card);
    // Activating the window repaints it whole.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&world.window));
    QTRY_VERIFY(!paints.regions().empty());
    // The pointer off the card: a hovered card swells, and a swollen card is drawn whole.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(card, &leave);
    paints.flush();
    ASSERT_TRUE(animationsAtRest());
    ASSERT_FALSE(card->cardEffect()->isEnabled());
    paints.flush();
    paints.clear();
    layerPaints.clear();

    world.tick();
    EXPECT_EQ(card->countdownText(), QStringLiteral("44:59"));
    // The figure rolls in and the water moves on, both at the glass's frames in their layer.
    QTRY_VERIFY(layerPaints.painted().intersects(inLayer(*card, card->countdownArea())));
    QTRY_VERIFY(layerPaints.painted().intersects(inLayer(*card, card->glassArea())));
    ASSERT_TRUE(animationsAtRest());
    paints.flush();
    EXPECT_TRUE(paints.painted().isEmpty()) << "the card repainted " << paints.painted().boundingRect().y();
    const QRegion allowed = QRegion(inLayer(*card, card->countdownArea())) + inLayer(*card, card->glassArea());
    for (const QRegion& region : layerPaints.regions())
        EXPECT_TRUE((region - allowed).isEmpty()) << region.boundingRect().x() << "," << region.boundingRect().y() << " "
                                                 << region.boundingRect().width() << "x"
                                                 << region.boundingRect().height();
}

TEST(HydrationWidget, TheCountdownRollsOnTheGlasssFramesAndEndsOnEachNewSecond)
{
    HydrationWorld world;
    world.dueIn(2700);
    auto* card = new HydrationWidget(world.app(), [] {});
    PaintRecorder paints(&card->waterLayer());
    ASSERT_TRUE(world.showAtRest(card));
    const StillAnimations still;
    const QRect row = card->countdownArea();
    // The window's pixels of the countdown's row.
    const auto shown = [&] {
        const QRect at(card->mapTo(&world.window, row.topLeft()), row.size());
        return world.window.screen()->grabWindow(world.window.winId(), at.x(), at.y(), at.width(), at.height()).toImage();
    };
    for (const QString& text : {QStringLiteral("44:59"), QStringLiteral("44:58"), QStringLiteral("44:57")}) {
        SCOPED_TRACE(text.toStdString());
        world.tick();
        ASSERT_EQ(card->countdownText(), text);
        // It rolls without Qt's animation timer, which would wake the program 60 times a second
        // beside the glass's frames.
        for (const QAbstractAnimation* animation : card->findChildren<QAbstractAnimation*>())
            EXPECT_NE(animation->state(), QAbstractAnimation::Running);
        // Its figures move on as the time goes on, at the glass's frames.
        paints.flush();
        paints.clear();
        still.advance(120);
        const int before = card->glassFrames();
        QTRY_VERIFY(card->glassFrames() > before && paints.painted().intersects(inLayer(*card, row)));
        EXPECT_TRUE(AnimationClock::running()) << "still rolling";
        // Its time run, the next frame ends it on the new second, as a whole repaint shows it.
        still.advance(1000);
        QTRY_VERIFY(!AnimationClock::running());
        paints.flush();
        const QImage framed = shown();
        world.window.repaint();
        EXPECT_EQ(framed, shown());
    }
    // Hidden while its figures roll, the card ends the roll at once and runs nothing on.
    world.tick();
    ASSERT_TRUE(AnimationClock::running());
    card->hide();
    EXPECT_FALSE(AnimationClock::running());
    EXPECT_FALSE(card->isGlassRunning());
}

// The countdown's figures roll at their own pace, a step at each device pixel of their travel,
// while the water at rest runs at under 24 frames a second: after each step the clock is asked
// for the next by the moment the figures reach their next pixel, not only by the water's next
// frame, which comes later.
TEST(HydrationWidget, TheCountdownRollsAtEachPixelOfItsTravelWhileTheWaterRunsSlower)
{
    HydrationWorld world;
    world.dueIn(2700);
    // The default dock's scale.
    ViewEnvironment::setDockScale(&world.window, 0.375);
    auto* card = new HydrationWidget(world.app(), [] {});
    PaintRecorder paints(&card->waterLayer());
    ASSERT_TRUE(world.showAtRest(card));
    const int frames = card->glassFrames();
    QTRY_VERIFY(card->glassFrames() > frames + 1);
    ASSERT_GT(card->glassPace().dueMs, 1000 / 24) << "the water runs below 24 frames a second";

    // The moments (ms into the roll) the figures have gone a device pixel of their travel (half
    // the countdown's size) past where they were last drawn, on the countdown's spring, drawn at
    // each of those moments; the roll ends when the spring settles.
    const double travel = 0.5 * 35 * ViewEnvironment::of(card).dockScale * card->devicePixelRatioF();
    std::vector<int> moments;
    double drawn = 0;
    for (int ms = 1; ms < springDurationMs(0.42, 0.82); ++ms) {
        if (const double now = springPosition(0.42, 0.82, ms / 1000.0) * travel; std::abs(now - drawn) >= 1) {
            moments.push_back(ms);
            drawn = now;
        }
    }
    ASSERT_GE(moments.size(), 4U);

    const StillAnimations still;
    const QRect row = card->countdownArea();
    world.tick();
    int at = 0;
    for (std::size_t k = 0; k < moments.size(); ++k) {
        SCOPED_TRACE(moments[k]);
        paints.flush();
        paints.clear();
        still.advance(moments[k] - at);
        at = moments[k];
        QTRY_VERIFY(paints.painted().intersects(inLayer(*card, row)));
        // The next step is asked for by the moment of the next pixel (at least 1/60 s on).
        const int next = k + 1 < moments.size() ? moments[k + 1] : springDurationMs(0.42, 0.82);
        const qint64 nextDue = FrameClock::nextDueMs();
        ASSERT_GE(nextDue, 0);
        EXPECT_LE(nextDue - FrameClock::now(), std::max(1000 / 60 + 1, next - at + 2));
    }
    ASSERT_TRUE(still.settle());
}

// The card keeps where its countdown stands: through a new size, scale and face it stands and
// paints where a card built for them puts it.
TEST(HydrationWidget, TheCountdownStandsWhereACardBuiltForItsSizeScaleAndFacePutsIt)
{
    HydrationWorld world;
    world.dueIn(2700);
    QWidget host;
    auto* card = new HydrationWidget(world.app(), [] {}, &host);
    card->resize(card->sizeHint());
    const auto picture = [](HydrationWidget& view) {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image);
        return image;
    };
    ASSERT_FALSE(card->countdownArea().isEmpty());
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Change> changes{
        {"a wider card", [&] { card->resize(card->sizeHint() + QSize(24, 0)); }},
        {"another scale", [&] { ViewEnvironment::setDockScale(&host, 0.5); }},
        {"another face", [&] { ViewEnvironment::setDockFont(&host, DockFont::system); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        QWidget fresh;
        ViewEnvironment::setDockScale(&fresh, ViewEnvironment::of(card).dockScale);
        ViewEnvironment::setDockFont(&fresh, ViewEnvironment::of(card).dockFont);
        HydrationWidget built(world.app(), [] {}, &fresh);
        built.resize(card->size());
        ASSERT_EQ(built.countdownText(), card->countdownText());
        EXPECT_EQ(card->countdownArea(), built.countdownArea());
        EXPECT_EQ(test::differingPixels(picture(*card), picture(built)), 0);
    }
}
