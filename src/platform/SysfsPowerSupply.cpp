/*
 * Builds one battery reading from a directory laid out like the kernel's power-supply class, and
 * separately turns udev events into a plain signal. The two halves share no state: changed()
 * carries no data, so a listener has to call readSysfsBattery() again to learn what is new. An
 * attribute that cannot be read becomes empty text and then no number, and the reading passes
 * through checkedPowerSupplyReading() last.
 */
#include "platform/SysfsPowerSupply.h"

#include "platform/ServiceFigures.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <libudev.h>

namespace pellorin {

namespace {

QString readText(const QDir& dir, const char* name)
{
    QFile file(dir.filePath(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

std::optional<double> readNumber(const QDir& dir, const char* name)
{
    bool ok = false;
    // The conversion also fails on empty text, so a missing file gives none and is not mistaken
    // for a real 0.
    const double value = readText(dir, name).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::uint32_t stateOf(const QString& status)
{
    if (status == QLatin1String("Charging"))
        return PowerSupplyReading::charging;
    if (status == QLatin1String("Discharging"))
        return PowerSupplyReading::discharging;
    if (status == QLatin1String("Full"))
        return PowerSupplyReading::fullyCharged;
    if (status == QLatin1String("Not charging"))
        return PowerSupplyReading::pendingCharge;
    return PowerSupplyReading::unknown;
}

// The value of the `energy_*` file, or else of its `charge_*` twin.
std::optional<double> energy(const QDir& dir, const char* energyName, const char* chargeName)
{
    if (auto value = readNumber(dir, energyName))
        return value;
    return readNumber(dir, chargeName);
}

} // namespace

std::optional<PowerSupplyReading> readSysfsBattery(const QString& root)
{
    const QDir base(root);
    const QStringList entries = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::optional<bool> mainsOnline;
    std::optional<QDir> battery;
    for (const QString& entry : entries) {
        const QDir dir(base.filePath(entry));
        const QString type = readText(dir, "type");
        if (type == QLatin1String("Mains")) {
            // One adapter online is enough: with values 1 and then 0 the result stays true.
            // Without any mains entry it stays unset, which is not the same as false further down.
            if (readText(dir, "online") == QLatin1String("1"))
                mainsOnline = true;
            else if (!mainsOnline)
                mainsOnline = false;
        } else if (type == QLatin1String("Battery") && !battery && readText(dir, "scope") != QLatin1String("Device")
                   && readText(dir, "present") != QLatin1String("0")) {
            // The loop goes on after the battery is found, because a mains entry may sort after
            // it. A missing "scope" or "present" file reads as empty and does not rule a battery
            // out.
            battery = dir;
        }
    }
    if (!battery)
        return std::nullopt;

    PowerSupplyReading reading;
    const std::optional<double> now = energy(*battery, "energy_now", "charge_now");
    const std::optional<double> full = energy(*battery, "energy_full", "charge_full");
    // The kernel's own percentage comes first; otherwise 30000000 of 40000000 gives 75. A full
    // value of 0 is refused before the division.
    if (const auto capacity = readNumber(*battery, "capacity"))
        reading.percentage = *capacity;
    else if (now && full && *full > 0)
        reading.percentage = *now / *full * 100;
    else
        return std::nullopt;
    reading.state = stateOf(readText(*battery, "status"));
    // With no adapter listed, only the status "Discharging" counts as running on battery.
    reading.onBattery = mainsOnline ? !*mainsOnline : reading.state == PowerSupplyReading::discharging;
    // Read as numbers, kept within their fields here and within their ranges by the check.
    const auto whole = [&battery](const char* name, double low, double high, double otherwise) {
        return figures::within(readNumber(*battery, name).value_or(otherwise), low, high).value_or(otherwise);
    };
    reading.timeToEmpty = static_cast<std::int64_t>(whole("time_to_empty_now", 0, 1e12, 0));
    reading.timeToFull = static_cast<std::int64_t>(whole("time_to_full_now", 0, 1e12, 0));
    reading.energyFull = full.value_or(0);
    reading.energyFullDesign = energy(*battery, "energy_full_design", "charge_full_design").value_or(0);
    reading.chargeCycles = static_cast<std::int32_t>(whole("cycle_count", -1, 1e9, -1));
    return checkedPowerSupplyReading(reading);
}

PowerSupplyEvents::PowerSupplyEvents(QObject* parent) : QObject(parent)
{
    udev_ = udev_new();
    if (!udev_)
        return;
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "power_supply", nullptr) < 0
        || udev_monitor_enable_receiving(monitor_) < 0)
        return;
    notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &PowerSupplyEvents::drain);
}

PowerSupplyEvents::~PowerSupplyEvents()
{
    // The notifier watches the monitor's descriptor, so it must go before the monitor is released;
    // left to QObject's child cleanup it would outlive it.
    delete notifier_;
    if (monitor_)
        udev_monitor_unref(monitor_);
    if (udev_)
        udev_unref(udev_);
}

void PowerSupplyEvents::drain()
{
    bool any = false;
    // Empties the queue, so several waiting events end in one changed().
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        udev_device_unref(device);
        any = true;
    }
    if (any)
        emit changed();
}

} // namespace pellorin
