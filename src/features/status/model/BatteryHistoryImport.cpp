/*
 * Turns raw charge-history points into battery samples in one pass over a time-sorted copy: points
 * that are no reading or lie before the start are dropped, and the rest are thinned against the
 * last sample kept.
 */
#include "features/status/model/BatteryHistoryImport.h"

#include "store/coding/WholeNumber.h"

#include <algorithm>
#include <optional>

namespace pellorin {

namespace {

// True on external power, false on battery, none for a point that is not a reading.
std::optional<bool> externalPower(std::uint32_t state)
{
    switch (state) {
    case 1:
    case 4:
    case 5:
        return true;
    case 2:
    case 3:
    case 6:
        return false;
    default:
        return std::nullopt;
    }
}

} // namespace

std::vector<BatterySample> importedSamples(std::vector<ChargePoint> points, Date since, double spacing)
{
    std::stable_sort(points.begin(), points.end(),
                     [](const ChargePoint& a, const ChargePoint& b) { return a.time < b.time; });
    std::vector<BatterySample> samples;
    for (const ChargePoint& point : points) {
        const std::optional<bool> charging = externalPower(point.state);
        if (!charging)
            continue;
        const Date at = Date::fromSecondsSinceEpoch(static_cast<double>(point.time));
        if (at < since)
            continue;
        // Distance counts from the last sample kept, not the last point seen: with a spacing of
        // 300, same-flag points at 0, 200 and 400 seconds leave 0 and 400. A change of flag is
        // kept at any distance.
        if (!samples.empty() && samples.back().isCharging == *charging
            && at.secondsSince(samples.back().at) < spacing)
            continue;
        samples.push_back({.at = at, .percentage = roundedWhole(point.percentage), .isCharging = *charging});
    }
    return samples;
}

} // namespace pellorin
