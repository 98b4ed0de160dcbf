#pragma once

#include "platform/PowerSources.h"

#include <QObject>
#include <QString>

#include <optional>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace pellorin {

// The kernel's power-supply class (/sys/class/power_supply): the first system battery (type
// "Battery", scope not "Device", present) in name order, with the mains adapter deciding
// whether the computer runs on it. None when there is no such battery or it cannot be read.
std::optional<PowerSupplyReading> readSysfsBattery(const QString& root);

// Announces every power-supply event of the kernel (udev's "power_supply" subsystem). Without
// udev it stays silent.
class PowerSupplyEvents final : public QObject {
    Q_OBJECT

public:
    explicit PowerSupplyEvents(QObject* parent = nullptr);
    ~PowerSupplyEvents() override;

signals:
    void changed();

private:
    void drain();

    struct udev* udev_ = nullptr;
    struct udev_monitor* monitor_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace pellorin
