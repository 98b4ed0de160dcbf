// The part of the start-up that grows with the user's data: the store's state file read and
// decoded, over an empty state, one with 10,000 open tasks, and the heavy records of
// bench/measure-heavy-records.sh (a 10 MB sticky of 100,000 runs and 100,000 notes, 40 MB).

#include "HeavyRecordsState.h"
#include "store/FileStatePersistence.h"
#include "store/model/AppState.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

using namespace pellorin;

namespace {

const Date kNow = Date::fromSecondsSinceEpoch(1772373600); // 2026-03-01T14:00:00Z

// An id with random digits, as a created one has (and as the branch predictor meets them).
QUuid randomId(std::mt19937& random)
{
    const auto byte = [&] { return static_cast<uchar>(random()); };
    return QUuid(static_cast<uint>(random()), static_cast<ushort>(random()), static_cast<ushort>(random()), byte(), byte(),
                 byte(), byte(), byte(), byte(), byte(), byte());
}

void BM_LoadStateFile(benchmark::State& run)
{
    QTemporaryDir folder;
    if (!folder.isValid()) {
        run.SkipWithError("no temporary folder");
        return;
    }
    AppState state = AppState::defaultState(kNow);
    state.tasks.clear();
    std::mt19937 random(27);
    for (int i = 0; i < run.range(0); ++i) {
        FocusTask task;
        task.id = randomId(random);
        task.title = QStringLiteral("Task %1: go through the quarterly figures").arg(i);
        task.detail = i % 4 == 0 ? QStringLiteral("Notes for task %1").arg(i) : QString();
        task.scheduledDay = QStringLiteral("2026-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        state.tasks.push_back(std::move(task));
    }
    const QString path = folder.path() + QStringLiteral("/Pellorin/state.json");
    FileStatePersistence(path, [] { return kNow; }).save(state);
    for (auto _ : run) {
        FileStatePersistence persistence(path, [] { return kNow; });
        benchmark::DoNotOptimize(persistence.load());
    }
}
BENCHMARK(BM_LoadStateFile)->Arg(0)->Arg(10'000)->Unit(benchmark::kMillisecond);

void BM_LoadHeavyStateFile(benchmark::State& run)
{
    QTemporaryDir folder;
    if (!folder.isValid()) {
        run.SkipWithError("no temporary folder");
        return;
    }
    const QString path = folder.path() + QStringLiteral("/Pellorin/state.json");
    FileStatePersistence(path, [] { return kNow; }).save(bench::heavyRecordsState(kNow));
    for (auto _ : run) {
        FileStatePersistence persistence(path, [] { return kNow; });
        benchmark::DoNotOptimize(persistence.load());
    }
}
BENCHMARK(BM_LoadHeavyStateFile)->Unit(benchmark::kMillisecond);

} // namespace
