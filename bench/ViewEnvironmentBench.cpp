// Reading the view environment, as every paint does: a widget at the bottom of a tree of
// a given depth, with the entries set on the root and one in the middle.

#include "dock/ViewEnvironment.h"

#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

using namespace pellorin;

namespace {

void BM_EnvironmentOf(benchmark::State& run)
{
    auto root = std::make_unique<QWidget>();
    ViewEnvironment::setDockTheme(root.get(), DockTheme::light);
    ViewEnvironment::setMarqueeRunning(root.get(), false);
    QWidget* leaf = root.get();
    const int depth = static_cast<int>(run.range(0));
    for (int level = 0; level < depth; ++level) {
        leaf = new QWidget(leaf);
        if (level == depth / 2)
            ViewEnvironment::setWidgetPreview(leaf, true);
    }
    for (auto _ : run)
        benchmark::DoNotOptimize(ViewEnvironment::of(leaf));
}
BENCHMARK(BM_EnvironmentOf)->Arg(1)->Arg(8)->Arg(24);

} // namespace
