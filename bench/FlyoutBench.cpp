// Opening the task flyout over a long task list: the flyout made, laid out, shown and
// painted once, on the offscreen platform. And the entrance every flyout comes in with: its
// start (the pictures and the shadow taken), one frame of it, and a whole opening painted into
// the flyout's window.

#include "dock/AnimationClock.h"
#include "dock/FlyoutPanel.h"
#include "features/focus/TaskListFlyout.h"
#include "features/notes/NotesFlyout.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutChromeHost.h"
#include "flyout/FlyoutController.h"
#include "flyout/FlyoutEntrance.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "store/model/AppState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QPointer>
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

// A store with 100 notes.
std::unique_ptr<AppStore> notesStore()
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
    return std::make_unique<AppStore>(std::move(persistence), [] { return kNow; });
}

// A flyout on a stage with room for its shadow: the notes flyout over 100 notes.
struct EntranceStage {
    std::unique_ptr<AppStore> store = notesStore();
    QWidget stage;
    NotesFlyout* flyout = nullptr;

    EntranceStage()
    {
        flyout = new NotesFlyout(*store, &stage);
        flyout->move(60, 60);
        flyout->resize(flyout->sizeHint());
        stage.resize(flyout->width() + 120, flyout->height() + 120);
        stage.show();
        QCoreApplication::processEvents();
    }
};

// The entrance's start, as each opening and closing of a flyout pays it: the pictures of the
// bubble and its content and the shadow of the bubble. `shape:0`: the same flyout opened again;
// `shape:1`: the flyout a little taller or shorter each time (a list that grew or shrank), so
// that its shadow is made afresh.
void BM_FlyoutEntranceStart(benchmark::State& run)
{
    EntranceStage scene;
    const QSize size = scene.flyout->size();
    int step = 0;
    for (auto _ : run) {
        if (run.range(0) != 0) {
            run.PauseTiming();
            step = (step + 1) % 64;
            scene.flyout->resize(size.width(), size.height() - 32 + step);
            QCoreApplication::processEvents();
            run.ResumeTiming();
        }
        FlyoutEntrance entrance(scene.flyout, &scene.stage, false, DockEdge::left);
        entrance.setShown(true, DockEdge::left);
    }
}
BENCHMARK(BM_FlyoutEntranceStart)->ArgName("shape")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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

// The first frame of an entrance that shows the content (a moment after the bubble starts to
// come in): it pictures the content, which the start leaves to it, and draws the frame. The
// entrance's start and the stepping up to that frame are left out.
void BM_FlyoutEntranceContentFrame(benchmark::State& run)
{
    AnimationClock::setStandingStill(true);
    EntranceStage scene;
    const auto* card = scene.flyout->findChild<FlyoutCard*>();
    if (card == nullptr) {
        AnimationClock::setStandingStill(false);
        run.SkipWithError("the flyout has no card");
        return;
    }
    QImage image(scene.stage.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : run) {
        run.PauseTiming();
        auto entrance = std::make_unique<FlyoutEntrance>(scene.flyout, &scene.stage, false, DockEdge::left);
        entrance->setShown(true, DockEdge::left);
        for (int step = 0; step < 100 && (step == 0 || card->contentAppearance() <= 0); ++step)
            AnimationClock::advance(16);
        image.fill(Qt::transparent);
        run.ResumeTiming();
        entrance->render(&image);
        run.PauseTiming();
        entrance.reset();
        QCoreApplication::processEvents();
        run.ResumeTiming();
    }
    AnimationClock::setStandingStill(false);
}
BENCHMARK(BM_FlyoutEntranceContentFrame)->Unit(benchmark::kMillisecond);

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// A whole opening as the program pays it: the notes flyout shown in its panel and every frame
// of its entrance painted into the window (the backing store, the window's shape, the pictures
// drawn moved and blurred) as the animations' clock steps 16 ms at a time, until the live
// flyout takes over. Its closing is left out. `frames`: the panel's paints per opening. Run it
// on the xcb platform (QT_QPA_PLATFORM=xcb under an X server) for the window system's part.
void BM_FlyoutOpening(benchmark::State& run)
{
    AnimationClock::setStandingStill(true);
    const std::unique_ptr<AppStore> store = notesStore();
    FlyoutController controller(*store, [&store](FlyoutController&) { return new NotesFlyout(*store); });
    controller.setAnchor([] { return FlyoutAnchor{QPointF(150, 300), DockEdge::left}; });
    PaintCounter counter;
    int openings = 0;
    for (auto _ : run) {
        controller.show();
        const QPointer<FloatingPanel> panel = controller.panel();
        panel->installEventFilter(&counter);
        const FlyoutEntrance& entrance = panel->findChild<FlyoutChromeHost*>()->entrance();
        while (!entrance.moving())
            QCoreApplication::processEvents();
        while (entrance.covering()) {
            AnimationClock::advance(16);
            QCoreApplication::processEvents();
        }
        ++openings;
        run.PauseTiming();
        panel->removeEventFilter(&counter);
        controller.dismiss(QStringLiteral("programmatic"));
        QElapsedTimer waited;
        waited.start();
        while (panel && panel->isVisible() && waited.elapsed() < 5000) {
            AnimationClock::advance(16);
            QCoreApplication::processEvents();
        }
        run.ResumeTiming();
    }
    AnimationClock::setStandingStill(false);
    run.counters["frames"] = openings > 0 ? double(counter.paints) / openings : 0;
}
BENCHMARK(BM_FlyoutOpening)->Unit(benchmark::kMillisecond);

// An opening's first frame, openings seconds apart: the notes flyout's panel shown and painted
// once (its window's backing store written, the entrance's pictures taken), the flyout before
// it put away first (its panel emptied or deleted). `kept:1`: it opens in the window the last
// flyout left (openings within half a minute of each other); `kept:0`: that window was given back,
// so each opening makes a new one (openings further apart). Run it on the xcb platform as above.
void BM_FlyoutFirstFrame(benchmark::State& run)
{
    const bool kept = run.range(0) != 0;
    const std::unique_ptr<AppStore> store = notesStore();
    FlyoutController controller(*store, [&store](FlyoutController&) { return new NotesFlyout(*store); });
    controller.setAnchor([] { return FlyoutAnchor{QPointF(150, 300), DockEdge::left}; });
    PaintCounter counter;
    for (auto _ : run) {
        counter.paints = 0;
        controller.show();
        const QPointer<FloatingPanel> panel = controller.panel();
        panel->installEventFilter(&counter);
        while (counter.paints == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        run.PauseTiming();
        panel->removeEventFilter(&counter);
        controller.dismiss(QStringLiteral("programmatic"));
        QElapsedTimer waited;
        waited.start();
        while (panel && panel->content() != nullptr && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (!kept) {
            FlyoutController::releaseSpareWindow();
            QCoreApplication::processEvents();
        }
        run.ResumeTiming();
    }
}
BENCHMARK(BM_FlyoutFirstFrame)->ArgName("kept")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace
