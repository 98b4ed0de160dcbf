// One paint of the hydration card's water at card size (during a fill, the busiest frame) and
// one paint of the habits flyout's year grid (371 dots of a 53-week year, every level, the
// picked and today rings and the hover dot): each must stay far below a 60 Hz frame (16.7 ms).
// And the card itself: one frame of its glass at rest (what the card paints about ten times a
// second at the default scale while the user does nothing) beside one paint of the whole card; and one frame of the glass
// as the dock's window really shows it: on its own over the picture of what lies below (on X
// painted into the backing store and sent to the window at once, elsewhere Qt's repaint of the
// damage and its flush), or through every layer of the dock under it.

#include "dock/CardStandIn.h"
#include "dock/DockActions.h"
#include "dock/DockCardStack.h"
#include "dock/DockDropState.h"
#include "dock/DockRootView.h"
#include "features/habits/ActivityYear.h"
#include "features/hydration/HydrationWidget.h"
#include "dock/CardPartLayer.h"
#include "features/hydration/GlassPace.h"
#include "features/hydration/LiquidView.h"
#include "features/hydration/model/LiquidMotion.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "store/model/DayKey.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace pellorin;

namespace {

constexpr double kDevicePixelRatio = 2;

void BM_LiquidViewPaint(benchmark::State& state)
{
    const double scale = 1;
    const QSizeF glass(166.686 * scale, 115.337 * scale);
    QImage image((glass * kDevicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kDevicePixelRatio);
    const LiquidMotion motion{0.2, 1, 0, 0};
    double t = 0.5;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        LiquidView view;
        view.level = motion.displayLevel(t, 0.99);
        view.phase = t * 1.2566370614359172 + motion.extraPhase(t);
        view.energy = motion.energy(t);
        view.tilt = motion.tilt(t);
        view.rock = motion.rock(t);
        view.strength = motion.strength();
        view.warmth = 0.3;
        view.headroom = 20 * scale;
        view.paint(painter, QRectF(QPointF(0, 0), glass), scale);
        t += 1.0 / 60;
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_LiquidViewPaint)->Unit(benchmark::kMicrosecond);

// What a frame of the water at rest adds to ask for the next: the bound on its surfaces'
// motion and the moments it gives, at the default dock scale.
void BM_GlassPaceAtRest(benchmark::State& state)
{
    const double scale = 0.375;
    const QRectF glass(14.6, 36.2, 166.686 * scale, 115.337 * scale);
    LiquidView view;
    view.level = 0.9;
    view.headroom = 20 * scale;
    LiquidView rates;
    rates.level = -1.0 / 2700;
    rates.phase = 1.2566370614359172;
    rates.energy = 0;
    rates.headroom = 0;
    LiquidView::Waves waves;
    double t = 8.1e8;
    for (auto _ : state) {
        view.phase = t * 1.2566370614359172;
        view.waves(waves, glass, scale);
        benchmark::DoNotOptimize(GlassPace::atRest(view, rates, waves, scale, 1));
        t += 0.1;
    }
}
BENCHMARK(BM_GlassPaceAtRest)->Unit(benchmark::kMicrosecond);

void BM_YearGridPaint(benchmark::State& state)
{
    const DayKeyCalendar& calendar = dayKeyCalendar();
    ActivityYearGrid::Values values;
    values.year = 2026;
    for (QDate monday(2025, 12, 29); monday <= QDate(2026, 12, 28); monday = monday.addDays(7)) {
        std::vector<Date> week;
        for (int d = 0; d < 7; ++d)
            week.push_back(calendar.startOfDay(monday.addDays(d)));
        values.weeks.push_back(week);
    }
    values.today = calendar.startOfDay(QDate(2026, 9, 15));
    values.picked = calendar.startOfDay(QDate(2026, 3, 2));
    values.count = [&calendar](Date day) { return static_cast<std::int64_t>(calendar.date(day).dayOfYear() % 7); };
    ActivityYearGrid grid;
    grid.setValues(values);
    grid.resize(grid.sizeHint());
    QImage image(grid.size() * kDevicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kDevicePixelRatio);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        grid.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["dots"] = static_cast<double>(values.weeks.size() * 7);
}
BENCHMARK(BM_YearGridPaint)->Unit(benchmark::kMicrosecond);

// The card at the default dock scale over a store whose reminder is half way, drawn into a
// picture at pixel ratio 2: the glass's rectangle alone (`whole` false) or the whole card.
void paintHydrationCard(benchmark::State& state, bool whole)
{
    const Date now = Date::fromSecondsSinceEpoch(1772373600);
    AppState start = AppState::defaultState(now);
    start.hydrationTimer = {2700, now.addingSeconds(1350)};
    auto persistence = std::make_unique<InMemoryStatePersistence>();
    persistence->save(start);
    AppStore store(std::move(persistence), [now] { return now; });
    {
        HydrationWidget card(store, [] {});
        card.resize(card.sizeHint());
        const QRegion region = whole ? QRegion(card.rect()) : QRegion(card.glassRect().toAlignedRect());
        QImage image(card.size() * kDevicePixelRatio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kDevicePixelRatio);
        for (auto _ : state) {
            card.render(&image, QPoint(), region, QWidget::DrawChildren);
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}

void BM_HydrationCardGlassFrame(benchmark::State& state)
{
    paintHydrationCard(state, false);
}
BENCHMARK(BM_HydrationCardGlassFrame)->Unit(benchmark::kMicrosecond);

void BM_HydrationCardWhole(benchmark::State& state)
{
    paintHydrationCard(state, true);
}
BENCHMARK(BM_HydrationCardWhole)->Unit(benchmark::kMicrosecond);

// The default cards on the dock in a translucent window of its own, as the dock's panel holds
// them; at rest, the reminder half way. Each iteration is one frame of the glass, flushed.
void glassFrameInWindow(benchmark::State& state, bool alone)
{
    const Date now = Date::fromSecondsSinceEpoch(1772373600);
    AppState start = AppState::defaultState(now);
    start.hydrationTimer = {2700, now.addingSeconds(1350)};
    auto persistence = std::make_unique<InMemoryStatePersistence>();
    persistence->save(start);
    AppStore store(std::move(persistence), [now] { return now; });
    DockDropState dropState;
    DockView::Parts parts;
    parts.cards = [](AppStore& cards, DockCard card, std::function<void()> open, QWidget* parent) -> DockCardView* {
        if (card == DockCard::hydration)
            return new HydrationWidget(cards, std::move(open), parent);
        return new CardStandIn(card, parent);
    };
    QWidget window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.setWindowFlags(Qt::FramelessWindowHint);
    auto* root = new DockRootView(store, dropState, DockEdge::left, std::make_shared<DockActions>(), 0.375, parts, &window);
    window.resize(root->sizeHint());
    window.show();
    while (!window.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    auto* card = static_cast<HydrationWidget*>(root->dockView().stack().cardView(DockCard::hydration));
    // The layer takes its place and its picture.
    card->waterLayer().frame();
    QCoreApplication::processEvents();
    window.repaint();
    const int before = card->waterLayer().framesAlone();
    const int putBefore = card->waterLayer().framesPut();
    for (auto _ : state) {
        if (alone) {
            // A frame at rest between ticks: the glass alone moved.
            card->waterLayer().frame(card->waterFrameArea());
        } else {
            card->update(card->glassArea());
            QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
        }
    }
    state.counters["alone"] = card->waterLayer().framesAlone() - before;
    // On X, the frames sent to the window at once, past Qt's flush.
    state.counters["put"] = card->waterLayer().framesPut() - putBefore;
}

void BM_HydrationGlassFrameInWindow(benchmark::State& state)
{
    glassFrameInWindow(state, true);
}
BENCHMARK(BM_HydrationGlassFrameInWindow)->Unit(benchmark::kMicrosecond);

void BM_HydrationGlassFrameThroughTheDock(benchmark::State& state)
{
    glassFrameInWindow(state, false);
}
BENCHMARK(BM_HydrationGlassFrameThroughTheDock)->Unit(benchmark::kMicrosecond);

} // namespace

// Painting needs the widgets' application object, on the offscreen platform unless told.
