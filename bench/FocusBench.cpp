// What the focus card costs at rest, as the window really repaints it: a step of the scrolling
// title and a step of the pill's rolling figures, each painted in its layer, beside the same
// step of the figures through Qt's repaint of the dock. Widgets on the offscreen platform unless
// told (QT_QPA_PLATFORM=xcb under an X server sends the layers' frames to the window at once).

#include "dock/AnimationClock.h"
#include "dock/CardPartLayer.h"
#include "dock/CardStandIn.h"
#include "dock/DockActions.h"
#include "dock/DockCardStack.h"
#include "dock/DockDropState.h"
#include "dock/DockRootView.h"
#include "dock/DockView.h"
#include "features/focus/FocusTimerPill.h"
#include "features/focus/FocusWidget.h"
#include "flyout/MarqueeText.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "store/model/AppState.h"

#include <QCoreApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>

using namespace pellorin;

namespace {

const Date kFocusNow = Date::fromSecondsSinceEpoch(1772373600); // 2026-03-01T14:00:00Z

// The default cards on the dock in a translucent window of its own, the focus card real and the
// others stand-ins; the focus task's title wider than the card, its countdown running.
struct FocusDock {
    FocusDock()
    {
        AppState start = AppState::defaultState(kFocusNow);
        start.tasks.front().title = QStringLiteral("Write the quarterly report for the board and send it round");
        start.focusTaskID = start.tasks.front().id;
        start.focusTimer = FocusTimer{1500, FocusTimer::Phase::running(kFocusNow.addingSeconds(600))};
        auto persistence = std::make_unique<InMemoryStatePersistence>();
        persistence->save(start);
        store = std::make_unique<AppStore>(std::move(persistence), [this] { return now; });
        DockView::Parts parts;
        parts.cards = [](AppStore& cards, DockCard kind, std::function<void()> open, QWidget* parent) -> DockCardView* {
            if (kind == DockCard::focus)
                return new FocusWidget(cards, std::move(open), parent);
            return new CardStandIn(kind, parent);
        };
        window.setAttribute(Qt::WA_TranslucentBackground);
        window.setWindowFlags(Qt::FramelessWindowHint);
        auto* root =
            new DockRootView(*store, dropState, DockEdge::left, std::make_shared<DockActions>(), 0.375, parts, &window);
        window.resize(root->sizeHint());
        window.show();
        while (!window.windowHandle()->isExposed())
            QCoreApplication::processEvents();
        card = static_cast<FocusWidget*>(root->dockView().stack().cardView(DockCard::focus));
        // The layers take their places and their pictures.
        card->titleLayer().frame();
        card->pillLayer().frame();
        QCoreApplication::processEvents();
        window.repaint();
    }

    // The store's clock.
    Date now = kFocusNow;
    std::unique_ptr<AppStore> store;
    DockDropState dropState;
    QWidget window;
    FocusWidget* card = nullptr;
};

void BM_FocusTitleStep(benchmark::State& state)
{
    FocusDock dock;
    MarqueeText* title = dock.card->title();
    double time = 1000;
    title->setClock([&time] { return time; });
    time += 2;
    const MarqueeRun run = title->run();
    const double pixel = run.passDuration / (run.travel * title->devicePixelRatioF());
    CardPartLayer& layer = dock.card->titleLayer();
    const int before = layer.framesAlone();
    for (auto _ : state) {
        // The strip a device pixel on, past its rest.
        time += pixel;
        if (title->offset() < -run.travel + 1)
            time += run.pause + pixel;
        layer.frame();
    }
    state.counters["alone"] = layer.framesAlone() - before;
    state.counters["put"] = layer.framesPut();
}
BENCHMARK(BM_FocusTitleStep)->Unit(benchmark::kMicrosecond);

// A step of a second's roll: the figures' window repainted in its layer, or through Qt's
// repaint of the pill and everything below it.
void pillStep(benchmark::State& state, bool alone)
{
    FocusDock dock;
    FocusTimerPill* pill = dock.card->timerPill();
    CardPartLayer& layer = dock.card->pillLayer();
    const int before = layer.framesAlone();
    for (auto _ : state) {
        if (alone) {
            layer.frame();
        } else {
            pill->update();
            QCoreApplication::sendPostedEvents(&dock.window, QEvent::UpdateRequest);
        }
    }
    state.counters["alone"] = layer.framesAlone() - before;
}

void BM_FocusPillStepInItsLayer(benchmark::State& state)
{
    pillStep(state, true);
}
BENCHMARK(BM_FocusPillStepInItsLayer)->Unit(benchmark::kMicrosecond);

void BM_FocusPillStepThroughTheDock(benchmark::State& state)
{
    pillStep(state, false);
}
BENCHMARK(BM_FocusPillStepThroughTheDock)->Unit(benchmark::kMicrosecond);

// A second's roll of the running countdown as the dock runs it: the store ticks a second on,
// the seconds roll a step per device pixel of their travel, each a frame of the pill's layer,
// and end. Its time is the roll's length; its CPU time is what the roll costs.
// One second's roll, from the store's tick to its end (apart, for callgrind's --toggle-collect).
[[gnu::noinline]] void rollASecond(FocusDock& dock)
{
    dock.now = dock.now.addingSeconds(1);
    // Past a minute's turn, where both figures roll, to the next second.
    if (dock.store->focusRemaining() < 2)
        dock.now = kFocusNow;
    dock.store->tick();
    while (dock.card->timerPill()->isMoving())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_FocusPillSecondsRoll(benchmark::State& state)
{
    FocusDock dock;
    // Two minutes and more gone by at once first, every figure shown once: what the dock has
    // kept of them after its first minutes.
    AnimationClock::setFinishing(true);
    for (int second = 0; second < 130; ++second) {
        dock.now = dock.now.addingSeconds(1);
        dock.store->tick();
    }
    dock.now = kFocusNow;
    dock.store->tick();
    AnimationClock::setFinishing(false);
    CardPartLayer& layer = dock.card->pillLayer();
    const int before = layer.framesAlone();
    std::int64_t rolls = 0;
    for (auto _ : state) {
        rollASecond(dock);
        ++rolls;
    }
    state.counters["frames"] = benchmark::Counter(layer.framesAlone() - before) / static_cast<double>(std::max<std::int64_t>(1, rolls));
    state.counters["put"] = layer.framesPut();
}
BENCHMARK(BM_FocusPillSecondsRoll)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
