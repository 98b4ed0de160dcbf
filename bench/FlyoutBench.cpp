// Opening the task flyout over a long task list: the flyout made, laid out, shown and
// painted once, on the offscreen platform. And the entrance every flyout comes in with: its
// start (the pictures and the shadow taken) and one frame of it.

#include "features/focus/TaskListFlyout.h"
#include "features/notes/NotesFlyout.h"
#include "flyout/FlyoutEntrance.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "store/model/AppState.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

using namespace pellorin;

namespace {

const Date kNow = Date::fromSecondsSinceEpoch(1772373600); // 2026-03-01T14:00:00Z

// The resident memory of this process in MiB, from the kernel's own account.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

void openTaskFlyout(benchmark::State& run, TaskLayout taskLayout)
{
    AppState state = AppState::defaultState(kNow);
    state.appearance.taskLayout = taskLayout;
    state.tasks.clear();
    for (int i = 0; i < run.range(0); ++i) {
        FocusTask task;
        task.id = QUuid(static_cast<uint>(i), 0x7a51, 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 0x01);
        task.title = QStringLiteral("Task %1: go through the quarterly figures").arg(i);
        if (i % 4 == 0)
            task.detail = QStringLiteral("Notes for task %1").arg(i);
        state.tasks.push_back(std::move(task));
    }
    auto persistence = std::make_unique<InMemoryStatePersistence>();
    persistence->save(state);
    AppStore store(std::move(persistence), [] { return kNow; });
    // What the first opening adds to the resident memory (later ones reuse what it took).
    const double before = residentMiB();
    double added = -1;
    for (auto _ : run) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new TaskListFlyout(store, &window));
        window.show();
        window.adjustSize();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
        run.PauseTiming();
        if (added < 0)
            added = residentMiB() - before;
        window.hide();
        run.ResumeTiming();
    }
    run.counters["added_MiB"] = added;
}
void BM_OpenTaskFlyout(benchmark::State& run)
{
    openTaskFlyout(run, TaskLayout::list);
}
BENCHMARK(BM_OpenTaskFlyout)->Arg(100)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same in the board layout, whose cards are drawn rather than made.
void BM_OpenTaskBoard(benchmark::State& run)
{
    openTaskFlyout(run, TaskLayout::board);
}
BENCHMARK(BM_OpenTaskBoard)->Arg(100)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A flyout on a stage with room for its shadow: the notes flyout over 100 notes.
struct EntranceStage {
    std::unique_ptr<AppStore> store;
    QWidget stage;
    NotesFlyout* flyout = nullptr;

    EntranceStage()
    {
        AppState state = AppState::defaultState(kNow);
        for (int i = 0; i < 100; ++i) {
            Note note;
            note.id = QUuid(static_cast<uint>(i), 0x7a51, 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 0x02);
            note.text = QStringLiteral("Note %1 with a few words to wrap").arg(i);
            note.createdAt = kNow.addingSeconds(-60.0 * (i + 1));
            note.updatedAt = note.createdAt;
            state.notes.push_back(std::move(note));
        }
        auto persistence = std::make_unique<InMemoryStatePersistence>();
        persistence->save(state);
        store = std::make_unique<AppStore>(std::move(persistence), [] { return kNow; });
        flyout = new NotesFlyout(*store, &stage);
        flyout->move(60, 60);
        flyout->resize(flyout->sizeHint());
        stage.resize(flyout->width() + 120, flyout->height() + 120);
        stage.show();
        QCoreApplication::processEvents();
    }
};

// The entrance's start, as each opening and closing of a flyout pays it: the pictures of the
// bubble and its content and the shadow of the bubble (the same flyout opened again).
void BM_FlyoutEntranceStart(benchmark::State& run)
{
    EntranceStage scene;
    for (auto _ : run) {
        FlyoutEntrance entrance(scene.flyout, &scene.stage, false, DockEdge::left);
        entrance.setShown(true, DockEdge::left);
    }
}
BENCHMARK(BM_FlyoutEntranceStart)->Unit(benchmark::kMillisecond);

// One frame of the entrance a quarter of the way in (the pictures drawn moved, scaled, faded
// and blurred), as every frame of every opening draws it.
void BM_FlyoutEntranceFrame(benchmark::State& run)
{
    EntranceStage scene;
    FlyoutEntrance entrance(scene.flyout, &scene.stage, false, DockEdge::left);
    entrance.setShown(true, DockEdge::left);
    while (entrance.progress() < 0.25)
        QCoreApplication::processEvents();
    QImage image(scene.stage.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : run) {
        image.fill(Qt::transparent);
        entrance.render(&image);
    }
    run.counters["progress"] = entrance.progress();
}
BENCHMARK(BM_FlyoutEntranceFrame)->Unit(benchmark::kMillisecond);

} // namespace
