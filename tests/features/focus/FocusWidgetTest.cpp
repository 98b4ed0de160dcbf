/*
 * Drives the focus card as a user and the store would and checks what it shows, repaints and
 * reports. A harness keeps a store with a hand-moved clock, a window and the card; tests set the
 * timer, advance the clock and tick the store, or send mouse events, and then read the card's
 * parts or the store's state. Tests that count repaints first let the animations of the setup end
 * and then clear the record, because those steps would otherwise be counted as well.
 */
#include "features/focus/FocusWidget.h"

#include "dock/CardInteraction.h"
#include "dock/CardPartLayer.h"
#include "dock/ViewEnvironment.h"
#include "features/focus/BoltBadge.h"
#include "features/focus/FocusTimerPill.h"
#include "flyout/MarqueeText.h"
#include "support/AnimationRest.h"
#include "support/PaintRecorder.h"
#include "support/TaskStore.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace pellorin;
using namespace pellorin::test;

namespace {

using Phase = FocusTimer::Phase;

// The focus card over a store of its own, in a window with room around the card.
struct CardHarness {
    // The card sits 20 pixels in from the window's top left and the window is 40 larger each way,
    // so a 20-pixel border on every side lies outside the card. The scale is set before the card
    // is made and its size hint read.
    explicit CardHarness(std::vector<FocusTask> list) : tasks(std::move(list))
    {
        ViewEnvironment::setDockScale(&window, 0.5);
        card = new FocusWidget(*tasks.store, [this] { ++opened; }, &window);
        card->setGeometry(QRect(QPoint(20, 20), card->sizeHint()));
        window.resize(card->width() + 40, card->height() + 40);
        window.show();
    }
    ~CardHarness()
    {
        // The card goes first, while the window and the store it refers to still exist. A deleted
        // child leaves its parent, so the window does not delete it again.
        delete card;
    }

    void setTimer(FocusTimer timer)
    {
        tasks.edit([&](AppState& state) { state.focusTimer = timer; });
    }
    Date now() const { return tasks.clock.now; }
    // Runs the countdown of a 25-minute focus with `left` seconds to go.
    void runTimer(double left) { setTimer({1500, Phase::running(now().addingSeconds(left))}); }
    // `count` seconds pass on the store's clock, and its tick comes.
    void secondsPass(double count)
    {
        // The clock moves before the tick, so the tick finds the new time; the other way round it
        // would come with the old one.
        tasks.clock.advance(count);
        tasks.store->tick();
    }
    // A point on the pill, in the card's coordinates: the card's body, outside the badge.
    QPoint onPill() const { return card->timerPill()->parentWidget()->geometry().center(); }
    // This point and the margin one are in the badge's own coordinates, so they must be sent to
    // the badge and not to the card.
    QPoint onBadge() const { return card->badge()->layoutRect().center().toPoint(); }
    // Inside the badge widget but outside the square it takes clicks in.
    QPoint onBadgeMargin() const { return QPoint(2, 2); }

    TaskStore tasks;
    QWidget window;
    FocusWidget* card = nullptr;
    int opened = 0;
};

// Counts the steps the pill takes from here on: paints of the pill and frames of its layer.
class PillStepCount {
public:
    explicit PillStepCount(FocusWidget& card) : card_(card), paints_(card.timerPill())
    {
        // Repaints still pending from the setup are brought out and thrown away, and the layer's
        // frame number is kept as the zero point.
        paints_.flush();
        paints_.clear();
        frames_ = card.pillLayer().framesAlone();
    }
    // The steps taken so far, once the repaints already asked for have come.
    std::size_t steps() const
    {
        paints_.flush();
        // A step can show up as a paint of the pill or as a frame of its layer, so both are added;
        // counting one kind could miss a roll.
        return paints_.regions().size() + static_cast<std::size_t>(card_.pillLayer().framesAlone() - frames_);
    }

private:
    FocusWidget& card_;
    PaintRecorder paints_;
    int frames_ = 0;
};

} // namespace

