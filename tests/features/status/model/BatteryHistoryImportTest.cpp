#include "features/status/model/BatteryHistoryImport.h"

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

constexpr std::int64_t kImportStart = 1'772'373'600;

std::vector<std::pair<double, bool>> walk(std::vector<ChargePoint> points, std::int64_t since = kImportStart)
{
    std::vector<std::pair<double, bool>> result;
    for (const BatterySample& sample :
         importedSamples(std::move(points), Date::fromSecondsSinceEpoch(static_cast<double>(since)), 300))
        result.emplace_back(sample.at.secondsSinceEpoch() - static_cast<double>(kImportStart), sample.isCharging);
    return result;
}

} // namespace

TEST(BatteryHistoryImport, WalksOldestFirstAndThinsAgainstTheLastKeptSample)
{
    using Walk = std::vector<std::pair<double, bool>>;
    // Newest first, as the power service answers.
    EXPECT_EQ(walk({{kImportStart + 600, 50, 2}, {kImportStart + 300, 51, 2}, {kImportStart, 52, 2}}), (Walk{{0, false}, {300, false}, {600, false}}));
    // Two external-power points 200 s apart keep the first; a battery point 10 s later is kept.
    EXPECT_EQ(walk({{kImportStart, 80, 1}, {kImportStart + 200, 81, 4}, {kImportStart + 210, 81, 2}}), (Walk{{0, true}, {210, false}}));
    // Every 100 s with the same source: one sample every 300 s, counted from the last kept one.
    std::vector<ChargePoint> steady;
    for (int i = 0; i <= 7; ++i)
        steady.push_back({kImportStart + 100 * i, 60, 2});
    EXPECT_EQ(walk(steady), (Walk{{0, false}, {300, false}, {600, false}}));
    // Before `since` left out, `since` itself kept; unknown states skipped.
    EXPECT_EQ(walk({{kImportStart - 1, 50, 2}, {kImportStart, 50, 5}, {kImportStart + 400, 50, 0}, {kImportStart + 500, 50, 6}}),
              (Walk{{0, true}, {500, false}}));
    EXPECT_TRUE(walk({}).empty());
}

TEST(BatteryHistoryImport, RoundsThePercentage)
{
    const auto samples = importedSamples({{kImportStart, 12.5, 3}}, Date::fromSecondsSinceEpoch(0), 300);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].percentage, 13);
}
