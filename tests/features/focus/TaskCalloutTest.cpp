/*
 * Checks the callout bubble that shows the focus task's title and time left, along with the host
 * view that holds it. Each test builds a task store and a presence, then makes a host over both.
 * The store supplies the title, the time and the theme, while the presence decides whether the
 * bubble is shown, which the callout follows by animating two progress values between 0 and 1. One
 * test takes the outline shape alone and measures it against its frame.
 */
#include "features/focus/CalloutHostView.h"

#include "dock/CalloutPresence.h"
#include "dock/ViewEnvironment.h"
#include "features/focus/CalloutShape.h"
#include "features/focus/TaskCallout.h"
#include "support/TaskStore.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

using Phase = FocusTimer::Phase;

} // namespace

TEST(TaskCallout, NamesTheFocusTaskAndItsTimeLeft)
{
    // With no timer, the time is the task's own length, 1500 seconds as 25 : 00. A paused
    // countdown shows what remains, rounded up to a whole second: 599.5 becomes 600, or 10 : 00.
    const struct {
        const char* name;
        std::vector<FocusTask> tasks;
        std::optional<FocusTimer> timer;
        QString title;
        QString time;
    } rows[] = {
        {"no task", {}, std::nullopt, "No task", "00 : 00"},
        {"the first open task, none picked",
         {makeTask("Done already", 600, TaskStatus::done), makeTask("Write the report", 1500)},
         std::nullopt,
         "Write the report",
         "25 : 00"},
        {"a paused countdown", {makeTask("Write", 1500)}, FocusTimer{1500, Phase::paused(599.5)}, "Write", "10 : 00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TaskStore tasks(row.tasks);
        // A row without a timer leaves the store's own timer state untouched.
        if (row.timer)
            tasks.edit([&](AppState& state) { state.focusTimer = *row.timer; });
        CalloutPresence presence;
        CalloutHostView host(*tasks.store, presence, DockEdge::left, 0.375);
        EXPECT_EQ(host.callout()->title(), row.title);
        EXPECT_EQ(host.callout()->time(), row.time);
    }
}

TEST(TaskCallout, FollowsTheStoreAndItsLook)
{
    TaskStore tasks({makeTask("Write", 1500)});
    // A running phase holds the moment it ends, not the seconds left, so the time shown is that
    // moment less the clock's now.
    tasks.edit([&](AppState& state) { state.focusTimer = {1500, Phase::running(tasks.clock.now.addingSeconds(600))}; });
    CalloutPresence presence;
    CalloutHostView host(*tasks.store, presence, DockEdge::right, 0.375);
    EXPECT_EQ(host.callout()->time(), "10 : 00");

    tasks.clock.advance(1);
    // Moving the clock alone tells nobody; the tick makes the callout read the time again.
    tasks.store->tick();
    EXPECT_EQ(host.callout()->time(), "09 : 59");

    tasks.store->setTheme(ThemeChoice::flatWhite);
    EXPECT_EQ(ViewEnvironment::of(host.callout()).dockTheme, DockTheme::flatWhite);
}

TEST(TaskCallout, TheHostGivesTheBubbleItsMarginOnEverySide)
{
    TaskStore tasks({});
    // The host is made at the scale the dock is laid out at, which need not be the stored one.
    tasks.store->setDockScale(0.5);
    CalloutPresence presence;
    CalloutHostView host(*tasks.store, presence, DockEdge::left, 0.375);
    // 693.547 × 116.599 at 0.375 is 260.08 × 43.72 points.
    EXPECT_EQ(host.callout()->sizeHint(), QSize(261, 44));
    EXPECT_EQ(host.sizeHint(), QSize(261 + 128, 44 + 128));
    const QRectF frame = host.callout()->frameRect();
    EXPECT_NEAR(frame.width(), 260.080, 0.001);
    EXPECT_NEAR(frame.height(), 43.725, 0.001);
    // The frame keeps its exact width and is centred, so the fraction lost to rounding is shared
    // between left and right.
    EXPECT_NEAR(frame.left(), (host.width() - frame.width()) / 2, 1e-9);
}

TEST(TaskCallout, TheOutlinePointsItsTailAtTheDock)
{
    const double scale = 0.375;
    const QRectF frame(100, 50, 693.547 * scale, 116.599 * scale);
    // The flag mirrors the outline: false puts the tail on the left side of the frame, true on the
    // right.
    const QRectF left = CalloutShape(scale, false).path(frame).boundingRect();
    const QRectF right = CalloutShape(scale, true).path(frame).boundingRect();
    // The tip stands about 3.95 design units (1.5 points here) inside the dock side.
    EXPECT_NEAR(left.left() - frame.left(), 3.95 * scale, 0.05);
    EXPECT_NEAR(frame.right() - right.right(), 3.95 * scale, 0.05);
    EXPECT_LE(left.right(), frame.right());
    EXPECT_GE(right.left(), frame.left());
    EXPECT_NEAR(left.top() - frame.top(), 0.97168 * scale, 0.01);
    EXPECT_LE(left.bottom(), frame.bottom());
}

TEST(TaskCallout, ShowsAndHidesWithThePresence)
{
    TaskStore tasks({makeTask("Write", 1500)});
    CalloutPresence presence;
    CalloutHostView host(*tasks.store, presence, DockEdge::left, 0.375);
    TaskCallout& callout = *host.callout();
    EXPECT_FALSE(callout.isShown());
    EXPECT_EQ(callout.bubbleProgress(), 0);

    // The host has to be on screen before the presence changes, so that the animation can be
    // watched from its start.
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    presence.setShown(true);
    // isShown() follows the presence at once, while the two progress values take time to arrive.
    EXPECT_TRUE(callout.isShown());
    EXPECT_TRUE(QTest::qWaitFor([&] { return callout.bubbleProgress() == 1 && callout.contentProgress() == 1; }, kTryTimeoutMs));

    presence.setShown(false);
    EXPECT_FALSE(callout.isShown());
    EXPECT_TRUE(QTest::qWaitFor([&] { return callout.bubbleProgress() == 0 && callout.contentProgress() == 0; }, kTryTimeoutMs));

    // Shown again before the hide has ended: it turns back from where it stands.
    presence.setShown(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return callout.bubbleProgress() > 0; }, kTryTimeoutMs));
    presence.setShown(false);
    // Read right after hiding, before events run again, so a bubble that jumped straight to 0
    // would fail here.
    const double turnedAt = callout.bubbleProgress();
    EXPECT_GT(turnedAt, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return callout.bubbleProgress() == 0; }, kTryTimeoutMs));
}

TEST(TaskCallout, AHostMadeWhileShownStartsShown)
{
    TaskStore tasks({});
    CalloutPresence presence;
    presence.setShown(true);
    CalloutHostView host(*tasks.store, presence, DockEdge::left, 0.375);
    EXPECT_TRUE(host.callout()->isShown());
    // No time has passed since the host was made, so the bubble starts at its end value instead of
    // animating to it.
    EXPECT_EQ(host.callout()->bubbleProgress(), 1);
}
