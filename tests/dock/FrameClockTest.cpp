#include "dock/FrameClock.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace pellorin {
namespace {

// Frames whose allowed moments overlap share one wake-up; frames far apart do not; none is
// served before it is due.
TEST(FrameClockTest, FramesDueWithinTheirSlackShareOneWakeUp)
{
    struct Apart {
        const char* what;
        int secondAfterMs;
        qint64 wakeUps;
    };
    for (const Apart& c : {Apart{"close", 5, 1}, Apart{"far apart", 600, 2}}) {
        SCOPED_TRACE(c.what);
        std::vector<qint64> servedAt(2, -1);
        FrameClock::Frame first([&] { servedAt[0] = FrameClock::now(); });
        FrameClock::Frame second([&] { servedAt[1] = FrameClock::now(); });
        const qint64 start = FrameClock::now();
        const qint64 wakeUps = FrameClock::wakeUps();
        first.startAt(start + 30, 10);
        second.startAt(start + 30 + c.secondAfterMs, 10);
        ASSERT_TRUE(QTest::qWaitFor([&] { return servedAt[0] >= 0 && servedAt[1] >= 0; }, 10000));
        EXPECT_EQ(FrameClock::wakeUps() - wakeUps, c.wakeUps);
        EXPECT_GE(servedAt[0], start + 30);
        EXPECT_GE(servedAt[1], start + 30 + c.secondAfterMs);
        EXPECT_FALSE(first.isActive());
        EXPECT_FALSE(second.isActive());
    }
}

// Frames stepping on the same beat come in the same wake-ups, each asking for the next beat in
// the step of the other's wake-up; a frame served early asks next for the beat after the one it
// was aimed at, not for that beat again.
TEST(FrameClockTest, FramesOnTheSameBeatShareTheirWakeUpsAndAnEarlyOneMovesOnABeat)
{
    constexpr int beat = 50;
    std::vector<qint64> aimed[2];
    int steps[2] = {0, 0};
    std::unique_ptr<FrameClock::Frame> frames[2];
    for (int i = 0; i < 2; ++i) {
        frames[i] = std::make_unique<FrameClock::Frame>([&, i] {
            ++steps[i];
            if (steps[i] < 6)
                aimed[i].push_back(frames[i]->startOnBeat(beat, 5, 20));
        });
    }
    const qint64 wakeUps = FrameClock::wakeUps();
    for (int i = 0; i < 2; ++i)
        aimed[i].push_back(frames[i]->startOnBeat(beat, 5, 20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps[0] >= 6 && steps[1] >= 6; }, 10000));
    EXPECT_EQ(FrameClock::wakeUps() - wakeUps, 6) << "the two woke the program apart";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        for (std::size_t k = 0; k < aimed[i].size(); ++k) {
            EXPECT_EQ(aimed[i][k] % beat, 0);
            if (k > 0) {
                EXPECT_GT(aimed[i][k], aimed[i][k - 1]) << "asked for the beat it was served on again";
            }
        }
    }

    // Served early, in the wake-up of a frame due just before its beat.
    std::vector<qint64> asked;
    FrameClock::Frame onBeat([&] {
        if (asked.size() < 2)
            asked.push_back(onBeat.startOnBeat(beat, 5, 20));
    });
    bool nudged = false;
    FrameClock::Frame nudge([&] { nudged = true; });
    asked.push_back(onBeat.startOnBeat(beat, 5, 20));
    nudge.startAt(asked[0] - 10, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return nudged && asked.size() >= 2; }, 10000));
    EXPECT_EQ(asked[1], asked[0] + beat);
}

// A frame may come early, but only in a wake-up of another frame: the clock wakes at the
// earliest of the frames' latest moments and serves there every frame whose earliest moment has
// come, and no other.
TEST(FrameClockTest, AFrameComesEarlyOnlyInAnotherFramesWakeUpWithinItsEarlyWindow)
{
    struct Asked {
        qint64 dueMs;
        int slackMs;
        int earlyMs;
        // Served no earlier than this (from the start): the wake-up that serves it.
        qint64 notBeforeMs;
    };
    struct EarlyCase {
        const char* what;
        std::vector<Asked> frames;
        qint64 wakeUps;
    };
    const EarlyCase cases[] = {
        {"its early window reached by another's latest moment", {{30, 10, 0, 40}, {240, 10, 220, 40}}, 1},
        {"its early window not reached", {{30, 10, 0, 40}, {600, 10, 300, 610}}, 2},
        {"alone, at its latest moment however early it may come", {{100, 50, 80, 150}}, 1},
        {"two early windows, the first latest moment serving both", {{200, 20, 150, 70}, {60, 10, 50, 70}}, 1},
    };
    for (const EarlyCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<qint64> servedAt(c.frames.size(), -1);
        std::vector<std::unique_ptr<FrameClock::Frame>> frames;
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            frames.push_back(std::make_unique<FrameClock::Frame>([&servedAt, i] { servedAt[i] = FrameClock::now(); }));
        const qint64 start = FrameClock::now();
        const qint64 wakeUps = FrameClock::wakeUps();
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            frames[i]->startAt(start + c.frames[i].dueMs, c.frames[i].slackMs, c.frames[i].earlyMs);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return std::none_of(servedAt.begin(), servedAt.end(), [](qint64 at) { return at < 0; }); }, 10000));
        EXPECT_EQ(FrameClock::wakeUps() - wakeUps, c.wakeUps);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_GE(servedAt[i], start + c.frames[i].notBeforeMs) << "frame " << i;
            EXPECT_GE(servedAt[i], start + c.frames[i].dueMs - c.frames[i].earlyMs) << "frame " << i;
        }
    }
}

