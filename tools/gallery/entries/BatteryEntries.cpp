/*
 * Builds gallery samples of the battery card and flyout from made-up data. Each entry names a
 * Battery case, which reading() turns into one reading; a BatteryMonitor over FixedPowerSources
 * serves it, while the store receives a charge log and the percentage setting. BatterySample
 * prepares all this before a derived constructor creates its view, because the views are handed
 * both the store and the monitor. On the way out the views go first and the monitor after them.
 */
#include "GalleryEntry.h"
#include "StoreSample.h"

#include "dock/ViewEnvironment.h"
#include "features/status/BatteryFlyout.h"
#include "features/status/BatteryMonitor.h"
#include "features/status/BatteryWidget.h"
#include "platform/PowerSources.h"
#include "store/AppStore.h"
#include "store/coding/JsonCoding.h"

#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

using namespace pellorin;

const Date kBatteryNow = Date::fromSecondsSinceEpoch(1'772'000'000);

// Power sources that hold one battery and never change: pictures do not depend on the machine.
class FixedPowerSources final : public PowerSources {
public:
    explicit FixedPowerSources(std::optional<PowerSupplyReading> battery) : battery_(battery) {}
    std::optional<PowerSupplyReading> battery() const override { return battery_; }
    // Calls done before returning, with an empty result, so a caller that waits for history gets
    // its answer without a turn of the event loop.
    void readHistory(std::uint32_t, HistoryHandler done) override { done({}); }

private:
    std::optional<PowerSupplyReading> battery_;
};

enum class Battery { charging5, low15, good85, none, charged100 };

// Fills in the shared figures first, then what differs by case; none drops them and returns an
// empty optional. The energy figures come to 4380 / 5000 = 87.6 % of the design capacity for every
// case with a battery.
std::optional<PowerSupplyReading> reading(Battery battery)
{
    PowerSupplyReading made;
    made.energyFull = 4380;
    made.energyFullDesign = 5000;
    made.chargeCycles = 287;
    switch (battery) {
    case Battery::charging5:
        made.percentage = 5;
        made.state = PowerSupplyReading::charging;
        // Taken as seconds, 7500 is 2 h 5 min. The discharging cases set timeToEmpty instead: 2700
        // is 45 min and 3900 * 3 = 11700 is 3 h 15 min.
        made.timeToFull = 7500;
        break;
    case Battery::low15:
        made.percentage = 15;
        made.state = PowerSupplyReading::discharging;
        made.onBattery = true;
        made.timeToEmpty = 2700;
        break;
    case Battery::good85:
        made.percentage = 85;
        made.state = PowerSupplyReading::discharging;
        made.onBattery = true;
        made.timeToEmpty = 3900 * 3;
        break;
    case Battery::charged100:
        made.percentage = 100;
        made.state = PowerSupplyReading::fullyCharged;
        break;
    case Battery::none:
        return std::nullopt;
    }
    return made;
}

// A day of charge: down from a full charge through the evening, charging overnight, and down
// again; with `sparse` only one sample.
BatteryLog dayLog(bool sparse)
{
    BatteryLog log;
    if (sparse) {
        log.samples.push_back({.at = kBatteryNow.addingSeconds(-600), .percentage = 85, .isCharging = false});
        return log;
    }
    // One sample every five minutes with both ends included, 24 * 12 + 1 = 289, oldest first. The
    // three pieces meet at their seams: 100 - 12 * 6.5 = 22 twelve hours ago, 22 + 4 * 19 = 98
    // eight hours ago, and 98 - 8 * 1.6 = 85.2 now, which rounds to the 85 of Battery::good85.
    // Changing one slope alone makes the curve jump.
    for (int i = 0; i <= 24 * 12; ++i) {
        const double hoursAgo = 24.0 - i / 12.0;
        const bool charging = hoursAgo > 8 && hoursAgo < 12;
        double level = 0;
        if (hoursAgo >= 12)
            level = 100 - (24 - hoursAgo) * 6.5;
        else if (charging)
            level = 22 + (12 - hoursAgo) * 19;
        else
            level = 98 - (8 - hoursAgo) * 1.6;
        log.samples.push_back({.at = kBatteryNow.addingSeconds(-hoursAgo * 3600),
                               .percentage = static_cast<std::int64_t>(std::lround(std::clamp(level, 0.0, 100.0))),
                               .isCharging = charging});
    }
    return log;
}

// A store with a frozen clock and a monitor over fixed power sources; both outlive the views.
class BatterySample : public gallery::StoreSample {
public:
    BatterySample(Battery battery, bool sparse, bool showsPercentage)
        : StoreSample(gallery::sampleStore(kBatteryNow))
        , monitor_(std::make_unique<BatteryMonitor>(std::make_unique<FixedPowerSources>(reading(battery))))
    {
        AppState state = store().state();
        state.batteryLog = dayLog(sparse);
        state.battery.showsPercentage = showsPercentage;
        store().setState(state);
    }
    // Members are destroyed before the QWidget base deletes its children, so without this call the
    // views would outlive monitor_, to which they were given a reference.
    ~BatterySample() override { gallery::deleteChildWidgets(this); }

protected:
    std::unique_ptr<BatteryMonitor> monitor_;
};

class BatteryCardSample : public BatterySample {
public:
    BatteryCardSample(Battery battery, bool showsPercentage, double scale)
        : BatterySample(battery, false, showsPercentage)
    {
        // Scale and preview flag are set before the card exists, since its sizeHint is read right
        // after creation and decides the size of both card and sample, with a margin of 12 on each
        // side.
        ViewEnvironment::setDockScale(this, scale);
        ViewEnvironment::setWidgetPreview(this, true);
        auto* card = new BatteryWidget(store(), *monitor_, nullptr, [] {}, this);
        card->setGeometry(QRect(QPoint(12, 12), card->sizeHint()));
        setFixedSize(card->sizeHint() + QSize(24, 24));
    }
    ~BatteryCardSample() override
    {
        gallery::deleteChildWidgets(this);
    }

private:
};

class BatteryFlyoutSample : public BatterySample {
public:
    BatteryFlyoutSample(Battery battery, bool sparse) : BatterySample(battery, sparse, true)
    {
        ViewEnvironment::setWidgetPreview(this, true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new BatteryFlyout(store(), *monitor_, this));
    }
};

} // namespace

