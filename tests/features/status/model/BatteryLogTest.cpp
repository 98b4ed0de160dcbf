/*
 * Checks the battery log as a list of timed samples: strict JSON decoding, recording with thinning
 * and trimming, merging of imported samples, and the summaries drawn from it for a chart and the
 * last full charge. Samples are written as seconds from one fixed start, and results are turned
 * back into such offsets for comparison. Two limits run through the tests: 300 s between samples
 * with the same flag, and the retention window counted back from a given time.
 */
#include "features/status/model/BatteryLog.h"

#include "store/coding/Json.h"

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

const Date kLogStart = Date::fromSecondsSinceEpoch(1'772'373'600); // 2026-03-01T14:00:00Z

Date logAt(double seconds)
{
    return kLogStart.addingSeconds(seconds);
}

// Percentage and flag have defaults because most tests turn on time alone; samples a few seconds
// apart then also share a flag, which matters for thinning.
BatterySample sample(double seconds, std::int64_t percentage = 50, bool charging = false)
{
    return {.at = logAt(seconds), .percentage = percentage, .isCharging = charging};
}

std::vector<double> times(const BatteryLog& log)
{
    std::vector<double> result;
    for (const BatterySample& s : log.samples)
        result.push_back(s.at.secondsSince(kLogStart));
    return result;
}

} // namespace

TEST(BatteryLog, JsonRoundTripsAndDecodesStrictly)
{
    // The -3 is deliberate: a percentage out of range is carried through both ways, neither
    // clamped nor refused.
    const BatteryLog log{.samples = {sample(0, 85, true), sample(600, -3, false)}};
    const Json json = log.toJson();
    EXPECT_EQ(json, parseJson(R"({"samples": [
        {"at": "2026-03-01T14:00:00Z", "percentage": 85, "isCharging": true},
        {"at": "2026-03-01T14:10:00Z", "percentage": -3, "isCharging": false}]})"));
    // Goes through text as well, so the dates must survive being printed and parsed, not just held
    // in the Json value.
    EXPECT_EQ(BatteryLog::fromJson(parseJson(dumpJson(json))), log);
    EXPECT_EQ(BatteryLog::fromJson(parseJson(R"({"samples": []})")), BatteryLog{});

    // A missing key, a null, a wrong container, a fraction, a number in place of a flag and an
    // unreadable date each throw; none is filled with a default, unlike in the settings.
    for (const char* bad : {
             R"({})",
             R"({"samples": null})",
             R"({"samples": {}})",
             R"([])",
             R"({"samples": [{"at": "2026-03-01T14:00:00Z", "percentage": 85}]})",
             R"({"samples": [{"at": "2026-03-01T14:00:00Z", "percentage": 85.5, "isCharging": true}]})",
             R"({"samples": [{"at": "2026-03-01T14:00:00Z", "percentage": 85, "isCharging": 1}]})",
             R"({"samples": [{"at": "yesterday", "percentage": 85, "isCharging": true}]})",
             R"({"samples": [{"at": "2026-03-01T14:00:00Z", "percentage": null, "isCharging": true}]})",
         })
        EXPECT_THROW(BatteryLog::fromJson(parseJson(bad)), DecodingError) << bad;
}

TEST(BatteryLog, RecordThinsReadingsWithTheSameFlag)
{
    struct Case {
        const char* name;
        double gap;
        bool flagChanges;
        std::size_t expected;
    };
    // 300 s is enough and 299 s is not, but a changed flag is kept after 1 s. A reading 10 s
    // before the last one, with the same flag, is dropped.
    for (const Case& c : {Case{"same flag 299 s", 299, false, 1}, Case{"same flag 300 s", 300, false, 2},
                          Case{"other flag 1 s", 1, true, 2}, Case{"same flag, earlier", -10, false, 1}}) {
        BatteryLog log;
        log.record(80, false, kLogStart);
        // The first reading is not charging, so flagChanges serves directly as the second
        // reading's flag.
        log.record(79, c.flagChanges, logAt(c.gap));
        EXPECT_EQ(log.samples.size(), c.expected) << c.name;
    }
}

TEST(BatteryLog, RecordTrimsOnlyWhenItAdds)
{
    BatteryLog log{.samples = {sample(0), sample(3600)}};
    const double twoDays = BatteryLog::retention;

    // Dropped as a repeat: stale samples stay, the log is left as it was.
    BatteryLog dropped = log;
    // The last sample now lies 100 s before the reading below and has the same flag, so the
    // reading is dropped. The sample at 0 is already outside the window, and its staying shows
    // that no trim took place.
    dropped.samples.back().at = logAt(twoDays + 1000);
    const BatteryLog before = dropped;
    dropped.record(40, false, logAt(twoDays + 1100));
    EXPECT_EQ(dropped, before);

    // Added: samples older than 48 hours before the reading go.
    log.record(40, false, logAt(twoDays + 1800));
    EXPECT_EQ(times(log), (std::vector<double>{3600, twoDays + 1800}));
}

TEST(BatteryLog, RecordKeepsTimeOrderWhenTheClockGoesBack)
{
    BatteryLog log{.samples = {sample(0, 50, false), sample(600, 52, false)}};
    // The flag differs, so this reading is kept despite being close, and it is inserted between
    // its neighbours rather than appended. Code that takes the last sample as the newest depends
    // on this order.
    log.record(53, true, logAt(300));
    EXPECT_EQ(times(log), (std::vector<double>{0, 300, 600}));
    EXPECT_TRUE(log.samples[1].isCharging);
}

