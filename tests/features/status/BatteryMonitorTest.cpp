/*
 * Checks how raw power readings become a BatteryState, when BatteryMonitor announces one, and how
 * it imports past samples. stateFrom() rounds a reading to whole figures, and what is announced is
 * a change of state, not of reading, so a difference lost in the rounding emits nothing. The fake
 * sources push readings through setBattery() and hand out a preset history.
 */
#include "features/status/BatteryMonitor.h"
#include "support/FakePowerSources.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace pellorin;
using test::FakePowerSources;

namespace {

PowerSupplyReading reading(double percentage, std::uint32_t state, bool onBattery)
{
    PowerSupplyReading made;
    made.percentage = percentage;
    made.state = state;
    made.onBattery = onBattery;
    return made;
}

} // namespace

TEST(BatteryMonitor, StateFromPowerServiceProperties)
{
    struct Case {
        const char* name;
        PowerSupplyReading in;
        BatteryState out;
    };
    // Starts from a default BatteryState, so the estimate, health and cycle count are expected to
    // keep their defaults unless a case sets them.
    const auto battery = [](std::int64_t percentage, bool charging, bool plugged) {
        BatteryState state;
        state.isPresent = true;
        state.percentage = percentage;
        state.isCharging = charging;
        state.isPluggedIn = plugged;
        return state;
    };
    std::vector<Case> cases;
    cases.push_back({"halves round away from zero", reading(12.5, 2, true), battery(13, false, false)});
    cases.push_back({"above 100 is kept", reading(101.4, 4, false), battery(101, false, true)});
    {
        PowerSupplyReading in = reading(40, 1, false);
        in.timeToFull = 4500;
        in.timeToEmpty = 9000;
        BatteryState out = battery(40, true, true);
        // 4500 s over 60 is 75 minutes; the 9000 s to empty are there to show that charging passes
        // them over.
        out.minutesRemaining = 75;
        cases.push_back({"charging takes the time to full", in, out});
    }
    {
        PowerSupplyReading in = reading(40, 2, true);
        in.timeToFull = 4500;
        // 59 s holds no whole minute, and the time to full must not stand in for it while
        // discharging.
        in.timeToEmpty = 59;
        cases.push_back({"under a minute is no estimate", in, battery(40, false, false)});
    }
    {
        PowerSupplyReading in = reading(80, 5, false);
        in.energyFull = 4500;
        in.energyFullDesign = 5000;
        in.chargeCycles = 312;
        BatteryState out = battery(80, false, true);
        out.healthPercentage = 90;
        out.cycleCount = 312;
        cases.push_back({"health and cycles", in, out});
    }
    {
        PowerSupplyReading in = reading(80, 2, true);
        in.energyFull = 4500;
        // Health is a share of the design capacity, 4500 of 5000 being 90 above, so a capacity of
        // 0 must yield none. A count of 0 cycles is likewise left out.
        in.energyFullDesign = 0;
        in.chargeCycles = 0;
        cases.push_back({"no design capacity, zero cycles", in, battery(80, false, false)});
    }
    for (const Case& c : cases)
        EXPECT_EQ(BatteryMonitor::stateFrom(c.in), c.out) << c.name;
    EXPECT_EQ(BatteryMonitor::stateFrom(std::nullopt), BatteryState::absent());
}

TEST(BatteryMonitor, PublishesOnlyChanges)
{
    auto owned = std::make_unique<FakePowerSources>();
    // The monitor takes over the sources, so this pointer is good for as long as the monitor
    // lives.
    FakePowerSources* sources = owned.get();
    BatteryMonitor monitor(std::move(owned));
    EXPECT_EQ(monitor.state(), BatteryState::absent());
    QSignalSpy published(&monitor, &BatteryMonitor::stateChanged);

    sources->setBattery(test::dischargingBattery(55, 600));
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(monitor.state().percentage, 55);
    sources->setBattery(test::dischargingBattery(55.2, 600)); // the same state
    EXPECT_EQ(published.count(), 1);
    // 660 s is 11 minutes against 10 before, whereas the 55.2 above had rounded back to 55.
    sources->setBattery(test::dischargingBattery(55, 660)); // only the estimate
    EXPECT_EQ(published.count(), 2);
    sources->setBattery(std::nullopt);
    EXPECT_EQ(published.count(), 3);
    EXPECT_FALSE(monitor.state().isPresent);
}

TEST(BatteryMonitor, ImportsTheHistoryOldestFirst)
{
    auto owned = std::make_unique<FakePowerSources>();
    // Listed newest first. The sample at 999'000 lies before the start of 999'500 and is dropped;
    // the other two come back turned round, 52 before 50.
    owned->history = {{1'000'600, 50, 2}, {1'000'000, 52, 2}, {999'000, 60, 1}};
    BatteryMonitor monitor(std::move(owned));
    std::vector<BatterySample> samples;
    bool done = false;
    monitor.importHistory(Date::fromSecondsSinceEpoch(999'500), 300, [&](std::vector<BatterySample> got) {
        samples = std::move(got);
        done = true;
    });
    // The callback need not have run when importHistory() returns, so the event loop turns until
    // done is set.
    QTRY_VERIFY(done);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].percentage, 52);
    EXPECT_EQ(samples[1].percentage, 50);
}
