/*
 * Checks the arithmetic, phase changes and JSON form of a countdown. The current time is passed in
 * as kNow or an offset from it, so results are exact and can be compared with ==. A running phase
 * holds an end date, while idle and paused phases hold remaining seconds, and toggle, setDuration
 * and expire convert or move between these forms. The coding tests then check which keys are
 * accepted and that written timers read back equal.
 */
#include "features/focus/model/FocusTimer.h"

#include "store/coding/Json.h"
#include "support/Literals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace pellorin;
using pellorin::test::kNow;
using Phase = FocusTimer::Phase;

namespace {

// Negative offsets give moments before kNow, which the tests use for overdue countdowns.
Date at(double seconds)
{
    return kNow.addingSeconds(seconds);
}

FocusTimer timer(double duration, Phase phase)
{
    return FocusTimer{duration, phase};
}

// Returning the message lets a test tell the key-count error from other decoding errors; "decoded"
// marks input that was wrongly accepted.
std::string decodingMessage(const char* text)
{
    try {
        Phase::fromJson(parseJson(text));
    } catch (const DecodingError& error) {
        return error.what();
    }
    return "decoded";
}

} // namespace

TEST(FocusTimer, FreshTimerIsIdleAtTwentyFiveMinutes)
{
    EXPECT_EQ(FocusTimer(), timer(1500, Phase::idle(1500)));
}

