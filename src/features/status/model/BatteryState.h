#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace pellorin {

// One reading of the computer's battery.
struct BatteryState {
    std::int64_t percentage = 0;                   // charge in per cent, not clamped; 0 without a battery
    bool isCharging = false;                       // the battery is charging
    bool isPluggedIn = false;                      // the computer draws external power
    std::optional<std::int64_t> minutesRemaining{}; // to full while charging, else to empty
    bool isPresent = false;                        // a battery was found
    std::optional<std::int64_t> cycleCount{};
    std::optional<std::int64_t> healthPercentage{}; // full capacity against the design's, not clamped

    bool operator==(const BatteryState&) const = default;

    // No battery: the value before the first reading, and the reading of a computer without one.
    static BatteryState absent() { return {}; }

    // "45m", "2h", "1h 05m" from `minutes`; none when absent or below 1.
    static std::optional<QString> durationText(std::optional<std::int64_t> minutes);
    // "No battery", "Charging", "Charged", "Plugged in" or "On battery".
    static QString statusWord(const BatteryState& state);
    // "1h 05m left", "2h 15m to full", the status word, or "This computer runs on the wall".
    static QString statusLine(const BatteryState& state);
    // The battery card's accessibility label: "Battery 85 per cent, Charging".
    static QString accessibilityText(const BatteryState& state);
};

} // namespace pellorin
