/*
 * Reads the battery's state from UPower over D-Bus, or from sysfs when the bus or the service is
 * not there. Signals start a short timer that ends in refresh(), which lists the devices and then
 * asks for the daemon's and each device's properties together; the last reply hands the gathered
 * Round to pickBattery() and publish(). generation_ ties replies to the refresh that asked for
 * them, so those of an overtaken one are dropped. History requests made before the first publish()
 * wait in waitingHistory_.
 */
#include "platform/LinuxPowerSources.h"

#include "platform/ServiceFigures.h"
#include "platform/SysfsPowerSupply.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace pellorin {

namespace {

const QString kLinuxPowerSourcesService = QStringLiteral("org.freedesktop.UPower");
const QString kDaemonPath = QStringLiteral("/org/freedesktop/UPower");
const QString kDaemonInterface = QStringLiteral("org.freedesktop.UPower");
const QString kDeviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Signals that arrive within this time of each other are read once.
constexpr int kCoalesceMs = 40;
// Bounds that keep a figure inside its field; the ranges proper are checkedPowerSupplyReading's.
constexpr double kLongestSeconds = 1e12;
// Below the 2147483647 an int32 holds, so casting a cycle count within it cannot overflow.
constexpr double kMostCycles = 1e9;

// More points than 48 hours can hold, so the service averages nothing.
constexpr std::uint32_t kHistoryPoints = 100000;

// Runs `handle` with the reply of `message` once it arrives.
template <class Handler>
void callAsync(QDBusConnection& bus, const QDBusMessage& message, QObject* context, Handler handle)
{
    // The watcher is a child of `context`, which also bounds the connection: once `context` is
    // destroyed the handler no longer runs, so handlers may capture it as `this`.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, handle] {
        // Deleted later because this runs inside the watcher's own signal, and its reply is still
        // read below.
        watcher->deleteLater();
        handle(watcher->reply());
    });
}

QDBusMessage getAll(const QString& path, const QString& interface)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kLinuxPowerSourcesService, path, kProperties, QStringLiteral("GetAll"));
    message << interface;
    return message;
}

QVariantMap propertiesOf(const QDBusMessage& reply)
{
    // A failed GetAll gives an empty map: OnBattery then reads as false, and a device as Type 0,
    // which pickBattery() passes over. One device that fails does not lose the round.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qdbus_cast<QVariantMap>(reply.arguments().constFirst());
}

QVariant plain(const QVariant& value)
{
    if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return value;
}

// Tells a service that is not there from one that answered with some other error; only the former
// sends refresh() to sysfs.
bool serviceMissing(const QDBusMessage& reply)
{
    const QString name = reply.errorName();
    return name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
        || name == QLatin1String("org.freedesktop.DBus.Error.Disconnected");
}

} // namespace

// One reading of UPower: the daemon's properties and every device's, gathered as they come.
struct LinuxPowerSources::Round {
    quint64 generation = 0;
    // Replies still to come, counted down by finishRound().
    int outstanding = 0;
    bool onBattery = false;
    std::vector<QString> paths;
    // Each device's properties, at the index of its path, so replies may arrive in any order.
    std::vector<QVariantMap> devices;
};

LinuxPowerSources::LinuxPowerSources(QDBusConnection bus, QString sysfsRoot, QObject* parent)
    : PowerSources(parent)
    , bus_(std::move(bus))
    , sysfsRoot_(std::move(sysfsRoot))
{
    coalesce_.setSingleShot(true);
    coalesce_.setInterval(kCoalesceMs);
    connect(&coalesce_, &QTimer::timeout, this, &LinuxPowerSources::refresh);
    if (bus_.isConnected()) {
        // The empty path matches every object of the service, so one connection hears the changes
        // of the daemon and of each device.
        bus_.connect(kLinuxPowerSourcesService, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
                     SLOT(busSignal(QDBusMessage)));
        bus_.connect(kLinuxPowerSourcesService, kDaemonPath, kDaemonInterface, QStringLiteral("DeviceAdded"), this,
                     SLOT(busSignal(QDBusMessage)));
        bus_.connect(kLinuxPowerSourcesService, kDaemonPath, kDaemonInterface, QStringLiteral("DeviceRemoved"), this,
                     SLOT(busSignal(QDBusMessage)));
        // The service starting, stopping or restarting brings a refresh, which is how the reading
        // moves between UPower and sysfs.
        watcher_ = new QDBusServiceWatcher(kLinuxPowerSourcesService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, &LinuxPowerSources::scheduleRefresh);
    }
    // Without a bus the reading is already published when the constructor returns; with one it
    // comes later, with the replies.
    refresh();
}

