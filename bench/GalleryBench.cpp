// The widget gallery's rendering pass: a fresh snapshot of the state and a portrait of each of
// the seventeen kinds, as a change of the dock's size asks for (the cards made through the
// card switch, as in the program).

#include "dock/DockDropState.h"
#include "settings/WidgetGallery.h"
#include "shell/CardSwitch.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"


#include <benchmark/benchmark.h>

using namespace pellorin;

namespace {

void BM_GalleryRenderPass(benchmark::State& state)
{
    AppStore store(std::make_unique<InMemoryStatePersistence>());
    DockDropState drop;
    WidgetGallery gallery(
        store, [](AppStore& cardStore, DockCard card, QWidget* host) { return makeCardView(cardStore, card, {}, host); },
        drop);
    for (auto _ : state) {
        gallery.renderPortraits(true);
        benchmark::DoNotOptimize(gallery.portraits());
    }
    state.counters["portraits"] = static_cast<double>(gallery.portraits().size());
}
BENCHMARK(BM_GalleryRenderPass)->Unit(benchmark::kMillisecond);

} // namespace

// Widgets need an application object with a platform: the offscreen one, as in the tests.
