#pragma once

#include "platform/PowerSources.h"

#include <QTimer>

namespace pellorin::test {

// Power sources a test sets by hand: the battery it holds and the history it answers.
class FakePowerSources final : public PowerSources {
public:
    explicit FakePowerSources(std::optional<PowerSupplyReading> battery = std::nullopt) : battery_(battery) {}

    std::optional<PowerSupplyReading> battery() const override { return battery_; }

    // Sets the battery and announces a change (even an unchanged one, as a burst would).
    void setBattery(std::optional<PowerSupplyReading> battery)
    {
        battery_ = battery;
        emit changed();
    }

    void readHistory(std::uint32_t seconds, HistoryHandler done) override
    {
        askedSeconds = seconds;
        QTimer::singleShot(0, this, [this, done = std::move(done)] { done(history); });
    }

    std::vector<ChargeHistoryPoint> history;
    std::uint32_t askedSeconds = 0;

private:
    std::optional<PowerSupplyReading> battery_;
};

// A battery discharging at `percentage` with `secondsToEmpty` left.
inline PowerSupplyReading dischargingBattery(double percentage, std::int64_t secondsToEmpty = 0)
{
    PowerSupplyReading reading;
    reading.percentage = percentage;
    reading.state = PowerSupplyReading::discharging;
    reading.onBattery = true;
    reading.timeToEmpty = secondsToEmpty;
    return reading;
}

} // namespace pellorin::test
