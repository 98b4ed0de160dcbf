#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace pellorin {

// The computer's battery as the power service reports it, in its own terms. Values the
// service does not give keep their defaults.
struct PowerSupplyReading {
    // Device states.
    static constexpr std::uint32_t unknown = 0;
    static constexpr std::uint32_t charging = 1;
    static constexpr std::uint32_t discharging = 2;
    static constexpr std::uint32_t empty = 3;
    static constexpr std::uint32_t fullyCharged = 4;
    static constexpr std::uint32_t pendingCharge = 5;
    static constexpr std::uint32_t pendingDischarge = 6;

    double percentage = 0;          // charge in per cent, 0 to 100
    std::uint32_t state = unknown;  // one of the device states above
    bool onBattery = false;         // the computer runs on this battery rather than mains
    std::int64_t timeToEmpty = 0;   // seconds; 0 or less when unknown
    std::int64_t timeToFull = 0;    // seconds; 0 or less when unknown
    double energyFull = 0;          // the capacity when full now (any unit, same as below)
    double energyFullDesign = 0;    // the capacity when new
    std::int32_t chargeCycles = -1; // 0 or -1 when unknown

    bool operator==(const PowerSupplyReading&) const = default;
};

// `raw` with every figure checked against what a battery can report: the charge clamped to 0
// to 100 %, none at all (an unreadable battery) when it is not a number; a time to empty over
// 240 hours or to full over 20 hours, an energy that is not finite or out of [0, 1e12], a
// full capacity over twice the design's, a state that is none of the above or a cycle count
// out of [0, 100000] reads as unknown.
std::optional<PowerSupplyReading> checkedPowerSupplyReading(PowerSupplyReading raw);

// One point of the service's charge history.
struct ChargeHistoryPoint {
    std::int64_t time = 0;  // seconds since the epoch
    double percentage = 0;  // charge in per cent
    std::uint32_t state = 0; // a device state of PowerSupplyReading

    bool operator==(const ChargeHistoryPoint&) const = default;
};

// The computer's power sources: the battery, when there is one, followed as it changes, and
// its charge history. Main thread only.
class PowerSources : public QObject {
    Q_OBJECT

public:
    using HistoryHandler = std::function<void(std::vector<ChargeHistoryPoint>)>;

    using QObject::QObject;

    // The battery as last read; none when there is no battery or nothing was read yet.
    virtual std::optional<PowerSupplyReading> battery() const = 0;

    // Asks for the charge history of the last `seconds`, in the order the service gives it,
    // and calls `done` on the main thread with it later; empty on any failure or without a
    // battery. Never blocks.
    virtual void readHistory(std::uint32_t seconds, HistoryHandler done) = 0;

signals:
    // battery() may have changed.
    void changed();
};

} // namespace pellorin