TEST(BatteryLog, TrimKeepsTheWindowInclusive)
{
    // Puts the start of the window exactly at 0: the sample there stays, the one a second earlier
    // goes.
    const Date now = logAt(BatteryLog::retention);
    BatteryLog log{.samples = {sample(-1), sample(0), sample(10)}};
    log.trim(now);
    EXPECT_EQ(times(log), (std::vector<double>{0, 10}));

    BatteryLog empty;
    empty.trim(now);
    EXPECT_TRUE(empty.samples.empty());
}

TEST(BatteryLog, NormalisedAddsOnlySamplesAwayFromLoggedOnes)
{
    const BatteryLog log{.samples = {sample(1000), sample(5000)}};
    const Date now = logAt(6000);

    // The distance is measured to logged samples only, never between imports, and a sample is
    // dropped only when it is nearer than 300 s.
    const BatteryLog merged = log.normalised(
        {
            sample(1300),   // exactly 300 s after a logged one: added
            sample(4700.1), // 299.9 s before a logged one: dropped
            sample(700.1),  // 299.9 s before the first: dropped
            sample(3000),   // two imports 10 s apart, nothing logged near: both added
            sample(3010),
            sample(-500), // older than everything: sorted to the front
        },
        now);
    EXPECT_EQ(times(merged), (std::vector<double>{-500, 1000, 1300, 3000, 3010, 5000}));
    EXPECT_EQ(times(log), (std::vector<double>{1000, 5000})); // the original is untouched
}

TEST(BatteryLog, NormalisedTrimsUnlessTheImportIsEmpty)
{
    const BatteryLog stale{.samples = {sample(0), sample(100'000)}};
    // The window starts at 50,000 s, so the sample at 0 is stale. An empty import still returns it
    // untouched, as no work is done at all.
    const Date now = logAt(BatteryLog::retention + 50'000);

    EXPECT_EQ(stale.normalised({}, now), stale);
    // Every import is dropped as near a logged sample, but the log is still trimmed.
    EXPECT_EQ(times(stale.normalised({sample(100'010)}, now)), (std::vector<double>{100'000}));
}

TEST(BatteryLog, NormalisedSortIsStableOnEqualTimes)
{
    const BatteryLog log{.samples = {sample(0, 10)}};
    // The imports with 1 and 3 share the time 900 and must keep the order they were given in,
    // after the one at 600.
    const BatteryLog merged = log.normalised({sample(900, 1), sample(600, 2), sample(900, 3)}, logAt(1000));
    std::vector<std::int64_t> percentages;
    for (const BatterySample& s : merged.samples)
        percentages.push_back(s.percentage);
    EXPECT_EQ(percentages, (std::vector<std::int64_t>{10, 2, 1, 3}));
}

TEST(BatteryLog, ColumnsCoverTheSpanOldestFirst)
{
    // The window runs from 0 to 86,400 s, and 48 columns make each 1,800 s wide. Time 86,400 would
    // give index 48, so it is held to 47, as is the later 90,000.
    const Date now = logAt(86'400);
    const BatteryLog log{.samples = {
                             sample(-1, 10),               // a second before the window: left out
                             sample(0, 20),                // exactly at the start: column 0
                             sample(1'800 * 3 + 10, 30, true),
                             sample(1'800 * 3 + 900, 35),  // same column, later: its percentage wins
                             sample(86'400, 40),           // at now: the last column
                             sample(90'000, 45),           // after now: the last column too
                         }};
    const std::vector<BatteryLog::Column> columns = log.columns(now, 48, 86'400);
    ASSERT_EQ(columns.size(), 48u);
    EXPECT_EQ(columns[0], (BatteryLog::Column{.percentage = 20, .charging = false}));
    // The two samples here differ: the later one sets the percentage to 35, but one charging
    // sample is enough to mark the whole column.
    EXPECT_EQ(columns[3], (BatteryLog::Column{.percentage = 35, .charging = true}));
    EXPECT_EQ(columns[47], (BatteryLog::Column{.percentage = 45, .charging = false}));
    // A column without samples stays at its default and takes nothing over from its neighbour.
    EXPECT_EQ(columns[1], BatteryLog::Column{});
    EXPECT_TRUE(log.columns(now, 0, 86'400).empty());
    EXPECT_TRUE(log.columns(now, -2, 86'400).empty());
}

TEST(BatteryLog, LastFullChargeIsTheNewestSampleAtOrAboveAHundred)
{
    // The newest match wins wherever it stands, and 101 counts as full too.
    EXPECT_EQ((BatteryLog{.samples = {sample(0, 100), sample(10, 99), sample(20, 100)}}).lastFullCharge(), logAt(20));
    EXPECT_EQ((BatteryLog{.samples = {sample(0, 101), sample(10, 99)}}).lastFullCharge(), logAt(0));
    EXPECT_EQ((BatteryLog{.samples = {sample(0, 99)}}).lastFullCharge(), std::nullopt);
    EXPECT_EQ(BatteryLog{}.lastFullCharge(), std::nullopt);
}
