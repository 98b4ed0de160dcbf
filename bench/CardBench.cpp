// The dock's cards over a heavy user's state (10,000 tasks, 5,000 notes, 20,000 expenses): what one
// store change that no card shows costs with the default cards and with all seventeen, one tick
// with nothing due, and opening the expenses flyout. Offscreen, with its own main.

#include "dock/DockCardStack.h"
#include "dock/DockDropState.h"
#include "features/money/ExpensesFlyout.h"
#include "shell/CardSwitch.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "store/model/AppState.h"

#include <QApplication>
#include <QPixmap>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace pellorin;

namespace {

const Date kCardNow = Date::fromSecondsSinceEpoch(1772373600); // 2026-03-01T14:00:00Z

QUuid cardBenchId(std::uint16_t kind, int index)
{
    return QUuid(static_cast<uint>(index), kind, 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 0x01);
}

AppState heavyCardState(bool allCards)
{
    AppState state = AppState::defaultState(kCardNow);
    state.tasks.clear();
    for (int i = 0; i < 10'000; ++i) {
        FocusTask task;
        task.id = cardBenchId(0x7a51, i);
        task.title = QStringLiteral("Task %1: go through the quarterly figures").arg(i);
        task.status = static_cast<TaskStatus>(i % 3);
        state.tasks.push_back(std::move(task));
    }
    for (int i = 0; i < 5'000; ++i) {
        Note note;
        note.id = cardBenchId(0x1107, i);
        note.text = QStringLiteral("Note %1: call back about the invoice").arg(i);
        note.createdAt = kCardNow.addingSeconds(-86400.0 - i * 60.0);
        note.updatedAt = kCardNow.addingSeconds(-i * 60.0);
        state.notes.push_back(std::move(note));
    }
    for (int i = 0; i < 20'000; ++i) {
        Expense expense;
        expense.id = cardBenchId(0xe4e5, i);
        expense.amount = *Decimal::fromText(std::to_string(1 + i % 200) + '.' + std::to_string(10 + i % 90));
        expense.category = static_cast<ExpenseCategory>(i % 8);
        if (i % 3 == 0)
            expense.note = QStringLiteral("Expense %1").arg(i);
        expense.date = kCardNow.addingSeconds(-i * 3000.0);
        state.expenseLog.push_back(std::move(expense));
    }
    if (allCards)
        state.appearance.hiddenCards.clear();
    return state;
}

std::unique_ptr<AppStore> heavyCardStore(bool allCards, Date* now)
{
    auto memory = std::make_unique<InMemoryStatePersistence>();
    memory->save(heavyCardState(allCards));
    return std::make_unique<AppStore>(std::move(memory), [now] { return *now; });
}

// The card stack over the store, shown, with every card made and painted once.
struct Dock {
    explicit Dock(AppStore& store)
    {
        auto* layout = new QVBoxLayout(&window);
        stack = new DockCardStack(
            store, drop,
            [](AppStore& cardStore, DockCard card, std::function<void()> open, QWidget* parent) {
                return makeCardView(cardStore, card, std::move(open), parent);
            },
            {}, &window);
        layout->addWidget(stack);
        window.show();
        QApplication::processEvents();
    }
    DockDropState drop;
    QWidget window;
    DockCardStack* stack = nullptr;
};

// A setting no card shows, changed back and forth; what the cards do about it is painted.
void BM_UnrelatedStoreChange(benchmark::State& run)
{
    Date now = kCardNow;
    const auto store = heavyCardStore(run.range(0) != 0, &now);
    Dock dock(*store);
    bool open = false;
    for (auto _ : run) {
        open = !open;
        store->setHydrationHistoryOpen(open);
        QApplication::processEvents();
    }
    run.counters["cards"] = static_cast<double>(dock.stack->cards().size());
}
BENCHMARK(BM_UnrelatedStoreChange)->ArgName("all")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same change with no dock: what the store itself takes.
void BM_UnrelatedStoreChangeNoDock(benchmark::State& run)
{
    Date now = kCardNow;
    const auto store = heavyCardStore(false, &now);
    bool open = false;
    for (auto _ : run) {
        open = !open;
        store->setHydrationHistoryOpen(open);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_UnrelatedStoreChangeNoDock)->Unit(benchmark::kMicrosecond);

// One tick with nothing due: the cards that show the time follow it.
void BM_TickWithCards(benchmark::State& run)
{
    Date now = kCardNow;
    const auto store = heavyCardStore(run.range(0) != 0, &now);
    Dock dock(*store);
    for (auto _ : run) {
        now = now.addingSeconds(1);
        store->tick();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TickWithCards)->ArgName("all")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The expenses flyout made over the 20,000 expenses, laid out, shown and painted once: today
// holds the heavy state's 17 entries, or 500 more.
void BM_OpenExpensesFlyout(benchmark::State& run)
{
    Date now = kCardNow;
    AppState state = heavyCardState(false);
    for (int i = 0; i < run.range(0); ++i) {
        Expense expense;
        expense.id = cardBenchId(0xe4e6, i);
        expense.amount = *Decimal::fromText("4.20");
        expense.date = kCardNow.addingSeconds(-i * 60.0);
        state.expenseLog.push_back(std::move(expense));
    }
    auto memory = std::make_unique<InMemoryStatePersistence>();
    memory->save(state);
    AppStore store(std::move(memory), [&now] { return now; });
    std::size_t rows = 0;
    for (auto _ : run) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* flyout = new ExpensesFlyout(store, &window);
        layout->addWidget(flyout);
        window.show();
        window.adjustSize();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
        rows = flyout->rowCount();
    }
    run.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_OpenExpensesFlyout)->ArgName("more")->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
