#pragma once

#include "features/status/model/BatteryLog.h"
#include "features/status/model/BatteryState.h"
#include "platform/PowerSources.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pellorin {

// The computer's battery as one BatteryState, refreshed whenever the power sources announce
// a change (never by polling) and published only when it differs from the last one. Main
// thread only.
class BatteryMonitor final : public QObject {
    Q_OBJECT

public:
    // Follows `sources`, which the monitor keeps.
    explicit BatteryMonitor(std::unique_ptr<PowerSources> sources, QObject* parent = nullptr);
    ~BatteryMonitor() override;

    // The program's monitor over the machine's power sources, made on first use and kept.
    static BatteryMonitor& shared();

    const BatteryState& state() const { return state_; }
    PowerSources& sources() const { return *sources_; }

    // Reads the sources again; publishes only a change.
    void refresh();

    // The state of a reading of the power sources: the charge rounded half away from zero;
    // charging in the charging state; plugged in unless on battery; minutes to full while
    // charging, else to empty, none below one; health from the full and design capacities,
    // none when either is 0; cycles none at 0 or below. No reading: BatteryState::absent().
    static BatteryState stateFrom(const std::optional<PowerSupplyReading>& reading);

    // Asks the sources for the charge history of the last 48 hours and hands `done` (on the
    // main thread, later) its samples from `since` on at `spacing`, oldest first; empty when
    // there are none.
    void importHistory(Date since, double spacing, std::function<void(std::vector<BatterySample>)> done);

signals:
    void stateChanged(const pellorin::BatteryState& state);

private:
    std::unique_ptr<PowerSources> sources_;
    BatteryState state_;
};

} // namespace pellorin
