// The habit and hydration readings over a full history: the habits and hydration views
// call them on every redraw.

#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "store/model/DayKey.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

#include <memory>

using namespace pellorin;

namespace {

Date benchNow()
{
    const QDateTime noon(QDate(2026, 3, 1), QTime(12, 0), dayKeyCalendar().timeZone());
    return Date::fromQDateTime(noon);
}

// Drinks and finished tasks on every one of the days kept, so that both streaks run the
// whole history.
AppState fullHistory(Date now)
{
    AppState state = AppState::defaultState(now);
    const QDate today = dayKeyCalendar().date(now);
    for (int back = 0; back <= kDaysKept; ++back) {
        const QString key = dayKey(today.addDays(-back));
        state.drinks[key] = 1 + back % 8;
        state.activityLog.tasksCompleted[key] = 1 + back % 5;
    }
    return state;
}

std::unique_ptr<AppStore> makeStore()
{
    const Date now = benchNow();
    auto memory = std::make_unique<InMemoryStatePersistence>();
    memory->save(fullHistory(now));
    return std::make_unique<AppStore>(std::move(memory), [now] { return now; }, false);
}

void BM_ActivityGridDays(benchmark::State& state)
{
    const auto store = makeStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(store->activityGridDays());
}
BENCHMARK(BM_ActivityGridDays);

void BM_ActivityWeeksCached(benchmark::State& state)
{
    const auto store = makeStore();
    store->activityWeeks(2026);
    for (auto _ : state)
        benchmark::DoNotOptimize(&store->activityWeeks(2026));
}
BENCHMARK(BM_ActivityWeeksCached);

void BM_ActivityWeeksUncached(benchmark::State& state)
{
    // A new year on every call; the store is replaced (outside the timing) once the years
    // run out, so the cache never serves a call.
    constexpr int kFirstYear = 2000;
    constexpr int kLastYear = 2040;
    auto store = makeStore();
    int year = kFirstYear;
    for (auto _ : state) {
        if (year > kLastYear) {
            state.PauseTiming();
            store = makeStore();
            year = kFirstYear;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(&store->activityWeeks(year++));
    }
}
BENCHMARK(BM_ActivityWeeksUncached);

void BM_CompletionStreak(benchmark::State& state)
{
    const auto store = makeStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(store->completionStreak());
}
BENCHMARK(BM_CompletionStreak);

void BM_HydrationStreak(benchmark::State& state)
{
    const auto store = makeStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(store->hydrationStreak());
}
BENCHMARK(BM_HydrationStreak);

void BM_AverageDrinks14(benchmark::State& state)
{
    const auto store = makeStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(store->averageDrinks(14));
}
BENCHMARK(BM_AverageDrinks14);

void BM_BestDrinkDay14(benchmark::State& state)
{
    const auto store = makeStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(store->bestDrinkDay(14));
}
BENCHMARK(BM_BestDrinkDay14);

void BM_RecentDays14(benchmark::State& state)
{
    const auto store = makeStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(store->recentDays(14));
}
BENCHMARK(BM_RecentDays14);

} // namespace
