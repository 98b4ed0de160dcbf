/*
 * Drives whenUserIsPresent through a FakePresence, so that a test sets the idle time and runs each
 * poll itself and nothing waits on real time. A call either runs its action before it returns and
 * answers null, or hands back a wait whose timer polls until the idle time has dropped. The caller
 * holds that wait, and dropping or invalidating it cancels the action. Only the last test uses the
 * default sources.
 */
#include "updates/PresenceWait.h"

#include "updates/FakePresence.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace pellorin;
using pellorin::test::FakePresence;

TEST(PresenceWait, RunsAtOnceOnlyWithInputUnder15Seconds)
{
    // The limit is exclusive: 14.9 seconds idle runs the action inside the call, 15.0 starts a
    // wait. A missing reading counts as somebody present, so it cannot hold the action back for
    // ever.
    const struct {
        std::optional<double> idle;
        bool atOnce;
    } cases[] = {{0, true}, {14.9, true}, {15.0, false}, {60, false}, {std::nullopt, true}};
    for (const auto& c : cases) {
        FakePresence presence;
        presence.idle = c.idle;
        int runs = 0;
        std::unique_ptr<PresenceWait> wait = whenUserIsPresent([&] { ++runs; }, presence.sources());
        EXPECT_EQ(runs, c.atOnce ? 1 : 0) << c.idle.value_or(-1);
        EXPECT_EQ(wait == nullptr, c.atOnce);
        EXPECT_EQ(presence.made, c.atOnce ? 0 : 1);
    }
}

TEST(PresenceWait, PollsEveryThreeSecondsAndRunsOnceAtTheFirstPollThatFindsSomebody)
{
    FakePresence presence;
    int runs = 0;
    std::unique_ptr<PresenceWait> wait = whenUserIsPresent([&] { ++runs; }, presence.sources());
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(presence.running(), 1);
    // The idle time is still FakePresence's initial 60, so both polls find nobody and the wait
    // goes on.
    presence.fire();
    presence.fire();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(wait->isValid());
    presence.idle = 2;
    presence.fire();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(wait->isValid());
    // The timer stopped: later polls never happen.
    EXPECT_EQ(presence.running(), 0);
    presence.fire();
    EXPECT_EQ(runs, 1);
}

TEST(PresenceWait, CancelledWaitsNeverRunAndEachCallHasItsOwnTimer)
{
    FakePresence presence;
    int first = 0;
    int second = 0;
    std::unique_ptr<PresenceWait> a = whenUserIsPresent([&] { ++first; }, presence.sources());
    std::unique_ptr<PresenceWait> b = whenUserIsPresent([&] { ++second; }, presence.sources());
    EXPECT_EQ(presence.made, 2);
    EXPECT_EQ(presence.running(), 2);
    a->invalidate();
    EXPECT_EQ(presence.running(), 1);
    presence.idle = 0;
    presence.fire();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Dropping a wait cancels it too.
    presence.idle = 60;
    // The idle time of 60 keeps the action from running inside the call, so what follows tests the
    // dropped wait.
    int third = 0;
    whenUserIsPresent([&] { ++third; }, presence.sources()).reset();
    presence.idle = 0;
    presence.fire();
    EXPECT_EQ(third, 0);
}

TEST(PresenceWait, TheActionMayEndItsOwnWait)
{
    FakePresence presence;
    std::unique_ptr<PresenceWait> wait;
    int runs = 0;
    wait = whenUserIsPresent(
        [&] {
            // The wait goes while its own poll is still on the stack. FakePresence's timer runs a
            // copy of its tick, so the callable outlives the timer.
            ++runs;
            wait.reset();
        },
        presence.sources());
    presence.idle = 1;
    presence.fire();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(wait, nullptr);
}

TEST(PresenceWait, WithoutAnIdleReadingTheUserCountsAsPresent)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        GTEST_SKIP() << "reads the X server's idle time";
    int runs = 0;
    EXPECT_EQ(whenUserIsPresent([&] { ++runs; }), nullptr);
    EXPECT_EQ(runs, 1);
}
