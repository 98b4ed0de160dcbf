// The device status readings: one sample of the System monitor over the running machine,
// taken every 2 s while the System card is on the dock, and the battery chart's columns over
// a full 48-hour log, made on every redraw of the battery flyout.

#include "features/status/SystemMonitor.h"
#include "features/status/model/BatteryLog.h"

#include <benchmark/benchmark.h>

using namespace pellorin;

namespace {

void BM_SystemSample(benchmark::State& state)
{
    SystemMonitor::Readers readers = SystemMonitor::machineReaders();
    readers.disk = nullptr; // read off the main thread at most once a minute, not per sample
    SystemMonitor monitor(readers);
    Date now = Date::now();
    for (auto _ : state) {
        now = now.addingSeconds(2);
        monitor.sample(now);
        benchmark::DoNotOptimize(monitor.reading());
    }
}
BENCHMARK(BM_SystemSample);

void BM_BatteryLogColumns(benchmark::State& state)
{
    const Date now = Date::fromSecondsSinceEpoch(1'772'000'000);
    BatteryLog log;
    for (double ago = BatteryLog::retention; ago >= 0; ago -= BatteryLog::minimumSpacing)
        log.samples.push_back({.at = now.addingSeconds(-ago), .percentage = 50, .isCharging = false});
    for (auto _ : state)
        benchmark::DoNotOptimize(log.columns(now, 48, 86'400));
    state.counters["samples"] = static_cast<double>(log.samples.size());
}
BENCHMARK(BM_BatteryLogColumns);

} // namespace
