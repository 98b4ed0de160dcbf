// The expense figures over a heavy user's log: the expense views call several of them on
// every redraw, once a second, so each must stay well under a millisecond.

#include "features/money/ExpenseMath.h"
#include "features/money/ExpensesFlyout.h"
#include "features/money/ExpensesReading.h"
#include "store/model/AppState.h"

#include <QDateTime>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <vector>

using namespace pellorin;

namespace {

// Times the expense calculations one by one and in two bundles, the card's reading and one flyout
// redraw, over a single synthetic log. The log is built on first use and shared from then on, and
// it is laid out backwards from a fixed moment that also serves as the current time for the
// figures. Each benchmark runs twice: its argument picks a calendar, and the same argument names
// the time zone in the report.
constexpr int kExpenses = 20'000;
constexpr int kDays = 730;

Date benchNow()
{
    // Fixed so that runs compare: a Wednesday, 12:00 in UTC and 13:00 in Berlin, so both calendars
    // are on the same day.
    return Date::fromQDateTime(QDateTime(QDate(2026, 3, 18), QTime(12, 0), QTimeZone::utc()));
}

// 20,000 entries spread evenly over the two years kept, newest last, in every category.
const std::vector<Expense>& heavyLog()
{
    static const std::vector<Expense> log = [] {
        std::vector<Expense> made;
        made.reserve(kExpenses);
        const Date now = benchNow();
        // 63,072,000 seconds. As a double it also keeps span * i below from overflowing an int.
        const double span = static_cast<double>(kDays) * 86'400;
        for (int i = 0; i < kExpenses; ++i) {
            Expense expense;
            expense.id = QUuid::createUuid();
            // The cents run from 10 to 99, so they have two digits without padding: i = 0 gives
            // 1.10, i = 100 gives 4.20. The result is dereferenced unchecked, so the text must
            // stay parseable.
            expense.amount = *Decimal::fromText(std::to_string(1 + i % 97) + "." + std::to_string(10 + i % 90));
            // Values 0 to 7 in turn, 2,500 entries each; the cast checks nothing, so the 8 must
            // fit the enum.
            expense.category = static_cast<ExpenseCategory>(i % 8);
            // One entry every 3,153.6 seconds, about 27 a day. The first lies the whole span back
            // and the last 3,153.6 seconds before now, so none is in the future.
            expense.date = now.addingSeconds(-span + span * i / kExpenses);
            made.push_back(expense);
        }
        return made;
    }();
    return log;
}

ExpenseCalendar calendarFor(int zone)
{
    // Berlin has days of 23 and 25 hours when its clocks change, which UTC never has. Any argument
    // but 0 selects Berlin, and zoneLabel must follow the same mapping.
    return zone == 0 ? ExpenseCalendar{QTimeZone::utc(), Qt::Sunday}
                     : ExpenseCalendar{QTimeZone("Europe/Berlin"), Qt::Monday};
}

void zoneLabel(benchmark::State& state)
{
    state.SetLabel(state.range(0) == 0 ? "UTC" : "Europe/Berlin");
}

void BM_Total(benchmark::State& state)
{
    // Made before the loop, so that looking up the time zone is not timed.
    const ExpenseCalendar calendar = calendarFor(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpenseMath::total(heavyLog(), benchNow(), calendar));
    zoneLabel(state);
}

void BM_TotalInMonth(benchmark::State& state)
{
    const ExpenseCalendar calendar = calendarFor(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpenseMath::totalInMonth(heavyLog(), benchNow(), calendar));
    zoneLabel(state);
}

void BM_PeriodTotalWeekly(benchmark::State& state)
{
    const ExpenseCalendar calendar = calendarFor(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ExpenseMath::periodTotal(heavyLog(), ExpenseBudgetPeriod::weekly, benchNow(), calendar));
    zoneLabel(state);
}

void BM_Entries(benchmark::State& state)
{
    const ExpenseCalendar calendar = calendarFor(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpenseMath::entries(heavyLog(), benchNow(), calendar));
    zoneLabel(state);
}

void BM_CategoryTotals(benchmark::State& state)
{
    const ExpenseCalendar calendar = calendarFor(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpenseMath::categoryTotals(heavyLog(), benchNow(), calendar));
    zoneLabel(state);
}

void BM_SuggestedCategory(benchmark::State& state)
{
    const ExpenseCalendar calendar = calendarFor(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpenseMath::suggestedCategory(heavyLog(), benchNow(), calendar));
    zoneLabel(state);
}

AppState heavyState()
{
    AppState state;
    state.expenseLog = heavyLog();
    state.expenses.dailyBudget = *Decimal::fromText("250");
    state.expenses.budgetPeriod = ExpenseBudgetPeriod::weekly;
    return state;
}

// What the expenses card works out at each change of the store.
void BM_CardReading(benchmark::State& state)
{
    const ExpenseCalendar calendar = calendarFor(static_cast<int>(state.range(0)));
    // Built outside the loop, so that filling the state with the log is not timed.
    const AppState heavy = heavyState();
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpensesReading::of(heavy, benchNow(), false, calendar));
    zoneLabel(state);
}

// The figures of one flyout redraw: the chosen day's entries and total, the period, the seven
// days, the month by category and its total, the suggestion, and the panel's layout key.
void BM_FlyoutFigures(benchmark::State& state)
{
    const ExpenseCalendar calendar = calendarFor(static_cast<int>(state.range(0)));
    const AppState heavy = heavyState();
    const Date now = benchNow();
    // One iteration makes fourteen calls, eight of them to total, so its time is a sum to hold
    // against the single benchmarks.
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExpenseMath::entries(heavy.expenseLog, now, calendar));
        benchmark::DoNotOptimize(ExpenseMath::total(heavy.expenseLog, now, calendar));
        benchmark::DoNotOptimize(
            ExpenseMath::periodTotal(heavy.expenseLog, heavy.expenses.budgetPeriod, now, calendar));
        const QDate today = calendar.day(now);
        // From 12 to 18 March, today included again. Stepping by date and then taking the day's
        // start stays right across a clock change, where subtracting 86,400 seconds would drift.
        for (int k = -6; k <= 0; ++k)
            benchmark::DoNotOptimize(ExpenseMath::total(heavy.expenseLog, calendar.startOf(today.addDays(k)), calendar));
        benchmark::DoNotOptimize(ExpenseMath::categoryTotals(heavy.expenseLog, now, calendar));
        benchmark::DoNotOptimize(ExpenseMath::totalInMonth(heavy.expenseLog, now, calendar));
        benchmark::DoNotOptimize(ExpenseMath::suggestedCategory(heavy.expenseLog, now, calendar));
        // Takes no calendar, so the benchmark's argument does not reach this call.
        benchmark::DoNotOptimize(ExpensesFlyout::layoutKey(heavy, now));
    }
    zoneLabel(state);
}

} // namespace

// The arguments are what range(0) reads, so each registration needs them. In microseconds, the
// millisecond limit reads as 1,000.
BENCHMARK(BM_CardReading)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlyoutFigures)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Total)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TotalInMonth)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeriodTotalWeekly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Entries)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CategoryTotals)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SuggestedCategory)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
