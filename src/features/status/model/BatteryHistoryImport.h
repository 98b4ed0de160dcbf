#pragma once

#include "features/status/model/BatteryLog.h"

#include <cstdint>
#include <vector>

namespace pellorin {

// One point of the system's charge history: its time, charge and device state (1, 4, 5:
// on external power; 2, 3, 6: on battery; anything else is not a reading).
struct ChargePoint {
    std::int64_t time = 0; // seconds since the epoch
    double percentage = 0;
    std::uint32_t state = 0;
};

// The battery samples of `points` from `since` on, oldest first, thinned so that a sample
// with the same power flag as the last one kept comes at least `spacing` seconds after it.
// The points may come in any order (the power service gives the newest first).
std::vector<BatterySample> importedSamples(std::vector<ChargePoint> points, Date since, double spacing);

} // namespace pellorin
