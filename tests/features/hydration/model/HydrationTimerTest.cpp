/*
 * Pins down how a HydrationTimer goes to JSON and back, and how its level, due flag and remaining
 * seconds follow from the moment passed in. Moments are offsets from a fixed t0, so no result
 * depends on the clock.
 */
#include "features/hydration/model/HydrationTimer.h"

#include <gtest/gtest.h>

#include <limits>

using namespace pellorin;

namespace {
const Date t0 = Date::fromSecondsSinceEpoch(1'772'373'600); // 2026-03-01T14:00:00Z
}

TEST(HydrationTimer, JsonRequiresBothKeys)
{
    const HydrationTimer timer{.interval = 1800, .dueDate = t0};
    const Json json = timer.toJson();
    EXPECT_EQ(json.size(), 2u);
    EXPECT_EQ(json["dueDate"], "2026-03-01T14:00:00Z");
    EXPECT_EQ(HydrationTimer::fromJson(parseJson(dumpJson(json))), timer);
    EXPECT_EQ(HydrationTimer::fromJson(parseJson(R"({"interval": 2700.5, "dueDate": "2026-03-01T14:00:00Z", "x": 1})")),
              (HydrationTimer{2700.5, t0}));

    // Each text breaks one rule: a key missing, null or a string for the number, a number for the
    // date, an array for the object.
    for (const char* bad : {R"({"interval": 2700})", R"({"dueDate": "2026-03-01T14:00:00Z"})",
                            R"({"interval": null, "dueDate": "2026-03-01T14:00:00Z"})",
                            R"({"interval": "2700", "dueDate": "2026-03-01T14:00:00Z"})",
                            R"({"interval": 2700, "dueDate": 0})", "[]"})
        EXPECT_THROW(HydrationTimer::fromJson(parseJson(bad)), DecodingError) << bad;

    EXPECT_THROW((HydrationTimer{std::numeric_limits<double>::infinity(), t0}.toJson()), EncodingError);
}

TEST(HydrationTimer, LevelDueAndRemaining)
{
    const HydrationTimer timer{.interval = 2700, .dueDate = t0.addingSeconds(2700)};
    struct Case {
        double elapsed;
        double level;
        bool due;
        double remaining;
    };
    // Of 2700 s, 1350 gone leaves 1350 / 2700 = 0.5. Before the start the level is held at 1
    // though remaining grows to 2800; past the due date both stay at 0.
    for (const Case& c : {Case{-100, 1, false, 2800}, Case{0, 1, false, 2700}, Case{1350, 0.5, false, 1350},
                          Case{2700, 0, true, 0}, Case{9000, 0, true, 0}}) {
        const Date now = t0.addingSeconds(c.elapsed);
        EXPECT_DOUBLE_EQ(timer.fillLevel(now), c.level) << c.elapsed;
        EXPECT_EQ(timer.isDue(now), c.due) << c.elapsed;
        EXPECT_DOUBLE_EQ(timer.remaining(now), c.remaining) << c.elapsed;
    }
    // The due date is still 100 s ahead, but with no positive interval to divide by, the level is
    // 0.
    for (double interval : {0.0, -60.0})
        EXPECT_EQ((HydrationTimer{interval, t0.addingSeconds(100)}.fillLevel(t0)), 0.0) << interval;
}