LinuxPowerSources::~LinuxPowerSources() = default;

void LinuxPowerSources::busSignal(const QDBusMessage&)
{
    scheduleRefresh();
}

void LinuxPowerSources::scheduleRefresh()
{
    // A running timer is not started again, so a steady stream of signals cannot put the reading
    // off: signals at 0, 10 and 30 ms give one refresh at about 40 ms.
    if (!coalesce_.isActive())
        coalesce_.start();
}

void LinuxPowerSources::refresh()
{
    const quint64 generation = ++generation_;
    if (!bus_.isConnected()) {
        readSysfs();
        return;
    }
    const QDBusMessage enumerate =
        QDBusMessage::createMethodCall(kLinuxPowerSourcesService, kDaemonPath, kDaemonInterface, QStringLiteral("EnumerateDevices"));
    callAsync(bus_, enumerate, this, [this, generation](const QDBusMessage& reply) {
        if (generation != generation_)
            return;
        if (reply.type() != QDBusMessage::ReplyMessage) {
            // On other errors nothing is published: the last reading stands, and history requests
            // still queued go on waiting.
            if (serviceMissing(reply))
                readSysfs();
            return;
        }
        // Owned by the reply handlers together, and freed with the last of them, even when a newer
        // refresh has overtaken it.
        auto round = std::make_shared<Round>();
        round->generation = generation;
        const auto paths = reply.arguments().isEmpty()
            ? QList<QDBusObjectPath>()
            : qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().constFirst());
        for (const QDBusObjectPath& path : paths)
            round->paths.push_back(path.path());
        round->devices.resize(round->paths.size());
        // Set before the calls go out: one reply for each device and one for the daemon. Two
        // devices make 3; no device still makes 1, so the round ends and publishes that there is
        // no battery.
        round->outstanding = static_cast<int>(round->paths.size()) + 1;
        callAsync(bus_, getAll(kDaemonPath, kDaemonInterface), this, [this, round](const QDBusMessage& daemon) {
            round->onBattery = plain(propertiesOf(daemon).value(QStringLiteral("OnBattery"))).toBool();
            finishRound(round);
        });
        for (std::size_t i = 0; i < round->paths.size(); ++i) {
            callAsync(bus_, getAll(round->paths[i], kDeviceInterface), this,
                      [this, round, i](const QDBusMessage& device) {
                          round->devices[i] = propertiesOf(device);
                          finishRound(round);
                      });
        }
    });
}

void LinuxPowerSources::finishRound(const std::shared_ptr<Round>& round)
{
    // Two devices count down 3, 2, 1, 0, and only the last reply goes on. An overtaken round
    // publishes nothing.
    if (--round->outstanding > 0 || round->generation != generation_)
        return;
    QString path;
    std::optional<PowerSupplyReading> reading = pickBattery(round->devices, round->paths, round->onBattery, &path);
    // UPower's own signals tell of changes from here on. This runs from a D-Bus reply, with the
    // timer between it and any changed() of events_, so the object is not deleted inside its own
    // signal.
    delete events_;
    events_ = nullptr;
    publish(reading, path);
}

void LinuxPowerSources::readSysfs()
{
    // With no UPower to signal changes, PowerSupplyEvents does. It is kept from one reading to the
    // next, so it is connected once.
    if (!events_) {
        events_ = new PowerSupplyEvents(this);
        connect(events_, &PowerSupplyEvents::changed, this, &LinuxPowerSources::scheduleRefresh);
    }
    // No device path goes with a sysfs reading, so readHistory() answers with no points.
    publish(readSysfsBattery(sysfsRoot_), QString());
}

void LinuxPowerSources::publish(std::optional<PowerSupplyReading> reading, QString path)
{
    // The path and hasRead_ are set before changed() goes out, so a listener that calls
    // readHistory() at once asks about the new device.
    devicePath_ = std::move(path);
    const bool first = !hasRead_;
    hasRead_ = true;
    // The first reading is announced even if it equals the battery_ there was before, so listeners
    // learn that there is no battery.
    if (first || reading != battery_) {
        battery_ = std::move(reading);
        emit changed();
    }
    // hasRead_ is true by now, so readHistory() sends each request on instead of queueing it
    // again.
    for (auto& [seconds, done] : std::exchange(waitingHistory_, {}))
        readHistory(seconds, std::move(done));
}

