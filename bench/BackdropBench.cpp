// The desktop picture's monitor over a 7500 × 7500 picture while the dock's cards are placed over
// it and fifty changes come, one every 20 ms (workspace switches, the file rewritten): the time
// until the cards' inks are settled, and what the main thread spent of it: its CPU time in all,
// and its longest run and longest time away from its event loop (the decoding is the pool's).

#include "MainThreadHeartbeat.h"

#include "dock/BackdropMonitor.h"
#include "platform/DesktopPicture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace pellorin;

namespace {

class StillPicture final : public DesktopPicture {
public:
    explicit StillPicture(Picture shown) : shown_(std::move(shown)) {}
    std::optional<Picture> picture(const QString&, bool) const override { return shown_; }

private:
    Picture shown_;
};

// White above, black below.
QString writeLargePicture(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("large.png"));
    QImage image(7500, 7500, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < image.height() / 2; ++y)
        std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), image.width(), qRgb(255, 255, 255));
    image.save(path, "PNG");
    return path;
}

// Arg: 1 to watch the main thread's loop with a heartbeat (its longest run and time away; its own
// beats then count in the CPU time), 0 for the main thread's CPU time alone.
void BM_BackdropLargePictureBurst(benchmark::State& state)
{
    const bool watched = state.range(0) != 0;
    QTemporaryDir folder;
    const QString path = writeLargePicture(folder);
    const BackdropMonitor::Screen screen{QStringLiteral("main"), QRect(0, 0, 1000, 800)};
    double cpuMs = 0;
    double longestRunMs = 0;
    double longestAwayMs = 0;
    for (auto _ : state) {
        BackdropMonitor monitor(
            std::make_unique<StillPicture>(DesktopPicture::Picture{path, QStringLiteral("stretched"), std::nullopt}),
            [&] { return BackdropMonitor::Screens{{screen}, screen}; });
        std::optional<bench::MainThreadHeartbeat> heartbeat;
        if (watched)
            heartbeat.emplace();
        const qint64 cpuBefore = bench::MainThreadHeartbeat::threadCpuNs();
        monitor.updatePlacements({{DockCard::battery, BackdropMonitor::Placement{{20, 100, 72, 40}, 0}},
                                  {DockCard::status, BackdropMonitor::Placement{{20, 600, 72, 40}, 0}}},
                                 std::optional<QString>(screen.name));
        int changes = 0;
        QTimer changing;
        changing.setInterval(20);
        QObject::connect(&changing, &QTimer::timeout, [&] {
            QFile file(path);
            if (file.open(QIODevice::ReadWrite))
                file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(changes + 1),
                                 QFileDevice::FileModificationTime);
            monitor.noteChange();
            if (++changes == 50)
                changing.stop();
        });
        changing.start();
        while (changes < 50 || monitor.busy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        cpuMs = std::max(cpuMs, double(bench::MainThreadHeartbeat::threadCpuNs() - cpuBefore) / 1e6);
        if (heartbeat) {
            longestRunMs = std::max(longestRunMs, double(heartbeat->longestCpuMs()));
            longestAwayMs = std::max(longestAwayMs, double(heartbeat->longestAwayMs()));
        }
    }
    // The most of any iteration.
    state.counters["main_cpu_ms"] = cpuMs;
    if (watched) {
        state.counters["longest_run_ms"] = longestRunMs;
        state.counters["longest_away_ms"] = longestAwayMs;
    }
}
BENCHMARK(BM_BackdropLargePictureBurst)
    ->ArgName("watched")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