TEST(FocusTimer, RemainingIsNeverNegative)
{
    // A running phase yields its end minus now, so at(-10) would give -10 and is floored to 0.
    // Negative stored seconds are floored in the same way.
    const struct {
        Phase phase;
        double expected;
    } cases[] = {
        {Phase::running(at(90)), 90},
        {Phase::running(at(-10)), 0},
        {Phase::idle(-4), 0},
        {Phase::idle(1500), 1500},
        {Phase::paused(12.5), 12.5},
        {Phase::paused(-1), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timer(1500, c.phase).remaining(kNow), c.expected);
}

TEST(FocusTimer, ToggleStartsPausesAndResumes)
{
    FocusTimer running = timer(1500, Phase::running(at(1)));
    running.toggle(kNow);
    EXPECT_EQ(running, timer(1500, Phase::paused(1)));
    // Time spent paused does not count: 1 second was left, so resuming at 60 ends at 61.
    running.toggle(at(60));
    EXPECT_EQ(running, timer(1500, Phase::running(at(61))));

    FocusTimer idle = timer(1500, Phase::idle(1500));
    idle.toggle(kNow);
    EXPECT_EQ(idle, timer(1500, Phase::running(at(1500))));

    // Toggling an overdue countdown pauses it at 0, not at -30, and does not turn it idle.
    FocusTimer overdue = timer(1500, Phase::running(at(-30)));
    overdue.toggle(kNow);
    EXPECT_EQ(overdue, timer(1500, Phase::paused(0)));

    // With nothing left to count, toggle must not start the timer. Only kind and duration are
    // compared, because NaN is unequal to itself and would fail a whole-timer comparison.
    for (const Phase& still : {Phase::idle(0), Phase::paused(0), Phase::idle(-3),
                               Phase::paused(std::numeric_limits<double>::quiet_NaN())}) {
        FocusTimer unchanged = timer(1500, still);
        unchanged.toggle(kNow);
        EXPECT_EQ(unchanged.phase.kind, still.kind);
        EXPECT_EQ(unchanged.duration, 1500);
    }
}

TEST(FocusTimer, ToggleOfAnOverlongRemainingStaysInRange)
{
    // Adding this many seconds to a date could overflow, so the checks ask only for an end that is
    // still after now.
    FocusTimer huge = timer(1500, Phase::paused(1e300));
    huge.toggle(kNow);
    EXPECT_EQ(huge.phase.kind, Phase::Kind::running);
    EXPECT_GT(huge.phase.endDate, kNow);
    EXPECT_GT(huge.remaining(kNow), 0);
}

TEST(FocusTimer, SetDurationKeepsTheTimeSpent)
{
    // A 1500-second countdown with 600 seconds spent has 900 left.
    const struct {
        // Time spent is the old duration minus what is left, and the new remainder is the new
        // duration minus that. Shortening 1500 to 900 with 600 spent leaves 300. Idle timers skip
        // this and take the full new duration.
        FocusTimer before;
        double newDuration;
        FocusTimer after;
    } cases[] = {
        {timer(1500, Phase::running(at(900))), 900, timer(900, Phase::running(at(300)))},
        {timer(1500, Phase::running(at(900))), 300, timer(300, Phase::idle(0))},
        {timer(1500, Phase::running(at(900))), 2400, timer(2400, Phase::running(at(1800)))},
        {timer(1500, Phase::running(at(-50))), 2400, timer(2400, Phase::running(at(850)))},
        {timer(0, Phase::running(at(5000))), 600, timer(600, Phase::running(at(600)))},
        {timer(1500, Phase::idle(1500)), 600, timer(600, Phase::idle(600))},
        {timer(1500, Phase::idle(0)), 600, timer(600, Phase::idle(600))},
        {timer(1500, Phase::paused(200)), 600, timer(600, Phase::paused(0))},
        {timer(1500, Phase::paused(1200)), 1800, timer(1800, Phase::paused(1500))},
        {timer(600, Phase::paused(500)), 300, timer(300, Phase::paused(200))},
    };
    // When the new duration is already used up, a running timer becomes idle at 0 but a paused one
    // stays paused at 0. Overdue time counts as spent: at(-50) means 1550 spent, so 2400 leaves
    // 850. A remainder above the old duration counts as nothing spent, so 0 with 5000 left becomes
    // a full 600.
    for (const auto& c : cases) {
        FocusTimer changed = c.before;
        changed.setDuration(c.newDuration, kNow);
        EXPECT_EQ(changed, c.after) << c.newDuration;
    }
}

TEST(FocusTimer, ExpireEndsOnlyARunningCountdownThatHasEnded)
{
    const Date end = at(100);
    FocusTimer running = timer(1500, Phase::running(end));
    // The boundary is inclusive: one nanosecond early changes nothing, and the exact end date
    // expires the timer.
    EXPECT_FALSE(running.expire(Date::fromNanoseconds(end.nanosecondsSinceEpoch() - 1)));
    EXPECT_EQ(running.phase, Phase::running(end));
    EXPECT_TRUE(running.expire(end));
    EXPECT_EQ(running, timer(1500, Phase::idle(0)));

    FocusTimer late = timer(300, Phase::running(end));
    EXPECT_TRUE(late.expire(at(5000)));

    // Expiry leaves the timer idle at 0, and that phase returns false here, so one countdown
    // reports its end only once.
    for (const Phase& other : {Phase::paused(0), Phase::idle(0)}) {
        FocusTimer unchanged = timer(1500, other);
        EXPECT_FALSE(unchanged.expire(at(5000)));
        EXPECT_EQ(unchanged.phase, other);
    }
}

TEST(FocusTimerPhase, EqualityComparesTheCaseAndItsOwnPayload)
{
    EXPECT_NE(Phase::idle(30), Phase::paused(30));
    EXPECT_NE(Phase::idle(30), Phase::idle(31));
    EXPECT_NE(Phase::running(at(1)), Phase::running(at(2)));
    // Both payload fields exist whatever the kind, so a leftover value in the one not in use must
    // not affect equality.
    Phase idleWithStaleDate = Phase::idle(30);
    idleWithStaleDate.endDate = at(99);
    EXPECT_EQ(idleWithStaleDate, Phase::idle(30));
    Phase runningWithStaleSeconds = Phase::running(at(1));
    runningWithStaleSeconds.remaining = 7;
    EXPECT_EQ(runningWithStaleSeconds, Phase::running(at(1)));
}

TEST(FocusTimerPhase, DecodesExactlyOneRecognisedKey)
{
    // Unrecognised keys are ignored at both levels, and a negative remainder is kept as written,
    // since flooring happens only on reading it through remaining().
    EXPECT_EQ(Phase::fromJson(parseJson(R"({"idle": {"remaining": 1500}, "other": 1})")), Phase::idle(1500));
    EXPECT_EQ(Phase::fromJson(parseJson(R"({"paused": {"remaining": -4.25, "extra": true}})")), Phase::paused(-4.25));
    EXPECT_EQ(Phase::fromJson(parseJson(R"({"running": {"endDate": "2026-03-01T14:00:00Z"}})")),
              Phase::running(kNow));
    EXPECT_EQ(Phase::fromJson(parseJson(R"({"idle": {"remaining": 1e9}})")), Phase::idle(1e9));

    // Only the recognised keys are counted, and presence is enough: "running" with null still
    // makes two.
    for (const char* wrongCount : {R"({})", R"({"other": {}})", R"({"idle": {"remaining": 1}, "paused": {"remaining": 1}})",
                                   R"({"idle": {"remaining": 1}, "running": null})"})
        EXPECT_EQ(decodingMessage(wrongCount), "Invalid number of keys found, expected one.") << wrongCount;
    // Here the key count is not the point: the payload is missing, mistyped or unreadable, or the
    // root is not an object.
    for (const char* bad : {R"({"idle": 5})", R"({"idle": {}})", R"({"paused": {"remaining": "5"}})",
                            R"({"running": {"remaining": 5}})", R"({"running": {"endDate": "yesterday"}})",
                            R"({"idle": null})", R"("idle")"})
        EXPECT_THROW(Phase::fromJson(parseJson(bad)), DecodingError) << bad;
}

TEST(FocusTimer, CodingRoundTripsAndRequiresBothKeys)
{
    for (const FocusTimer& original : {timer(1500, Phase::idle(1500)), timer(0, Phase::idle(0)),
                                       timer(900, Phase::paused(123.5)), timer(900, Phase::running(at(300)))}) {
        const Json written = original.toJson();
        EXPECT_EQ(written.size(), 2u);
        EXPECT_EQ(FocusTimer::fromJson(parseJson(dumpJson(written))), original);
    }
    // This pins the stored date form, which a round trip alone would not notice changing.
    EXPECT_EQ(timer(900, Phase::running(kNow)).toJson()["phase"], parseJson(R"({"running": {"endDate": "2026-03-01T14:00:00Z"}})"));

    for (const char* bad : {R"({"phase": {"idle": {"remaining": 0}}})", R"({"duration": 1500})",
                            R"({"duration": null, "phase": {"idle": {"remaining": 0}}})",
                            R"({"duration": "1500", "phase": {"idle": {"remaining": 0}}})"})
        EXPECT_THROW(FocusTimer::fromJson(parseJson(bad)), DecodingError) << bad;
    // JSON has no NaN, so writing fails instead of producing text that could not be read back.
    EXPECT_THROW(timer(std::nan(""), Phase::idle(0)).toJson(), EncodingError);
}