// Gives the first device that is a present battery powering the machine and has a usable charge;
// later ones are not looked at or added to it.
std::optional<PowerSupplyReading> LinuxPowerSources::pickBattery(const std::vector<QVariantMap>& devices,
                                                                 const std::vector<QString>& paths, bool onBattery,
                                                                 QString* path)
{
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const QVariantMap& device = devices[i];
        const auto value = [&device](const char* key) { return plain(device.value(QLatin1String(key))); };
        // Type 2 is UPower's battery. PowerSupply is false for one that does not power the
        // machine, such as a mouse's.
        if (value("Type").toUInt() != 2 || !value("PowerSupply").toBool())
            continue;
        // A device that does not say whether it is present counts as present.
        if (device.contains(QStringLiteral("IsPresent")) && !value("IsPresent").toBool())
            continue;
        // Every figure read as a number first: a double too large for the field never reaches it.
        const auto whole = [&value](const char* key, double low, double high, double otherwise) {
            // A figure out of range becomes `otherwise`, not the nearest bound: a TimeToEmpty of
            // 2e12 gives 0.
            return figures::within(value(key).toDouble(), low, high).value_or(otherwise);
        };
        PowerSupplyReading raw;
        raw.percentage = value("Percentage").toDouble();
        raw.state = static_cast<std::uint32_t>(whole("State", 0, PowerSupplyReading::pendingDischarge, 0));
        raw.onBattery = onBattery;
        raw.timeToEmpty = static_cast<std::int64_t>(whole("TimeToEmpty", 0, kLongestSeconds, 0));
        raw.timeToFull = static_cast<std::int64_t>(whole("TimeToFull", 0, kLongestSeconds, 0));
        raw.energyFull = value("EnergyFull").toDouble();
        raw.energyFullDesign = value("EnergyFullDesign").toDouble();
        // -1 stands for no count. A missing key would read as 0, which looks like a battery never
        // cycled.
        raw.chargeCycles = device.contains(QStringLiteral("ChargeCycles"))
            ? static_cast<std::int32_t>(whole("ChargeCycles", -1, kMostCycles, -1))
            : -1;
        // A battery whose charge is not a number cannot be read: the next one may be.
        const std::optional<PowerSupplyReading> reading = checkedPowerSupplyReading(raw);
        if (!reading)
            continue;
        // Left untouched when no battery is found, so finishRound() then passes on an empty path.
        if (path && i < paths.size())
            *path = paths[i];
        return reading;
    }
    return std::nullopt;
}

void LinuxPowerSources::readHistory(std::uint32_t seconds, HistoryHandler done)
{
    // Before the first reading the battery is not known yet: ask once it is.
    if (!hasRead_) {
        waitingHistory_.emplace_back(seconds, std::move(done));
        return;
    }
    if (devicePath_.isEmpty() || !bus_.isConnected()) {
        // Goes through the event loop so that `done` runs after this method has returned, as it
        // does with a reply from the bus.
        QTimer::singleShot(0, this, [done = std::move(done)] { done({}); });
        return;
    }
    QDBusMessage message =
        QDBusMessage::createMethodCall(kLinuxPowerSourcesService, devicePath_, kDeviceInterface, QStringLiteral("GetHistory"));
    // The argument types make up the D-Bus signature, here a string and two unsigned 32-bit
    // integers; a signed one would not match the method.
    message << QStringLiteral("charge") << seconds << kHistoryPoints;
    callAsync(bus_, message, this, [done = std::move(done)](const QDBusMessage& reply) {
        std::vector<ChargeHistoryPoint> points;
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            && reply.arguments().constFirst().userType() == qMetaTypeId<QDBusArgument>()) {
            const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
            // The reads below must follow this signature: an array of structures, each a time, a
            // value and a state.
            if (argument.currentSignature() == QLatin1String("a(udu)")) {
                argument.beginArray();
                while (!argument.atEnd()) {
                    uint time = 0;
                    double value = 0;
                    uint state = 0;
                    argument.beginStructure();
                    argument >> time >> value >> state;
                    argument.endStructure();
                    // A point whose charge is not a number is no point; a state unknown to us is unknown.
                    if (const std::optional<double> percentage = figures::clamped(value, 0, 100))
                        points.push_back({static_cast<std::int64_t>(time), *percentage,
                                          state <= PowerSupplyReading::pendingDischarge ? state : PowerSupplyReading::unknown});
                }
                argument.endArray();
            }
        }
        // Errors and replies of another shape come here too, with no points, so the caller still
        // gets its answer.
        done(std::move(points));
    });
}

} // namespace pellorin