#define BATTERY_CARD_ENTRY(id, name, battery, percentage)                                                           \
    PELLORIN_GALLERY_ENTRY(id, {name, "card", [] { return std::make_unique<BatteryCardSample>(battery, percentage, 0.8); }, \
                                {}, false})

BATTERY_CARD_ENTRY(batteryCardCharging5, "battery-card-charging-5", Battery::charging5, true);
BATTERY_CARD_ENTRY(batteryCardLow15, "battery-card-15", Battery::low15, true);
BATTERY_CARD_ENTRY(batteryCard85, "battery-card-85", Battery::good85, true);
// Even without a reading the log holds the full day of samples, as dayLog does not look at the
// battery case.
BATTERY_CARD_ENTRY(batteryCardNone, "battery-card-no-battery", Battery::none, true);
BATTERY_CARD_ENTRY(batteryCardChargingNoFigures, "battery-card-charging-no-figures", Battery::charging5, false);

PELLORIN_GALLERY_ENTRY(batteryFlyoutChart,
                       {"battery-flyout-chart", "flyout",
                        [] { return std::make_unique<BatteryFlyoutSample>(Battery::good85, false); }});
PELLORIN_GALLERY_ENTRY(batteryFlyoutCaption,
                       {"battery-flyout-caption", "flyout",
                        [] { return std::make_unique<BatteryFlyoutSample>(Battery::charging5, true); }});
PELLORIN_GALLERY_ENTRY(batteryFlyoutNone, {"battery-flyout-no-battery", "flyout",
                                           [] { return std::make_unique<BatteryFlyoutSample>(Battery::none, false); }});
