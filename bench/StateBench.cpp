// The state file's costs at a large size: decoding (parse + AppState::fromJson), encoding
// (toJson + dumpJson), and one store change with its save to a real file.

#include "store/AppStore.h"
#include "store/FileStatePersistence.h"
#include "store/coding/Json.h"
#include "store/model/AppState.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace pellorin;

namespace {

const Date kNow = Date::fromSecondsSinceEpoch(1772373600); // 2026-03-01T14:00:00Z

constexpr int kTasks = 10'000;
constexpr int kNotes = 5'000;
constexpr int kExpenses = 20'000;
constexpr int kBatteryStep = 300; // one sample every 5 minutes over the whole 48-hour log

QUuid fixedId(std::uint16_t kind, int index)
{
    return QUuid(static_cast<uint>(index), kind, 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 0x01);
}

// Every list at a heavy user's size, each record with its optional parts filled, every date
// inside the logs' kept spans.
AppState largeState()
{
    AppState state = AppState::defaultState(kNow);
    state.tasks.clear();
    state.tasks.reserve(kTasks);
    for (int i = 0; i < kTasks; ++i) {
        FocusTask task;
        task.id = fixedId(0x7a51, i);
        task.title = QStringLiteral("Task %1: go through the quarterly figures").arg(i);
        task.durationSeconds = FocusTask::minDurationSeconds + i % 3000;
        task.status = static_cast<TaskStatus>(i % 3);
        task.scheduledDay = QStringLiteral("2026-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        if (task.status == TaskStatus::done)
            task.completedOn = QStringLiteral("2026-02-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        task.detail = QStringLiteral("Notes for task %1").arg(i);
        state.tasks.push_back(std::move(task));
    }
    state.notes.reserve(kNotes);
    for (int i = 0; i < kNotes; ++i) {
        Note note;
        note.id = fixedId(0x1107, i);
        note.text = QStringLiteral("Note %1: call back about the invoice").arg(i);
        note.detail = QStringLiteral("A longer description of note %1.").arg(i);
        note.createdAt = kNow.addingSeconds(-86400.0 - i * 60.0);
        note.updatedAt = kNow.addingSeconds(-i * 60.0);
        state.notes.push_back(std::move(note));
    }
    state.expenseLog.reserve(kExpenses);
    for (int i = 0; i < kExpenses; ++i) {
        Expense expense;
        expense.id = fixedId(0xe4e5, i);
        expense.amount = *Decimal::fromText(std::to_string(1 + i % 200) + '.' + std::to_string(10 + i % 90));
        expense.category = static_cast<ExpenseCategory>(i % 8);
        if (i % 3 == 0)
            expense.note = QStringLiteral("Expense %1").arg(i);
        expense.date = kNow.addingSeconds(-i * 3000.0); // about two years back
        state.expenseLog.push_back(std::move(expense));
    }
    const Date logStart = kNow.addingSeconds(-BatteryLog::retention);
    for (int i = 0; i * kBatteryStep <= static_cast<int>(BatteryLog::retention); ++i)
        state.batteryLog.samples.push_back({logStart.addingSeconds(i * kBatteryStep), 20 + i % 80, i % 24 < 6});
    return state;
}

const AppState& sharedLargeState()
{
    static const AppState state = largeState();
    return state;
}

// As the program reads its file: straight into the records where it can.
void BM_DecodeState(benchmark::State& run)
{
    const std::string bytes = dumpJson(sharedLargeState().toJson());
    for (auto _ : run) {
        AppState decoded = AppState::decode(bytes, kNow);
        benchmark::DoNotOptimize(decoded);
    }
    run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations()) * static_cast<std::int64_t>(bytes.size()));
    run.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DecodeState)->Unit(benchmark::kMillisecond);

// The same through a parsed document (parseJson and AppState::fromJson), the way every file
// was read before and a file the straight reading declines still is.
void BM_DecodeStateThroughDocument(benchmark::State& run)
{
    const std::string bytes = dumpJson(sharedLargeState().toJson());
    for (auto _ : run) {
        AppState decoded = AppState::fromJson(parseJson(bytes), kNow);
        benchmark::DoNotOptimize(decoded);
    }
    run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeStateThroughDocument)->Unit(benchmark::kMillisecond);

void BM_EncodeState(benchmark::State& run)
{
    const AppState& state = sharedLargeState();
    std::size_t size = 0;
    for (auto _ : run) {
        std::string bytes = dumpJson(state.toJson());
        size = bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_EncodeState)->Unit(benchmark::kMillisecond);

// One store operation and its save: the state file and its backup written through
// temporary files, each flushed to the disk.
void BM_StoreChangeAndSave(benchmark::State& run)
{
    QTemporaryDir folder;
    if (!folder.isValid()) {
        run.SkipWithError("no temporary folder");
        return;
    }
    const QString path = folder.path() + QStringLiteral("/Pellorin/state.json");
    FileStatePersistence(path, [] { return kNow; }).save(sharedLargeState());
    AppStore store(std::make_unique<FileStatePersistence>(path, [] { return kNow; }), [] { return kNow; });
    for (auto _ : run) {
        store.toggleBatteryDetail(BatterySettings::CardDetail::percentage);
        store.flushSave();
    }
}
BENCHMARK(BM_StoreChangeAndSave)->Unit(benchmark::kMillisecond);

// The same with the running program's background saving: what the main thread is held up
// for (the copy handed to the worker); the write itself is waited for outside the timing.
void BM_SaveBlocksMainThread(benchmark::State& run)
{
    QTemporaryDir folder;
    if (!folder.isValid()) {
        run.SkipWithError("no temporary folder");
        return;
    }
    const QString path = folder.path() + QStringLiteral("/Pellorin/state.json");
    FileStatePersistence(path, [] { return kNow; }).save(sharedLargeState());
    AppStore store(std::make_unique<FileStatePersistence>(path, [] { return kNow; }), [] { return kNow; });
    store.saveInBackground();
    for (auto _ : run) {
        store.toggleBatteryDetail(BatterySettings::CardDetail::percentage);
        store.flushSave();
        run.PauseTiming();
        store.flushPendingSave();
        run.ResumeTiming();
    }
}
BENCHMARK(BM_SaveBlocksMainThread)->Unit(benchmark::kMillisecond);

} // namespace
