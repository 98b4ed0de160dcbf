// What putting a moving part's pixels into a window costs the program (its thread's CPU time,
// the kernel's socket work included), as the layers of moving parts put them: a part of a few
// kilobytes, one wake-up every 40 ms. Needs the xcb platform:
//
//   QT_QPA_PLATFORM=xcb xvfb-run -a bench/put_bench                       (shared pixels)
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-extension MIT-SHM" bench/put_bench   (plain pixels)
//
// The counter `shared` tells which the server took; Arg 0 puts the water's rows, Arg 1 a title's
// line. Between wake-ups the program sleeps, as it does at rest, so each put meets caches and a
// processor cooled down since the last one; the sleep is not timed.

#include "platform/X11PutBuffer.h"
#include "platform/X11Window.h"

#include <QCoreApplication>
#include <QImage>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

namespace pellorin {
namespace {

// The size of the water's rows that move at rest, about, and of a scrolling title's line.
constexpr QSize kWaterRows(64, 12);
constexpr QSize kTitleLine(200, 20);
constexpr int kWakeUpMs = 40;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Each iteration is one wake-up putting `parts` parts of the window: each in a write of its own,
// or all in one (`oneWrite`).
void putParts(benchmark::State& state, int parts, bool oneWrite)
{
    const QSize kPart = state.range(0) == 0 ? kWaterRows : kTitleLine;
    QWidget window;
    window.resize(400, 300);
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    if (!X11Window::available()) {
        state.SkipWithError("needs the xcb platform");
        return;
    }
    std::vector<X11Window::PutBuffer> buffers(static_cast<std::size_t>(parts));
    bool shared = true;
    for (X11Window::PutBuffer& buffer : buffers) {
        QImage* pixels = buffer.pixels(window.windowHandle(), kPart, QImage::Format_RGB32);
        if (!pixels) {
            state.SkipWithError("the window takes no put");
            return;
        }
        pixels->fill(Qt::darkCyan);
        shared = shared && buffer.shared();
    }
    int frame = 0;
    for (auto _ : state) {
        QThread::msleep(kWakeUpMs);
        const double start = threadSeconds();
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            // A few rows change, as at a frame.
            QImage* pixels = buffers[i].pixels(window.windowHandle(), kPart, QImage::Format_RGB32);
            pixels->scanLine(frame % kPart.height())[0] = static_cast<uchar>(frame);
            const bool last = i + 1 == buffers.size();
            buffers[i].put(QRect(QPoint(), kPart), QPoint(10 + 80 * static_cast<int>(i), 10),
                           oneWrite && !last ? X11Window::Send::withNextRequests : X11Window::Send::now);
        }
        state.SetIterationTime(threadSeconds() - start);
        ++frame;
    }
    state.counters["shared"] = shared ? 1 : 0;
    state.counters["bytes"] = kPart.width() * kPart.height() * 4;
}

void BM_PutOnePartAWakeUp(benchmark::State& state)
{
    putParts(state, 1, false);
}
BENCHMARK(BM_PutOnePartAWakeUp)->Arg(0)->Arg(1)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_PutTwoPartsAWakeUpEachSentAtOnce(benchmark::State& state)
{
    putParts(state, 2, false);
}
BENCHMARK(BM_PutTwoPartsAWakeUpEachSentAtOnce)->Arg(0)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_PutTwoPartsAWakeUpSentTogether(benchmark::State& state)
{
    putParts(state, 2, true);
}
BENCHMARK(BM_PutTwoPartsAWakeUpSentTogether)->Arg(0)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pellorin
