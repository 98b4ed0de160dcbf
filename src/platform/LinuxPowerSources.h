#pragma once

#include "platform/PowerSources.h"

#include <QDBusConnection>
#include <QString>
#include <QTimer>

#include <memory>
#include <utility>
#include <vector>

class QDBusMessage;
class QDBusServiceWatcher;

namespace pellorin {

class PowerSupplyEvents;

// The power sources of a Linux computer: UPower on the system bus (the first device of type
// battery that powers the computer, and the daemon's OnBattery), followed through its
// PropertiesChanged, DeviceAdded and DeviceRemoved signals and the service coming and going;
// when UPower is not on the bus, the kernel's power-supply class followed through udev.
// Every call is asynchronous; a burst of signals is read once. No polling.
class LinuxPowerSources final : public PowerSources {
    Q_OBJECT

public:
    LinuxPowerSources(QDBusConnection bus, QString sysfsRoot, QObject* parent = nullptr);
    ~LinuxPowerSources() override;

    static constexpr char defaultSysfsRoot[] = "/sys/class/power_supply";

    std::optional<PowerSupplyReading> battery() const override { return battery_; }
    void readHistory(std::uint32_t seconds, HistoryHandler done) override;

    // True once the first reading (of either source) came back.
    bool hasRead() const { return hasRead_; }
    // The UPower object path of the battery in use; empty without one or on the sysfs path.
    const QString& devicePath() const { return devicePath_; }

    // The battery among UPower's devices (their properties, in enumeration order), with the
    // daemon's OnBattery: none when no device has Type 2 with PowerSupply true.
    static std::optional<PowerSupplyReading> pickBattery(const std::vector<QVariantMap>& devices,
                                                         const std::vector<QString>& paths, bool onBattery,
                                                         QString* path = nullptr);

private slots:
    void busSignal(const QDBusMessage& message);

private:
    struct Round;

    void scheduleRefresh();
    void refresh();
    void readSysfs();
    void finishRound(const std::shared_ptr<Round>& round);
    void publish(std::optional<PowerSupplyReading> reading, QString path);

    QDBusConnection bus_;
    QString sysfsRoot_;
    QTimer coalesce_;
    QDBusServiceWatcher* watcher_ = nullptr;
    PowerSupplyEvents* events_ = nullptr;
    std::optional<PowerSupplyReading> battery_;
    QString devicePath_;
    bool hasRead_ = false;
    quint64 generation_ = 0;
    std::vector<std::pair<std::uint32_t, HistoryHandler>> waitingHistory_;
};

} // namespace pellorin
