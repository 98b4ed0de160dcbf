// What the main thread does once at start (offscreen, its own main): the blur behind every soft
// shadow, the four shadows of a card made for its size, the What's New panel shown over a
// state from an older release, and the end of an update check (its time written to the
// settings file).

#include "dock/AnimationClock.h"
#include "dock/Blur.h"
#include "dock/CardStackGeometry.h"
#include "dock/CardSurface.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "updates/Updater.h"
#include "updates/WhatsNewController.h"
#include "updates/WhatsNewView.h"
#include "updates/engine/UpdateEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace pellorin;

namespace {

// A state file that was there, from a release before the record of seen notes: not a fresh
// install, so the launch shows every note since the first.
class OlderStatePersistence final : public StatePersistence {
public:
    std::optional<AppState> load() override { return state_; }
    void save(const AppState& state) override { state_ = state; }
    std::optional<QString> url() const override { return std::nullopt; }

private:
    AppState state_;
};

double milliseconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

// blurAlpha over the picture of a card's shadow layer: the card's size and the room the
// shadows reach into (about 400 × 590 points), at a blur of 12 points, at `ratio` device pixels
// per point.
void BM_BlurAlpha(benchmark::State& run)
{
    const int ratio = static_cast<int>(run.range(0));
    QImage cast(QSize(400, 590) * ratio, QImage::Format_Alpha8);
    cast.fill(0);
    {
        QPainter painter(&cast);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(103, 47, 190, 190), 45, 45);
    }
    for (auto _ : run) {
        QImage image = cast.copy();
        blurAlpha(image, 12.0 * ratio);
        benchmark::DoNotOptimize(image.constBits());
        // A blur at another time, as in the program.
        run.PauseTiming();
        QApplication::processEvents();
        run.ResumeTiming();
    }
}
BENCHMARK(BM_BlurAlpha)->ArgName("ratio")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A card's four shadows made for its size and drawn, as the dock's first paint does for each
// size of card it shows (a square card at the default scale, `ratio` device pixels per point),
// for `sizes` sizes in one paint. Each card is 1/64 point taller than the last (up to 8 points),
// over far more sizes than are kept, so each is made afresh.
void BM_CardShadowMade(benchmark::State& run)
{
    const int ratio = static_cast<int>(run.range(0));
    const double side = CardStackGeometry::cardWidth;
    const QMarginsF reach = CardSurface::shadowMargins(1.0);
    QImage dock(QSize(qCeil(side + reach.left() + reach.right()), qCeil(side + 2 + reach.top() + reach.bottom()))
                    * ratio,
                QImage::Format_ARGB32_Premultiplied);
    dock.setDevicePixelRatio(ratio);
    const int sizes = static_cast<int>(run.range(1));
    // Across runs too: a size comes back only after 511 others.
    static int round = 0;
    for (auto _ : run) {
        dock.fill(Qt::transparent);
        QPainter painter(&dock);
        for (int size = 0; size < sizes; ++size) {
            const QRectF card(reach.left(), reach.top(), side, side + (round++ % 512) / 64.0);
            CardSurface::paintShadow(painter, card, 1.0, 1.0);
        }
        painter.end();
        // The next paint at another time, as in the program.
        run.PauseTiming();
        QApplication::processEvents();
        run.ResumeTiming();
    }
}
BENCHMARK(BM_CardShadowMade)
    ->ArgNames({"ratio", "sizes"})
    ->Args({1, 1})
    ->Args({1, 4})
    ->Args({2, 1})
    ->Args({2, 4})
    ->Unit(benchmark::kMillisecond);

// The What's New panel as the launch shows it over a state from an older release (every
// note, so the list scrolls): made, laid out, shown and painted once, its entrance begun.
// `rest_ms` is the turn in which the entrance ends and the panel is drawn live; `first_ms` is
// the first round, with nothing made before (typefaces, symbols).
void BM_WhatsNewPanel(benchmark::State& run)
{
    AnimationClock::install();
    AppStore store(std::make_unique<OlderStatePersistence>());
    const QString running = ReleaseNote::all().front().version;
    const PresenceSources here{[] { return std::optional<double>(0); }, [] { return nullptr; }};
    WhatsNewController controller(store, running, here);
    const std::vector<ReleaseNote> notes = WhatsNewController::launchNotes(false, std::nullopt, running);
    double first = -1;
    double rest = 0;
    int rounds = 0;
    for (auto _ : run) {
        QElapsedTimer timer;
        timer.start();
        controller.present(notes);
        QApplication::processEvents();
        if (first < 0)
            first = milliseconds(timer);

        run.PauseTiming();
        AnimationClock::setFinishing(true);
        timer.restart();
        for (int turn = 0; turn < 10'000 && controller.view() && controller.view()->graphicsEffect(); ++turn)
            QApplication::processEvents();
        QApplication::processEvents();
        rest += milliseconds(timer);
        ++rounds;
        AnimationClock::setFinishing(false);
        controller.close();
        QApplication::processEvents();
        run.ResumeTiming();
    }
    run.counters["first_ms"] = first;
    run.counters["rest_ms"] = rest / std::max(rounds, 1);
    run.counters["notes"] = static_cast<double>(notes.size());
}
BENCHMARK(BM_WhatsNewPanel)->Unit(benchmark::kMillisecond)->Iterations(10);

// The end of an update check on the main thread: the engine reports (here at once: it is not
// set up) and the updater records the check's time in its settings file. `written_ms` is until
// the file holds it.
void BM_UpdateCheckEnds(benchmark::State& run)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Pellorin.conf"));
    Updater updater;
    updater.restore(path, QStringLiteral("41"));
    UpdateEngine engine(UpdateEngineSetup{});
    updater.setEngine(&engine);
    int ended = 0;
    QObject::connect(&engine, &UpdateEngine::aborted, &engine, [&ended] { ++ended; });
    double written = 0;
    int rounds = 0;
    for (auto _ : run) {
        const int before = ended;
        engine.check(UpdateCheckKind::quiet);
        while (ended == before)
            QApplication::processEvents();
        run.PauseTiming();
        QElapsedTimer timer;
        timer.start();
        updater.finishSettingsWrites();
        written += milliseconds(timer);
        ++rounds;
        run.ResumeTiming();
    }
    run.counters["written_ms"] = written / std::max(rounds, 1);
}
BENCHMARK(BM_UpdateCheckEnds)->Unit(benchmark::kMillisecond)->Iterations(20);