TEST(FocusWidget, ShowsTheCountdownAndTheBadgeStateOfTheFocusTask)
{
    const struct {
        const char* name;
        std::vector<FocusTask> tasks;
        std::optional<FocusTimer> timer; // relative to a start at 0 s; none keeps the task's
        double runningFor;               // seconds left on a running timer
        QString title;
        FocusTimerPill::Values pill;
        QString pillLabel;
        bool toggles;
        QString badgeHelp;
        QString badgeLabel;
        bool pulsing;
    } rows[] = {
        {"no task", {}, std::nullopt, 0, "No tasks", {"00", "00", false, false}, "This task has no timer", false,
         "This task has no timer", "This task has no timer", false},
        {"a task without a length", {makeTask("Plan", std::nullopt)}, std::nullopt, 0, "Plan",
         {"00", "00", false, false}, "This task has no timer", false, "This task has no timer",
         "This task has no timer", false},
        {"idle at its length", {makeTask("Write", 1500)}, std::nullopt, 0, "Write", {"25", "00", false, true},
         "25 minutes 00 seconds left", true, "Start", "Start", false},
        {"running, far from the end", {makeTask("Write", 1500)}, FocusTimer{1500, Phase::idle(0)}, 600, "Write",
         {"10", "00", false, true}, "10 minutes 00 seconds left", true, "Pause", "Pause", false},
        {"running, a fifth of a second left", {makeTask("Write", 1500)}, FocusTimer{1500, Phase::idle(0)}, 0.2,
         "Write", {"00", "01", false, true}, "00 minutes 01 seconds left", true, "Pause", "Pause", true},
        {"paused", {makeTask("Write", 1500)}, FocusTimer{1500, Phase::paused(30)}, 0, "Write",
         {"00", "30", true, true}, "Paused", true, "Resume", "Resume", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CardHarness harness(row.tasks);
        // A running timer needs an end date on the harness's clock, which exists only once the
        // harness is made, so the row gives the seconds left and the date is worked out here.
        if (row.runningFor > 0)
            harness.setTimer({1500, Phase::running(harness.now().addingSeconds(row.runningFor))});
        else if (row.timer)
            harness.setTimer(*row.timer);

        EXPECT_EQ(harness.card->title()->values().text, row.title);
        // A started second counts in full: 0.2 s left reads 00:01, not 00:00.
        EXPECT_EQ(harness.card->timerPill()->values(), row.pill);
        EXPECT_EQ(harness.card->timerPill()->accessibilityText(), row.pillLabel);
        const BoltBadge& badge = *harness.card->badge();
        EXPECT_EQ(badge.hasToggle(), row.toggles);
        EXPECT_EQ(badge.helpText(), row.badgeHelp);
        EXPECT_EQ(badge.accessibilityText(), row.badgeLabel);
        EXPECT_EQ(badge.values().paused, row.pill.paused);
        EXPECT_EQ(badge.values().active, row.runningFor > 0);
        // Running alone does not make the badge pulse: with 600 s left it is still, with 0.2 s
        // left it pulses.
        EXPECT_EQ(badge.isPulsing(), row.pulsing);
    }
}

TEST(FocusWidget, CountsDownWithTheStoreTick)
{
    CardHarness harness({makeTask("Write", 1500)});
    harness.runTimer(600);
    harness.secondsPass(1);
    EXPECT_EQ(harness.card->timerPill()->values().minutes, "09");
    EXPECT_EQ(harness.card->timerPill()->values().seconds, "59");
    // Progress is the time left over the timer's length, here 600 - 1 = 599 of 1500 seconds, so it
    // falls as the timer runs.
    EXPECT_DOUBLE_EQ(harness.card->badge()->values().progress, 599.0 / 1500);
}

TEST(FocusWidget, EachSecondsRollStepsByDevicePixelsOffQtsAnimationTimer)
{
    AnimationClock::install();
    CardHarness harness({makeTask("Write", 1500)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&harness.window));
    harness.runTimer(600);
    // Setting the timer takes the pill from 25:00 to 10:00, and that change must be over before
    // counting starts.
    ASSERT_TRUE(animationsAtRest());
    const PillStepCount counted(*harness.card);

    // 10:00 to 9:59: both figures roll, stepped as they move a device pixel.
    harness.secondsPass(1);
    const test::Rest rest = test::animationsAtRestNotingQtsTimer();
    ASSERT_TRUE(rest.reached);
    EXPECT_FALSE(rest.qtTimerRan) << "the roll ran on Qt's animation timer";
    // One jump to the new figures could cost a paint or two, so it takes more than two steps to
    // tell a roll from a jump.
    EXPECT_GT(counted.steps(), 2u) << "it moved in steps";
}

TEST(FocusWidget, FiguresChangingUnderNoTimerNeitherRollNorRepaint)
{
    // A countdown left running while the focus task has no length: the pill says "No timer".
    AnimationClock::install();
    CardHarness harness({makeTask("Plan", std::nullopt)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&harness.window));
    harness.runTimer(600);
    ASSERT_TRUE(animationsAtRest());
    const PillStepCount counted(*harness.card);

    harness.secondsPass(1);
    // The tick did reach the pill, since its seconds are now 59; the checks below show that this
    // happened without motion or repaint.
    EXPECT_EQ(harness.card->timerPill()->values().seconds, "59");
    EXPECT_FALSE(harness.card->timerPill()->isMoving());
    ASSERT_TRUE(animationsAtRest());
    EXPECT_EQ(counted.steps(), 0u);
}

TEST(FocusWidget, TheBadgesRingIsRepaintedOnceItsEndHasMovedADevicePixel)
{
    AnimationClock::install();
    CardHarness harness({makeTask("Write", 1500)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&harness.window));
    harness.runTimer(1200);
    ASSERT_TRUE(animationsAtRest());
    PaintRecorder paints(harness.card->badge());
    paints.flush();
    paints.clear();
    // Waits for rest before flushing, so that repaints asked for by an animation are in the record
    // too. A failed ASSERT leaves just this lambda, and the test goes on.
    const auto seconds = [&](double count) {
        harness.secondsPass(count);
        ASSERT_TRUE(animationsAtRest());
        paints.flush();
    };

    // Over 25 minutes the ring's end (about 250 pixels of ring at this scale) moves a sixth of a
    // pixel a second.
    seconds(1);
    // A sixth of a pixel is too little for a repaint, yet the badge's progress value is already
    // the new one.
    EXPECT_TRUE(paints.regions().empty());
    EXPECT_DOUBLE_EQ(harness.card->badge()->values().progress, 1199.0 / 1500);
    // Eleven seconds in all move the end 11/6, about 1.8 pixels, past the one pixel that calls for
    // a repaint.
    seconds(10);
    EXPECT_FALSE(paints.regions().empty());
}

TEST(FocusWidget, TheBadgeStartsAndPausesWhileTheRestOfTheCardOpensTheFlyout)
{
    CardHarness harness({makeTask("Write", 1500)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&harness.window));
    BoltBadge* badge = harness.card->badge();
    const auto phase = [&] { return harness.tasks.state().focusTimer.phase.kind; };

    QTest::mouseClick(badge, Qt::LeftButton, {}, harness.onBadge());
    EXPECT_EQ(phase(), Phase::Kind::running);
    EXPECT_EQ(badge->helpText(), "Pause");
    QTest::mouseClick(badge, Qt::LeftButton, {}, harness.onBadge());
    EXPECT_EQ(phase(), Phase::Kind::paused);
    EXPECT_EQ(harness.opened, 0) << "the badge keeps its clicks";

    QTest::mouseClick(harness.card, Qt::LeftButton, {}, harness.onPill());
    EXPECT_EQ(harness.opened, 1);
    // The event is sent to the badge widget, which lets it through to the card beneath, so the
    // flyout opens and the timer stays paused.
    QTest::mouseClick(badge, Qt::LeftButton, {}, harness.onBadgeMargin());
    EXPECT_EQ(harness.opened, 2) << "the badge's margin is the card's";
    QTest::mouseClick(harness.card, Qt::RightButton, {}, harness.card->titleRect().center().toPoint());
    EXPECT_EQ(harness.opened, 3) << "a right click opens too";
    EXPECT_EQ(phase(), Phase::Kind::paused);
}

TEST(FocusWidget, APressOnTheBadgeIsNotAPressOnTheCard)
{
    CardHarness harness({makeTask("Plan", std::nullopt)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&harness.window));
    const AppState before = harness.tasks.state();

    QTest::mousePress(harness.card->badge(), Qt::LeftButton, {}, harness.onBadge());
    EXPECT_FALSE(harness.card->interaction().isPressed());
    QTest::mouseRelease(harness.card->badge(), Qt::LeftButton, {}, harness.onBadge());
    EXPECT_EQ(harness.tasks.state(), before) << "no timer: the click does nothing";
    EXPECT_EQ(harness.opened, 0) << "and opens nothing";

    // The same check on the pill gives true, which shows that the false above is due to the badge
    // and not to a card that fails to report presses.
    QTest::mousePress(harness.card, Qt::LeftButton, {}, harness.onPill());
    EXPECT_TRUE(harness.card->interaction().isPressed());
    QTest::mouseRelease(harness.card, Qt::LeftButton, {}, harness.onPill());
}

TEST(FocusWidget, ReportsThePointerOverTheCardToTheStore)
{
    CardHarness harness({makeTask("Write", 1500)});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&harness.window));
    AppStore& store = *harness.tasks.store;
    // Within the 20-pixel border, so over the window but not over the card.
    const QPoint outside(5, 5);

    QTest::mouseMove(&harness.window, outside);
    EXPECT_FALSE(store.focusHovered());
    QTest::mouseMove(harness.card, harness.onPill());
    EXPECT_TRUE(store.focusHovered());
    QTest::mouseMove(harness.card->badge(), harness.onBadge());
    EXPECT_TRUE(store.focusHovered()) << "the badge is part of the card";
    EXPECT_TRUE(harness.card->badge()->isHovered());
    QTest::mouseMove(&harness.window, outside);
    EXPECT_FALSE(store.focusHovered());

    QTest::mouseMove(harness.card, harness.onPill());
    ASSERT_TRUE(store.focusHovered());
    delete harness.card;
    // The harness's destructor deletes this pointer too; null makes that do nothing, where the old
    // address would be freed twice.
    harness.card = nullptr;
    EXPECT_FALSE(store.focusHovered()) << "a card taken away under the pointer leaves no hover";
}

TEST(FocusWidget, AsAPreviewOnlyDraws)
{
    CardHarness harness({makeTask("Write", 1500)});
    ViewEnvironment::setWidgetPreview(&harness.window, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&harness.window));

    QTest::mouseMove(&harness.window, QPoint(5, 5));
    QTest::mouseMove(harness.card, harness.onPill());
    EXPECT_FALSE(harness.tasks.store->focusHovered());
    // On a live card this click starts the idle timer; here the phase has to stay idle.
    QTest::mouseClick(harness.card->badge(), Qt::LeftButton, {}, harness.onBadge());
    EXPECT_EQ(harness.tasks.state().focusTimer.phase.kind, Phase::Kind::idle);
}
