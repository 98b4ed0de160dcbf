// The store's one-second tick when nothing falls due, over a small and a very large task
// list: it should cost the same whatever the number of tasks.

#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "store/model/AppState.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace pellorin;

namespace {

const Date kNow = Date::fromSecondsSinceEpoch(1772373600); // 2026-03-01T14:00:00Z

void BM_TickNothingDue(benchmark::State& run)
{
    AppState state = AppState::defaultState(kNow);
    state.tasks.clear();
    for (int i = 0; i < run.range(0); ++i) {
        FocusTask task;
        task.id = QUuid(static_cast<uint>(i), 0x7a51, 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 0x01);
        task.title = QStringLiteral("Task %1").arg(i);
        task.status = i % 2 == 0 ? TaskStatus::todo : TaskStatus::done;
        state.tasks.push_back(std::move(task));
    }
    auto persistence = std::make_unique<InMemoryStatePersistence>();
    persistence->save(state);
    Date now = kNow;
    AppStore store(std::move(persistence), [&now] { return now; });
    for (auto _ : run) {
        now = now.addingSeconds(1);
        store.tick();
    }
}
BENCHMARK(BM_TickNothingDue)->Arg(10)->Arg(50'000)->Unit(benchmark::kMicrosecond);

} // namespace
