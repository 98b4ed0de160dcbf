// The status flyout's Wi-Fi list at 20 and 2,000 networks nearby: the flyout opened over the
// networks the monitor holds, a listing with one network changed or all of them, and a change of
// the store (the battery card's, the one-second tick's) while it is open. Past the first opening a
// change should cost the same at either length.

#include "features/status/BatteryMonitor.h"
#include "features/status/WiFiFlyout.h"
#include "features/status/WiFiMonitor.h"
#include "platform/PowerSources.h"
#include "platform/WifiInterface.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"

#include <QApplication>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

using namespace pellorin;

namespace {

const Date kNow = Date::fromSecondsSinceEpoch(1'772'000'000);

class StillBattery final : public PowerSources {
public:
    std::optional<PowerSupplyReading> battery() const override
    {
        return PowerSupplyReading{.percentage = 60, .state = PowerSupplyReading::discharging, .onBattery = true};
    }
    void readHistory(std::uint32_t, HistoryHandler done) override { done({}); }
};

// Wi-Fi connected to the first network; a scan answers at once with the networks it is given.
class ListedWifi final : public WifiInterface {
public:
    std::vector<WifiAccessPoint> points;

    WifiReading reading() const override
    {
        return {true, true, true, QStringLiteral("Network 0"), -50, 866.7};
    }
    void reread() override {}
    void scan(const std::optional<QString>&, ScanHandler done) override { done({}, points); }
    void setPower(bool, DoneHandler done) override { done({}); }
    void join(const QByteArray&, bool, const QString&, DoneHandler done) override { done({}); }
    void openSettings() override {}
};

std::vector<WifiAccessPoint> networks(int count)
{
    std::vector<WifiAccessPoint> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index)
        points.push_back({QStringLiteral("Network %1").arg(index), -40 - index % 50, index % 3 != 0, {}});
    return points;
}

struct Open {
    std::unique_ptr<AppStore> store =
        std::make_unique<AppStore>(std::make_unique<InMemoryStatePersistence>(), [] { return kNow; }, false);
    BatteryMonitor battery{std::make_unique<StillBattery>()};
    ListedWifi* wifi = new ListedWifi;
    WiFiMonitor monitor{std::unique_ptr<WifiInterface>(wifi)};

    explicit Open(int count)
    {
        wifi->points = networks(count);
        monitor.scan(true);
    }
};

// Shows the flyout over `open`'s monitor in `window` and lets it lay out.
void showFlyout(Open& open, QWidget& window)
{
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new WiFiFlyout(*open.store, open.battery, open.monitor, nullptr, &window));
    window.show();
    QApplication::processEvents();
}

void BM_WiFiFlyoutOpen(benchmark::State& state)
{
    Open open(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QWidget window;
        showFlyout(open, window);
    }
}
BENCHMARK(BM_WiFiFlyoutOpen)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond);

// A new listing in which one network's strength moved, shown by the open flyout.
void BM_WiFiFlyoutListingChange(benchmark::State& state)
{
    Open open(static_cast<int>(state.range(0)));
    QWidget window;
    showFlyout(open, window);
    int step = 0;
    for (auto _ : state) {
        open.wifi->points[5].rssi = -41 - (++step % 2);
        open.monitor.scan(true);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_WiFiFlyoutListingChange)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond);

// A new listing in which every network's strength moved (a scan after a walk to another room):
// each change of the list applied in the one pass the listing makes.
void BM_WiFiFlyoutListingAllChanged(benchmark::State& state)
{
    Open open(static_cast<int>(state.range(0)));
    QWidget window;
    showFlyout(open, window);
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (std::size_t index = 0; index < open.wifi->points.size(); ++index)
            open.wifi->points[index].rssi = -40 - int((index + std::size_t(step) * 7) % 50);
        open.monitor.scan(true);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_WiFiFlyoutListingAllChanged)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond);

// A change of the store with the list as it was (here another card's setting, as a battery
// reading's record would be).
void BM_WiFiFlyoutStoreChange(benchmark::State& state)
{
    Open open(static_cast<int>(state.range(0)));
    QWidget window;
    showFlyout(open, window);
    int step = 0;
    for (auto _ : state) {
        open.store->setTemperatureUnit(++step % 2 ? TemperatureUnit::fahrenheit : TemperatureUnit::celsius);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_WiFiFlyoutStoreChange)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
