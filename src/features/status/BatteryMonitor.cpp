/*
 * Keeps the latest reading of the power sources as a BatteryState. A change notice from the
 * sources leads to refresh(), which converts a new reading through stateFrom(), drops it when
 * nothing differs and otherwise stores it before telling listeners. History takes a separate route
 * that leaves the kept state alone: points go from the sources through importedSamples() to the
 * caller's callback.
 */
#include "features/status/BatteryMonitor.h"

#include "features/status/model/BatteryHistoryImport.h"
#include "platform/LinuxPowerSources.h"
#include "platform/SystemBus.h"
#include "store/coding/WholeNumber.h"

namespace pellorin {

BatteryMonitor::BatteryMonitor(std::unique_ptr<PowerSources> sources, QObject* parent)
    : QObject(parent)
    , sources_(std::move(sources))
{
    // The unique_ptr is the sole owner; a QObject parent would delete the sources a second time.
    sources_->setParent(nullptr);
    connect(sources_.get(), &PowerSources::changed, this, &BatteryMonitor::refresh);
    state_ = stateFrom(sources_->battery());
}

BatteryMonitor::~BatteryMonitor()
{
    // The members die before the QObject base cuts its connections, so without this a signal sent
    // while the sources go down could call refresh() on a half-destroyed monitor.
    disconnect(sources_.get(), nullptr, this, nullptr);
}

BatteryMonitor& BatteryMonitor::shared()
{
    static BatteryMonitor* monitor = new BatteryMonitor(std::make_unique<LinuxPowerSources>(
        systemBus(), QString::fromLatin1(LinuxPowerSources::defaultSysfsRoot)));
    return *monitor;
}

void BatteryMonitor::refresh()
{
    BatteryState reading = stateFrom(sources_->battery());
    if (reading == state_)
        return;
    state_ = std::move(reading);
    emit stateChanged(state_);
}

BatteryState BatteryMonitor::stateFrom(const std::optional<PowerSupplyReading>& reading)
{
    if (!reading)
        return BatteryState::absent();
    BatteryState state;
    state.isPresent = true;
    state.percentage = roundedWhole(reading->percentage);
    state.isCharging = reading->state == PowerSupplyReading::charging;
    state.isPluggedIn = !reading->onBattery;
    const std::int64_t seconds = state.isCharging ? reading->timeToFull : reading->timeToEmpty;
    // Whole minutes, cut down: 119 s gives 1, while 59 s leaves the field unset.
    if (seconds / 60 >= 1)
        state.minutesRemaining = seconds / 60;
    if (reading->energyFull > 0 && reading->energyFullDesign > 0)
        state.healthPercentage = roundedWhole(reading->energyFull / reading->energyFullDesign * 100);
    if (reading->chargeCycles > 0)
        state.cycleCount = reading->chargeCycles;
    return state;
}

void BatteryMonitor::importHistory(Date since, double spacing, std::function<void(std::vector<BatterySample>)> done)
{
    // The callback captures no `this`, so it doesn't depend on the monitor's lifetime.
    sources_->readHistory(static_cast<std::uint32_t>(BatteryLog::retention),
                          [since, spacing, done = std::move(done)](std::vector<ChargeHistoryPoint> points) {
                              std::vector<ChargePoint> charge;
                              charge.reserve(points.size());
                              for (const ChargeHistoryPoint& point : points)
                                  charge.push_back({point.time, point.percentage, point.state});
                              done(importedSamples(std::move(charge), since, spacing));
                          });
}

} // namespace pellorin
