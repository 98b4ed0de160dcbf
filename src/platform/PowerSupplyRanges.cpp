#include "platform/PowerSources.h"

#include "platform/ServiceFigures.h"

namespace pellorin {

namespace {

// The power service's own limits: longer estimates are its own guesses gone wrong.
constexpr double kLongestTimeToEmpty = 240.0 * 60 * 60;
constexpr double kLongestTimeToFull = 20.0 * 60 * 60;
// Any unit the service or the kernel uses (Wh, µWh, µAh) stays well below this.
constexpr double kLargestEnergy = 1e12;
constexpr std::int32_t kMostChargeCycles = 100000;

std::int64_t seconds(std::int64_t value, double longest)
{
    return value > 0 && static_cast<double>(value) <= longest ? value : 0;
}

} // namespace

std::optional<PowerSupplyReading> checkedPowerSupplyReading(PowerSupplyReading raw)
{
    const std::optional<double> percentage = figures::clamped(raw.percentage, 0, 100);
    if (!percentage)
        return std::nullopt;
    PowerSupplyReading checked = raw;
    checked.percentage = *percentage;
    if (raw.state > PowerSupplyReading::pendingDischarge)
        checked.state = PowerSupplyReading::unknown;
    checked.timeToEmpty = seconds(raw.timeToEmpty, kLongestTimeToEmpty);
    checked.timeToFull = seconds(raw.timeToFull, kLongestTimeToFull);
    checked.energyFull = figures::within(raw.energyFull, 0, kLargestEnergy).value_or(0);
    checked.energyFullDesign = figures::within(raw.energyFullDesign, 0, kLargestEnergy).value_or(0);
    // A battery that holds more than twice what it was made for is misread.
    if (checked.energyFullDesign > 0 && checked.energyFull > 2 * checked.energyFullDesign) {
        checked.energyFull = 0;
        checked.energyFullDesign = 0;
    }
    if (raw.chargeCycles < 0 || raw.chargeCycles > kMostChargeCycles)
        checked.chargeCycles = -1;
    return checked;
}

} // namespace pellorin