// A frame asked for again replaces the one before; a stopped or deleted frame is not served,
// even when another frame's step deletes it at the same wake-up.
TEST(FrameClockTest, AFrameAskedForAgainStoppedOrDeletedIsServedAsLastAsked)
{
    int moved = 0;
    int stopped = 0;
    int deletedCalls = 0;
    FrameClock::Frame movedFrame([&] { ++moved; });
    FrameClock::Frame stoppedFrame([&] { ++stopped; });
    auto deleted = std::make_unique<FrameClock::Frame>([&] { ++deletedCalls; });
    FrameClock::Frame deleter([&] { deleted.reset(); });
    const qint64 start = FrameClock::now();
    movedFrame.startAt(start + 10, 0);
    movedFrame.startAt(start + 60, 0);
    stoppedFrame.startAt(start + 10, 0);
    stoppedFrame.stop();
    deleter.startAt(start + 20, 0);
    deleted->startAt(start + 20, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return moved > 0; }, 10000));
    EXPECT_GE(FrameClock::now(), start + 60);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(deleted, nullptr);
    EXPECT_EQ(deletedCalls, 0) << "served after another frame's step deleted it";
}

// Frames served at one wake-up: each stays asked for until its own step, so a step served
// earlier sees the others still coming (a view that repaints with another's next frame waits
// for it instead of repainting on its own); a served one is no longer asked for.
TEST(FrameClockTest, AFrameServedLaterInTheSameWakeUpIsStillAskedForDuringTheEarlierSteps)
{
    FrameClock::Frame* second = nullptr;
    FrameClock::Frame* first = nullptr;
    bool secondAskedDuringFirst = false;
    bool firstAskedDuringSecond = true;
    int served = 0;
    FrameClock::Frame a([&] {
        secondAskedDuringFirst = second->isActive();
        ++served;
    });
    FrameClock::Frame b([&] {
        firstAskedDuringSecond = first->isActive();
        ++served;
    });
    first = &a;
    second = &b;
    const qint64 start = FrameClock::now();
    const qint64 wakeUps = FrameClock::wakeUps();
    a.startAt(start + 10, 0);
    b.startAt(start + 10, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return served == 2; }, 10000));
    EXPECT_EQ(FrameClock::wakeUps() - wakeUps, 1);
    EXPECT_TRUE(secondAskedDuringFirst);
    EXPECT_FALSE(firstAskedDuringSecond);
}

// What the steps of one wake-up leave to its end (the X server's one write for all their puts)
// runs once, after the last step of that wake-up and before the next; outside a wake-up at once.
std::vector<std::string> afterStepsLog;

void logSend()
{
    afterStepsLog.emplace_back("send");
}

void logOther()
{
    afterStepsLog.emplace_back("other");
}

TEST(FrameClockTest, WhatStepsLeaveToTheWakeUpsEndRunsOnceAfterItsLastStep)
{
    afterStepsLog.clear();
    FrameClock::afterSteps(&logSend);
    EXPECT_EQ(afterStepsLog, std::vector<std::string>{"send"}) << "outside a wake-up";

    afterStepsLog.clear();
    FrameClock::Frame later([] { afterStepsLog.emplace_back("later"); });
    FrameClock::Frame a([] {
        afterStepsLog.emplace_back("a");
        FrameClock::afterSteps(&logSend);
    });
    FrameClock::Frame b([] {
        afterStepsLog.emplace_back("b");
        FrameClock::afterSteps(&logOther);
        FrameClock::afterSteps(&logSend);
    });
    const qint64 start = FrameClock::now();
    a.startAt(start + 10, 0);
    b.startAt(start + 10, 0);
    later.startAt(start + 200, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !later.isActive(); }, 10000));
    EXPECT_EQ(afterStepsLog, (std::vector<std::string>{"a", "b", "send", "other", "later"}));
}

} // namespace
} // namespace pellorin
