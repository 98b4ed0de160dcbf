/*
 * Reads the Wi-Fi state and drives scans, power and joins by talking to NetworkManager over D-Bus
 * with asynchronous calls. Signals pass through a short timer into a reading round, which asks the
 * manager, its devices, the chosen Wi-Fi device and its access point in turn, then publishes the
 * reading together with the device path, state and last scan time. Scans and joins depend on those
 * published values, and callers that must wait for a state leave a condition that is tested again
 * after a publish. A listing also records the security and the strongest access point of each
 * network, which a later join looks up by SSID bytes. One join runs at a time, and signals,
 * replies and the time limit all end it through endJoin.
 */
#include "platform/NetworkManagerWifi.h"

#include "base/VisibleText.h"
#include "platform/AsyncDBus.h"
#include "platform/NetworkManagerSecretAgent.h"
#include "platform/ServiceFigures.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QRegularExpression>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>


namespace pellorin {

namespace {

const QString kNM = QStringLiteral("org.freedesktop.NetworkManager");
const QString kNMPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kNMSettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString kNMSettings = QStringLiteral("org.freedesktop.NetworkManager.Settings");
const QString kNMConnection = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString kNMDevice = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kNMWireless = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString kNMAccessPoint = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
const QString kNMActive = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString kDBusProperties = QStringLiteral("org.freedesktop.DBus.Properties");

constexpr uint kWifiDeviceType = 2;
// Device states rise as a device gets closer to being connected, so "greater than 20" means it is
// at least ready for use. Failure is the exception: it sits above activated.
constexpr uint kStateUnavailable = 20;
constexpr uint kStateActivated = 100;
constexpr uint kStateFailed = 120;
// States of an active connection, on a scale of their own: 2 here is up, while 2 as a device state
// would mean nothing of the kind.
constexpr uint kActiveActivated = 2;
constexpr uint kActiveDeactivated = 4;
// In Mbit/s, while the service reports Kbit/s.
constexpr double kFastestMbits = 100000;
constexpr int kAccessPointReadsInFlight = 16;

QDBusMessage nmCall(const QString& path, const QString& interface, const QString& method,
                    const QVariantList& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(kNM, path, interface, method);
    message.setArguments(arguments);
    return message;
}

// One GetAll brings the properties of an interface in a single reply, so the values read together
// belong to the same moment.
QDBusMessage nmGetAll(const QString& path, const QString& interface)
{
    return nmCall(path, kDBusProperties, QStringLiteral("GetAll"), {interface});
}

// An error reply becomes an empty map, from which later lookups get 0, false or an empty path. A
// caller that must tell a failure from a missing value checks the reply type itself.
QVariantMap replyMap(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    return qdbus_cast<QVariantMap>(reply.arguments().value(0));
}

// A value that is missing or of another type gives an empty path, which isSet treats like the "/"
// the service sends.
QString objectPath(const QVariant& value)
{
    return value.value<QDBusObjectPath>().path();
}

// qdbus_cast is needed because an array inside a property map arrives still packed as a
// QDBusArgument, which a plain value() would not unpack.
QStringList objectPaths(const QVariant& value)
{
    const QList<QDBusObjectPath> listed = qdbus_cast<QList<QDBusObjectPath>>(value);
    QStringList paths;
    paths.reserve(listed.size());
    for (const QDBusObjectPath& path : listed)
        paths << path.path();
    return paths;
}

// D-Bus has no empty object path, so the service writes "/" for "none"; the empty string stands
// for a property that was not there at all.
bool isSet(const QString& path)
{
    return !path.isEmpty() && path != QStringLiteral("/");
}

// The account database comes first, and the environment serves only when it has no entry for the
// user. The name ends up in the permissions of a new profile.
QString userName()
{
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_name ? QString::fromLocal8Bit(entry->pw_name) : qEnvironmentVariable("USER");
}

// A WEP key as typed: 5 or 13 characters, or 10 or 26 hex digits, is the key itself (type 1);
// anything else a passphrase it is made from (type 2).
uint wepKeyType(const QString& key)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]*$"));
    const qsizetype length = key.size();
    // Length alone decides here, before the hex test: any 5 or 13 characters are a key.
    if (length == 5 || length == 13)
        return 1;
    // Ten characters such as "12345abcde" are all hex digits and give type 1; "12345abcdz" has the
    // same length but gives type 2.
    if ((length == 10 || length == 26) && hex.match(key).hasMatch())
        return 1;
    return 2;
}

// A profile that is not for Wi-Fi has no such group and gives empty bytes, so it does not match a
// named network.
QByteArray ssidOf(const NMConnectionSettings& settings)
{
    return settings.value(QStringLiteral("802-11-wireless")).value(QStringLiteral("ssid")).toByteArray();
}

} // namespace

// The state of one reading round, held through a shared pointer by the callbacks of its calls
// until the last of them has run.
struct NetworkManagerWifi::Round {
    bool wirelessEnabled = false;
    bool hardwareEnabled = false;
    // Device replies still to come; the one that brings this to 0 finishes the round.
    int pendingDevices = 0;
    QStringList devices;
    // Runs parallel to devices. A device whose read failed keeps an empty map, so its type reads
    // as 0 and it is passed over.
    std::vector<QVariantMap> deviceProperties;
    // Those waiting for a reading begun after they asked.
    std::vector<DoneHandler> waiting;
};

// A condition waited for. Its handler is called at most once: with true when the condition holds
// after a publish, with false when the timer runs out first.
struct NetworkManagerWifi::Waiter {
    std::function<bool()> condition;
    std::function<void(bool)> then;
    QTimer timer;
};

// The running join. That join_ is set is itself the mark that one is running, so callbacks test it
// before they touch anything here.
struct NetworkManagerWifi::Join {
    QByteArray ssid;
    DoneHandler done;
    QString createdProfile; // the profile this join added, deleted when it fails
    QString active;         // the active connection it started
    bool replied = false;   // the activation call has answered
    // Kept back rather than acted on at once, because only the reply tells which profile and
    // connection a failed join has to clean up.
    std::optional<WifiOutcome> early; // an outcome signalled before that answer
    QTimer limit;
};

NetworkManagerWifi::NetworkManagerWifi(QDBusConnection bus, QObject* parent)
    : WifiInterface(parent), bus_(std::move(bus)), agent_(new NetworkManagerSecretAgent(bus_, this))
{
    // The nested settings map must be known to the D-Bus type system before it can be sent in a
    // call or unpacked from a reply.
    qDBusRegisterMetaType<NMConnectionSettings>();
    coalesce_.setSingleShot(true);
    coalesce_.setInterval(50);
    connect(&coalesce_, &QTimer::timeout, this, &NetworkManagerWifi::refresh);
    // Without a bus the empty reading counts as read and device_ stays empty, so scan, setPower
    // and join answer at once instead of waiting for a round that cannot come.
    if (!bus_.isConnected()) {
        hasRead_ = true;
        return;
    }
    // Every object of the service: the manager, the devices, the access points.
    bus_.connect(kNM, {}, kDBusProperties, QStringLiteral("PropertiesChanged"), this, SLOT(busSignal(QDBusMessage)));
    // The slot takes the whole message because busSignal tells the objects apart by the message's
    // path, which is not among the signal's arguments.
    bus_.connect(kNM, {}, kNMDevice, QStringLiteral("StateChanged"), this, SLOT(busSignal(QDBusMessage)));
    bus_.connect(kNM, {}, kNMWireless, QStringLiteral("AccessPointAdded"), this, SLOT(busSignal(QDBusMessage)));
    bus_.connect(kNM, {}, kNMWireless, QStringLiteral("AccessPointRemoved"), this, SLOT(busSignal(QDBusMessage)));
    bus_.connect(kNM, kNMPath, kNM, QStringLiteral("DeviceAdded"), this, SLOT(busSignal(QDBusMessage)));
    bus_.connect(kNM, kNMPath, kNM, QStringLiteral("DeviceRemoved"), this, SLOT(busSignal(QDBusMessage)));
    // When the service stops or restarts, its old objects vanish without property signals of their
    // own, so a change of owner has to start a read too.
    auto* watcher = new QDBusServiceWatcher(kNM, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &NetworkManagerWifi::scheduleRefresh);
    // The first read starts directly, with no wait for the timer.
    refresh();
}

// Defined here because destroying the unique_ptr to Join needs the complete type.
NetworkManagerWifi::~NetworkManagerWifi() = default;

// Maps a percentage in a straight line onto -100 to -40 dBm: 0 gives -100, 50 gives -70, 73 gives
// -56.2 and so -56, 100 gives -40.
std::optional<int> NetworkManagerWifi::dbmFromStrength(double strength)
{
    const std::optional<double> percent = figures::clamped(strength, 0, 100);
    if (!percent)
        return std::nullopt;
    return int(std::lround(-100.0 + 0.6 * *percent));
}

QString NetworkManagerWifi::ssidText(const QByteArray& bytes)
{
    // Stateless: a sequence cut short at the end is replaced too, not held back.
    return visibleLine(QString::fromUtf8(bytes));
}

// The lowest bit of flags says that the network encrypts; alone it means WEP. WPA and RSN announce
// themselves through their own flags, so a value in either of those is enough.
bool NetworkManagerWifi::isSecure(uint flags, uint wpaFlags, uint rsnFlags)
{
    return (flags & 0x1) != 0 || wpaFlags != 0 || rsnFlags != 0;
}

// Picks the one method a join will use. WPA and RSN flags are merged first, since it matters only
// which kinds of key are on offer, not which of the two offers them.
NetworkManagerWifi::Security NetworkManagerWifi::securityOf(uint flags, uint wpaFlags, uint rsnFlags)
{
    constexpr uint psk = 0x100;
    constexpr uint eap = 0x200;
    constexpr uint sae = 0x400;
    const uint keys = wpaFlags | rsnFlags;
    // Tested before SAE, so a network that offers both (0x100 and 0x400, together 0x500) is joined
    // with a pre-shared key.
    if (keys & psk)
        return Security::psk;
    if (keys & sae)
        return Security::sae;
    if (keys & eap)
        return Security::enterprise;
    // The encryption bit with no WPA or RSN flags at all: flags 0x1, 0, 0 give wep.
    if (keys == 0 && (flags & 0x1) != 0)
        return Security::wep;
    // Reached with key flags that hold none of the three known bits, taken as psk, or with nothing
    // set, which is open.
    return isSecure(flags, wpaFlags, rsnFlags) ? Security::psk : Security::open;
}

// Sorts the reason of a failed device state. A wrong password can show up as missing secrets or as
// trouble in the supplicant, so these reasons count as authentication. The kind also matters in
// endJoin, which deactivates the connection only for failed.
WifiOutcome::Kind NetworkManagerWifi::failureKind(uint reason)
{
    switch (reason) {
    case 7:  // no secrets
    case 8:  // supplicant disconnected
    case 9:  // supplicant configuration failed
    case 10: // supplicant failed
    case 11: // supplicant timed out
        return WifiOutcome::Kind::authentication;
    case 53: // SSID not found
        return WifiOutcome::Kind::notInRange;
    default:
        return WifiOutcome::Kind::failed;
    }
}

void NetworkManagerWifi::busSignal(const QDBusMessage& message)
{
    // Access points change all the time, and there may be thousands: a change is kept in the
    // listing's cache without a read, and only the connected one's is a change of the reading.
    const QString& member = message.member();
    if (member == QStringLiteral("PropertiesChanged")
        && message.arguments().value(0).toString() == kNMAccessPoint) {
        // Only an entry already in the cache is updated. An access point not met yet is read whole
        // by the next listing, so a partial change is of no use for it.
        if (auto found = accessPointCache_.find(message.path()); found != accessPointCache_.end())
            updateAccessPoint(*found, qdbus_cast<QVariantMap>(message.arguments().value(1)));
        // The connected access point goes on to the refresh below, as its strength and name are
        // part of the reading.
        if (message.path() != activeAccessPoint_)
            return;
    } else if (member == QStringLiteral("AccessPointAdded") || member == QStringLiteral("AccessPointRemoved")) {
        // The removed object's path is the first argument; the message's own path is that of the
        // device. An added access point needs no work here: the next listing finds it missing from
        // the cache and reads it.
        if (member == QStringLiteral("AccessPointRemoved"))
            accessPointCache_.remove(message.arguments().value(0).value<QDBusObjectPath>().path());
        return;
    }
    // Only the device of the last published reading counts; state changes of other devices do not
    // touch the join.
    if (join_ && message.member() == QStringLiteral("StateChanged") && message.path() == device_) {
        // The arguments are the new state, the old state and the reason, hence positions 0 and 2.
        const uint state = message.arguments().value(0).toUInt();
        const uint reason = message.arguments().value(2).toUInt();
        std::optional<WifiOutcome> outcome;
        if (state == kStateActivated)
            outcome = WifiOutcome{};
        else if (state == kStateFailed)
            outcome = WifiOutcome{failureKind(reason), tr("The connection failed.")};
        // A signal can overtake the reply to the activation call. Until that reply is in, the
        // outcome waits in early and activationReplied picks it up.
        if (outcome && join_->replied)
            endJoin(*outcome);
        else if (outcome)
            join_->early = outcome;
    }
    scheduleRefresh();
}

// A running timer is not started again, so a steady stream of signals cannot put the read off:
// signals at 0, 20 and 40 ms lead to one read at 50 ms.
void NetworkManagerWifi::scheduleRefresh()
{
    if (!coalesce_.isActive())
        coalesce_.start();
}

void NetworkManagerWifi::reread()
{
    scheduleRefresh();
}

// Starts a round: the manager's properties, then those of all its devices at once, then
// finishRound.
void NetworkManagerWifi::refresh()
{
    // One round at a time: changes that come during one are read by one more round after it, so
    // a service that changes faster than a round takes is still read.
    if (roundRunning_) {
        // Handlers in waitingRound_ stay where they are, and the next round takes them along.
        roundWanted_ = true;
        return;
    }
    roundRunning_ = true;
    auto round = std::make_shared<Round>();
    // Taken when the round begins, so these handlers are served by values read after they asked.
    // One added from now on waits for the next round.
    round->waiting = std::exchange(waitingRound_, {});
    asyncDBusCall(bus_, nmGetAll(kNMPath, kNM), -1, this, [this, round](const QDBusMessage& reply) {
        // With the service gone the round still has to finish, or roundRunning_ would stay set and
        // block later ones. It finishes without devices and publishes an empty reading.
        if (reply.type() != QDBusMessage::ReplyMessage)
            return finishRound(round);
        const QVariantMap manager = replyMap(reply);
        round->wirelessEnabled = manager.value(QStringLiteral("WirelessEnabled")).toBool();
        round->hardwareEnabled = manager.value(QStringLiteral("WirelessHardwareEnabled")).toBool();
        round->devices = objectPaths(manager.value(QStringLiteral("Devices")));
        // Sized before the calls go out, so each reply can write to its own index in whatever
        // order the replies come.
        round->deviceProperties.resize(size_t(round->devices.size()));
        round->pendingDevices = int(round->devices.size());
        // No device reply would come to bring the count to 0, so the round ends here.
        if (round->devices.isEmpty())
            return finishRound(round);
        for (int index = 0; index < round->devices.size(); ++index) {
            asyncDBusCall(bus_, nmGetAll(round->devices[index], kNMDevice), -1, this,
                          [this, round, index](const QDBusMessage& device) {
                              round->deviceProperties[size_t(index)] = replyMap(device);
                              if (--round->pendingDevices == 0)
                                  finishRound(round);
                          });
        }
    });
}

// Second half of a round: chooses the device, reads what is missing about it and publishes. Each
// path through it must call publish once, as that is where the round is closed.
void NetworkManagerWifi::finishRound(const std::shared_ptr<Round>& round)
{
    // The Wi-Fi device, one with an active connection first.
    int chosen = -1;
    for (int index = 0; index < int(round->deviceProperties.size()); ++index) {
        const QVariantMap& device = round->deviceProperties[size_t(index)];
        if (device.value(QStringLiteral("DeviceType")).toUInt() != kWifiDeviceType)
            continue;
        // The first Wi-Fi device is taken, and a later one replaces it only if it has an active
        // connection and the chosen one has none. With idle, active, active in that order the
        // second is chosen.
        if (chosen < 0 || (isSet(objectPath(device.value(QStringLiteral("ActiveConnection"))))
                           && !isSet(objectPath(round->deviceProperties[size_t(chosen)].value(
                               QStringLiteral("ActiveConnection"))))))
            chosen = index;
    }
    // Closes the round. All members are updated before a handler or changed() runs, so code called
    // from here sees the new state and may start a refresh of its own.
    const auto publish = [this, round](WifiReading reading, QString device, uint state, qint64 lastScan) {
        // The first reading is announced even if it equals the empty one, so listeners learn that
        // there is a reading now.
        const bool differs = reading != reading_ || !hasRead_;
        reading_ = std::move(reading);
        device_ = std::move(device);
        deviceState_ = state;
        lastScan_ = lastScan;
        hasRead_ = true;
        roundRunning_ = false;
        // The extra round goes through the timer, which leaves a gap of 50 ms between rounds when
        // signals never stop.
        if (std::exchange(roundWanted_, false))
            scheduleRefresh();
        const std::vector<DoneHandler> waiting = std::move(round->waiting);
        round->waiting.clear();
        if (differs)
            emit changed();
        for (const DoneHandler& done : waiting)
            done({});
        // Comes after the new deviceState_ and lastScan_ are in place, since the conditions look
        // at these.
        checkWaiters();
    };
    // No Wi-Fi device: the default reading, and an empty device_ by which scan, setPower and join
    // see that there is none.
    if (chosen < 0)
        return publish({}, {}, 0, 0);

    const QString device = round->devices[chosen];
    const uint state = round->deviceProperties[size_t(chosen)].value(QStringLiteral("State")).toUInt();
    WifiReading reading;
    reading.present = true;
    // The software switch and the hardware one must both be on.
    reading.poweredOn = round->wirelessEnabled && round->hardwareEnabled;
    asyncDBusCall(bus_, nmGetAll(device, kNMWireless), -1, this,
                  [this, round, device, state, reading, publish](const QDBusMessage& reply) mutable {
                      const QVariantMap wireless = replyMap(reply);
                      const qint64 lastScan = wireless.value(QStringLiteral("LastScan")).toLongLong();
                      const QString accessPoint = objectPath(wireless.value(QStringLiteral("ActiveAccessPoint")));
                      // Set before the last read and the publish, so a change signalled by this
                      // access point in the meantime already passes the filter in busSignal and
                      // leads to another round.
                      activeAccessPoint_ = accessPoint;
                      // While a connection is being set up an access point may already be named,
                      // but it counts as connected only from state 100 on.
                      if (!reading.poweredOn || state != kStateActivated) {
                          publish(reading, device, state, lastScan);
                          return;
                      }
                      reading.connected = true;
                      // Kbit/s; no Wi-Fi carries more than 100 Gbit/s.
                      reading.transmitRate =
                          figures::within(wireless.value(QStringLiteral("Bitrate")).toDouble() / 1000.0, 0, kFastestMbits);
                      // Connected, but without a named access point: the reading goes out without
                      // network name and signal strength.
                      if (!isSet(accessPoint)) {
                          publish(reading, device, state, lastScan);
                          return;
                      }
                      asyncDBusCall(bus_, nmGetAll(accessPoint, kNMAccessPoint), -1, this,
                                    [round, device, state, reading, lastScan,
                                     publish](const QDBusMessage& point) mutable {
                                        const QVariantMap values = replyMap(point);
                                        // After a failed read the map is empty. Without this test
                                        // the strength would read as 0 and show as -100 dBm
                                        // instead of as unknown.
                                        if (values.contains(QStringLiteral("Strength")))
                                            reading.rssi = dbmFromStrength(values.value(QStringLiteral("Strength")).toDouble());
                                        const QByteArray bytes = values.value(QStringLiteral("Ssid")).toByteArray();
                                        // An empty name, from a hidden network or a failed read,
                                        // leaves both name fields unset.
                                        if (!bytes.isEmpty()) {
                                            reading.ssid = ssidText(bytes);
                                            reading.ssidBytes = bytes;
                                        }
                                        publish(reading, device, state, lastScan);
                                    });
                  });
}

// Runs then once the condition holds, or with false after timeoutMs. There is no polling: the
// condition is tested now and after each publish. If it already holds, then runs before this
// returns, so callers must be ready for that.
void NetworkManagerWifi::waitFor(std::function<bool()> condition, int timeoutMs, std::function<void(bool)> then)
{
    if (condition()) {
        then(true);
        return;
    }
    auto waiter = std::make_shared<Waiter>();
    waiter->condition = std::move(condition);
    waiter->then = std::move(then);
    waiter->timer.setSingleShot(true);
    // A plain pointer, used only for comparison. A shared one would be held by the waiter's own
    // timer connection and keep the waiter alive for good.
    connect(&waiter->timer, &QTimer::timeout, this, [this, raw = waiter.get()] {
        for (auto it = waiters_.begin(); it != waiters_.end(); ++it) {
            if (it->get() == raw) {
                // Held and erased before the handler runs: the handler may call waitFor and change
                // waiters_, which would make the iterator invalid.
                const std::shared_ptr<Waiter> kept = *it;
                waiters_.erase(it);
                kept->then(false);
                return;
            }
        }
    });
    waiter->timer.start(timeoutMs);
    waiters_.push_back(std::move(waiter));
}

// Works in two passes, because a handler may add waiters while it runs. All that are ready leave
// the list first and are called afterwards. The conditions themselves must not touch waiters_.
void NetworkManagerWifi::checkWaiters()
{
    std::vector<std::shared_ptr<Waiter>> ready;
    for (auto it = waiters_.begin(); it != waiters_.end();) {
        if ((*it)->condition()) {
            ready.push_back(*it);
            it = waiters_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& waiter : ready) {
        waiter->timer.stop();
        waiter->then(true);
    }
}

// Waits for a usable device, asks for a scan, waits until the scan time changes, then lists. Each
// wait has its own scanWaitMs, and running out of time is no error: the work goes on with what
// there is.
void NetworkManagerWifi::scan(const std::optional<QString>& ssid, ScanHandler done)
{
    // No device is answered as a success with an empty list, not as a failure.
    if (device_.isEmpty()) {
        done({}, {});
        return;
    }
    // A device that was just switched on is unavailable for a moment.
    waitFor([this] { return deviceState_ > kStateUnavailable || device_.isEmpty(); }, scanWaitMs,
            [this, ssid, done = std::move(done)](bool) mutable {
                // Tested again, since the wait also ends when the device has gone.
                if (device_.isEmpty())
                    return done({}, {});
                QVariantMap options;
                // A hidden network answers only a probe that names it, so its SSID is sent along
                // with the request.
                if (ssid)
                    options.insert(QStringLiteral("ssids"), QVariant::fromValue(QList<QByteArray>{ssid->toUtf8()}));
                // Noted before the request is sent; taken after the reply, it might already be the
                // time of the new scan, and the wait below would run to its limit.
                const qint64 before = lastScan_;
                asyncDBusCall(bus_, nmCall(device_, kNMWireless, QStringLiteral("RequestScan"), {options}), -1, this,
                              [this, before, done = std::move(done)](const QDBusMessage& reply) mutable {
                                  if (reply.type() != QDBusMessage::ReplyMessage) {
                                      // "Too soon after the last scan": the current list serves.
                                      if (reply.errorName().endsWith(QStringLiteral(".NotAllowed")))
                                          return listAccessPoints(std::move(done));
                                      return done({WifiOutcome::Kind::failed, visibleText(reply.errorMessage())}, {});
                                  }
                                  // The reply only says that the scan was accepted. Its end shows
                                  // as a new LastScan, which comes in through a property signal
                                  // and the round it starts.
                                  waitFor([this, before] { return lastScan_ != before; }, scanWaitMs,
                                          [this, done = std::move(done)](bool) mutable {
                                              listAccessPoints(std::move(done));
                                          });
                              });
            });
}

// Lists the access points of the device, from the cache where possible, and rebuilds the tables
// that join relies on.
void NetworkManagerWifi::listAccessPoints(ScanHandler done)
{
    if (device_.isEmpty())
        return done({}, {});
    asyncDBusCall(bus_, nmGetAll(device_, kNMWireless), -1, this, [this, done](const QDBusMessage& reply) {
        // The tables and the cache stay as they were when this read fails.
        if (reply.type() != QDBusMessage::ReplyMessage)
            return done({WifiOutcome::Kind::failed, visibleText(reply.errorMessage())}, {});
        const QStringList paths = objectPaths(replyMap(reply).value(QStringLiteral("AccessPoints")));
        // Shared by the replies of one listing. Points, security and read run parallel to the
        // paths, so replies may come in any order and the listing keeps the service's order.
        struct Listing {
            std::vector<WifiAccessPoint> points;
            std::vector<Security> security;
            std::vector<bool> read; // false: its read failed, and it is left out this time
            std::vector<int> unread; // the access points still to be read, by index
            std::size_t nextUnread = 0;
            int inFlight = 0;
            int pending = 0;
            std::function<void()> readMore;
        };
        auto listing = std::make_shared<Listing>();
        listing->points.resize(size_t(paths.size()));
        listing->security.resize(size_t(paths.size()));
        listing->read.assign(size_t(paths.size()), true);
        listing->pending = int(paths.size());
        // Runs once nothing is pending. It returns every access point that could be read, while
        // the tables keep one entry per network, that of its strongest access point.
        const auto finish = [this, listing, done, paths] {
            // What is no longer listed leaves the cache.
            if (accessPointCache_.size() > paths.size()) {
                // The set is built only when the cache has outgrown the listing. Until then an
                // outdated entry may stay, which does no harm, as lookups go by the listed paths.
                const QSet<QString> listed(paths.begin(), paths.end());
                accessPointCache_.removeIf([&listed](const auto& entry) { return !listed.contains(entry.key()); });
            }
            // Made at their size in one go: a listing of thousands costs a few allocations.
            QHash<QByteArray, Security> security;
            QHash<QByteArray, QString> accessPoints;
            QHash<QByteArray, int> strongest;
            security.reserve(qsizetype(listing->points.size()));
            accessPoints.reserve(qsizetype(listing->points.size()));
            strongest.reserve(qsizetype(listing->points.size()));
            std::vector<WifiAccessPoint> points;
            points.reserve(listing->points.size());
            for (size_t index = 0; index < listing->points.size(); ++index) {
                if (!listing->read[index])
                    continue;
                WifiAccessPoint& point = listing->points[index];
                // Id and strength are taken out first, because the point is moved away two lines
                // on.
                const QByteArray id = point.ssidId();
                const int rssi = point.rssi;
                points.push_back(std::move(point));
                // For one network at -70, -55 and -60 dBm the second replaces the first and the
                // third is passed over, so the table keeps the path at -55. On a tie the earlier
                // one stays.
                if (const auto found = strongest.constFind(id); found != strongest.cend() && *found >= rssi)
                    continue;
                strongest.insert(id, rssi);
                security.insert(id, listing->security[index]);
                accessPoints.insert(id, paths[int(index)]);
            }
            // Replaced as a whole and before done is called, so a join started from that handler
            // finds the tables that match its list.
            security_ = std::move(security);
            accessPoints_ = std::move(accessPoints);
            done({}, points);
        };
        // An empty listing still goes through finish, which clears the cache and both tables.
        if (paths.isEmpty())
            return finish();
        // Only access points not met before are read, each once; the others come from the cache
        // their signals keep up to date.
        for (int index = 0; index < paths.size(); ++index) {
            if (const auto cached = accessPointCache_.constFind(paths[index]); cached != accessPointCache_.constEnd()) {
                listing->points[size_t(index)] = cached->point;
                listing->security[size_t(index)] = cached->security;
                --listing->pending;
            } else {
                listing->unread.push_back(index);
            }
        }
        // Everything came from the cache, so there is no reply that could finish the listing.
        if (listing->pending == 0)
            return finish();
        // A few reads at a time: the bus refuses a connection more than a hundred or so calls
        // waiting for their answers, and the answers of thousands at once would come to the event
        // loop in one go.
        listing->readMore = [this, weak = std::weak_ptr<Listing>(listing), finish, paths] {
            // The function is stored in the listing it works on, so it holds that only weakly and
            // locks it for the length of the call.
            const std::shared_ptr<Listing> held = weak.lock();
            if (!held)
                return;
            // Fills the free places. With 40 to read the first call sends 16, and each answer then
            // lets one more go until all 40 are out.
            while (held->inFlight < kAccessPointReadsInFlight && held->nextUnread < held->unread.size()) {
                const int index = held->unread[held->nextUnread++];
                ++held->inFlight;
                asyncDBusCall(bus_, nmGetAll(paths[index], kNMAccessPoint), -1, this,
                              [this, listing = held, index, finish, path = paths[index]](const QDBusMessage& point) {
                                  // Frees the place before readMore runs below, which would
                                  // otherwise find the limit still reached.
                                  --listing->inFlight;
                                  CachedAccessPoint entry;
                                  // The weakest value, -100 dBm, for an access point whose
                                  // properties name no strength.
                                  entry.point.rssi = *dbmFromStrength(0);
                                  if (point.type() == QDBusMessage::ReplyMessage) {
                                      updateAccessPoint(entry, replyMap(point));
                                      accessPointCache_.insert(path, entry);
                                  } else {
                                      // Not put into the cache either, so the next listing tries
                                      // it again.
                                      listing->read[size_t(index)] = false;
                                  }
                                  listing->points[size_t(index)] = entry.point;
                                  listing->security[size_t(index)] = entry.security;
                                  // Counts reads not yet sent as well, so it reaches 0 only with
                                  // the last answer.
                                  if (--listing->pending == 0) {
                                      // It holds `finish`, which holds the listing.
                                      listing->readMore = nullptr;
                                      // The cleared function had closed a circle of references
                                      // that would have kept the listing alive for good; this
                                      // callback's own copies still hold what finish needs.
                                      return finish();
                                  }
                                  listing->readMore();
                              });
            }
        };
        listing->readMore();
    });
}

// Serves both a full read and a change signal that carries only some properties, so a key that is
// absent leaves the old value alone.
void NetworkManagerWifi::updateAccessPoint(CachedAccessPoint& entry, const QVariantMap& values)
{
    if (values.contains(QStringLiteral("Ssid"))) {
        entry.point.ssidBytes = values.value(QStringLiteral("Ssid")).toByteArray();
        entry.point.ssid = ssidText(entry.point.ssidBytes);
    }
    if (values.contains(QStringLiteral("Strength")))
        entry.point.rssi = dbmFromStrength(values.value(QStringLiteral("Strength")).toDouble()).value_or(*dbmFromStrength(0));
    bool flagsChanged = false;
    // The three raw values are kept in the entry because a signal may bring just one of them,
    // while the security follows from all three together.
    for (const auto& [key, flags] : {std::pair{QStringLiteral("Flags"), &entry.flags},
                                     std::pair{QStringLiteral("WpaFlags"), &entry.wpaFlags},
                                     std::pair{QStringLiteral("RsnFlags"), &entry.rsnFlags}}) {
        if (values.contains(key)) {
            *flags = values.value(key).toUInt();
            flagsChanged = true;
        }
    }
    if (flagsChanged) {
        entry.point.isSecure = isSecure(entry.flags, entry.wpaFlags, entry.rsnFlags);
        entry.security = securityOf(entry.flags, entry.wpaFlags, entry.rsnFlags);
    }
}

// Switches Wi-Fi for the whole service, not for one device. The handler hears of success only
// after a new round, so it finds the reading up to date.
void NetworkManagerWifi::setPower(bool on, DoneHandler done)
{
    if (!hasRead_ || device_.isEmpty()) {
        done({WifiOutcome::Kind::noInterface, {}});
        return;
    }
    // The value is wrapped in a QDBusVariant because Properties.Set expects a variant as its third
    // argument.
    asyncDBusCall(bus_,
                  nmCall(kNMPath, kDBusProperties, QStringLiteral("Set"),
                         {kNM, QStringLiteral("WirelessEnabled"), QVariant::fromValue(QDBusVariant(on))}),
                  -1, this, [this, done = std::move(done)](const QDBusMessage& reply) mutable {
                      if (reply.type() != QDBusMessage::ReplyMessage)
                          return done({WifiOutcome::Kind::failed, visibleText(reply.errorMessage())});
                      // Done once a reading after the switch is in.
                      waitingRound_.push_back(std::move(done));
                      // The read starts now, so a pending timer would only repeat it. If a round
                      // is already running it may have read the old switch state; the handler then
                      // waits for the round after it.
                      coalesce_.stop();
                      refresh();
                  });
}

// With a password a new profile is made at once. Without one a saved profile is looked for, and
// only an open network gets a new profile then. The end comes later through endJoin.
void NetworkManagerWifi::join(const QByteArray& ssid, bool isSecure, const QString& password, DoneHandler done)
{
    // Device signals do not say which join they belong to, so two at once could not be told apart.
    if (join_) {
        done({WifiOutcome::Kind::failed, tr("Another join is running.")});
        return;
    }
    if (device_.isEmpty()) {
        done({WifiOutcome::Kind::noInterface, {}});
        return;
    }
    join_ = std::make_unique<Join>();
    // Started before any activation call is sent, and stopped in endJoin.
    agent_->start({});
    join_->ssid = ssid;
    join_->done = std::move(done);
    join_->limit.setSingleShot(true);
    connect(&join_->limit, &QTimer::timeout, this,
            [this] { endJoin({WifiOutcome::Kind::failed, tr("The network did not answer in time.")}); });
    // The limit covers the whole join, the search for a profile included.
    join_->limit.start(joinLimit_);

    // 802.1X asks for more than a password: only a profile set up elsewhere joins it.
    const bool enterprise = security_.value(ssid) == Security::enterprise;
    // The security comes from the last listing. A password typed for an 802.1X network is not
    // used; the search for a saved profile goes on instead.
    if (!password.isEmpty() && !enterprise) {
        addAndActivate(ssid, password);
        return;
    }
    // A saved profile first.
    asyncDBusCall(bus_, nmCall(kNMSettingsPath, kNMSettings, QStringLiteral("ListConnections")), -1, this,
                  [this, ssid, isSecure, enterprise](const QDBusMessage& reply) {
                      // The time limit may have ended the join while this call was out.
                      if (!join_)
                          return;
                      const QStringList profiles = objectPaths(reply.arguments().value(0));
                      struct Search {
                          int pending = 0;
                          QString found;
                      };
                      auto search = std::make_shared<Search>();
                      search->pending = int(profiles.size());
                      // Order matters: a saved profile wins even for an 802.1X network, and only
                      // without one does that network fail here. An open network gets a new
                      // profile, and a secured one ends as authentication, for want of a password.
                      const auto decide = [this, ssid, isSecure, enterprise, search] {
                          if (!join_)
                              return;
                          if (!search->found.isEmpty())
                              return activate(search->found);
                          if (enterprise)
                              return endJoin({WifiOutcome::Kind::failed,
                                              tr("This network needs a sign-in of its own. Set it up in Wi\u2011Fi "
                                                 "Settings.")});
                          if (!isSecure)
                              return addAndActivate(ssid, {});
                          endJoin({WifiOutcome::Kind::authentication, {}});
                      };
                      // Without profiles no reply would come to call decide. A failed
                      // ListConnections also ends up here.
                      if (profiles.isEmpty())
                          return decide();
                      for (const QString& profile : profiles) {
                          asyncDBusCall(bus_, nmCall(profile, kNMConnection, QStringLiteral("GetSettings")), -1, this,
                                        [ssid, search, profile, decide](const QDBusMessage& settings) {
                                            const auto values =
                                                qdbus_cast<NMConnectionSettings>(settings.arguments().value(0));
                                            // The first matching answer wins, which need not be
                                            // the first profile in the list. A failed read gives
                                            // empty settings but is still counted, so the search
                                            // comes to its end.
                                            if (search->found.isEmpty() && ssidOf(values) == ssid)
                                                search->found = profile;
                                            if (--search->pending == 0)
                                                decide();
                                        });
                      }
                  });
}

// Brings up a saved profile. Needs a running join, whose SSID selects the access point.
void NetworkManagerWifi::activate(const QString& connection)
{
    // A network not in the last listing gets "/", which leaves the choice of access point to the
    // service.
    const QString accessPoint = accessPoints_.value(join_->ssid, QStringLiteral("/"));
    asyncDBusCall(bus_,
                  nmCall(kNMPath, kNM, QStringLiteral("ActivateConnection"),
                         {QVariant::fromValue(QDBusObjectPath(connection)), QVariant::fromValue(QDBusObjectPath(device_)),
                          QVariant::fromValue(QDBusObjectPath(accessPoint))}),
                  -1, this, [this](const QDBusMessage& reply) { activationReplied(reply); });
}

// Creates a profile for the network and brings it up in one call; endJoin deletes it again if the
// join fails.
void NetworkManagerWifi::addAndActivate(const QByteArray& ssid, const QString& password)
{
    NMConnectionSettings settings;
    // The permissions entry limits the profile to the current user, so other accounts on the
    // machine do not get it.
    settings[QStringLiteral("connection")] = {{QStringLiteral("id"), ssidText(ssid)},
                                              {QStringLiteral("type"), QStringLiteral("802-11-wireless")},
                                              {QStringLiteral("permissions"),
                                               QStringList{QStringLiteral("user:") + userName()}}};
    // The raw bytes, not the text used for the id above: the text has unreadable bytes replaced
    // and would not match the network.
    settings[QStringLiteral("802-11-wireless")] = {{QStringLiteral("ssid"), ssid}};
    // An open network must have no security group at all.
    if (!password.isEmpty()) {
        settings[QStringLiteral("802-11-wireless")].insert(QStringLiteral("security"),
                                                           QStringLiteral("802-11-wireless-security"));
        settings[QStringLiteral("802-11-wireless-security")] = securitySettings(security_.value(ssid), password);
    }
    asyncDBusCall(bus_,
                  nmCall(kNMPath, kNM, QStringLiteral("AddAndActivateConnection"),
                         {QVariant::fromValue(settings), QVariant::fromValue(QDBusObjectPath(device_)),
                          QVariant::fromValue(QDBusObjectPath(accessPoints_.value(ssid, QStringLiteral("/"))))}),
                  -1, this, [this](const QDBusMessage& reply) {
                      if (join_ && reply.type() == QDBusMessage::ReplyMessage) {
                          // Noted before activationReplied runs, since that may end the join at
                          // once on an early failure and endJoin then needs the path to delete the
                          // profile.
                          join_->createdProfile = objectPath(reply.arguments().value(0));
                          agent_->setConnection(join_->createdProfile);
                      }
                      activationReplied(reply);
                  });
}

// Builds the security group of a new profile. The flags value 0 next to each secret tells the
// service to store the secret itself instead of asking an agent for it.
QVariantMap NetworkManagerWifi::securitySettings(Security security, const QString& password)
{
    switch (security) {
    case Security::wep:
        // WEP has no key management, hence "none"; the type tells whether the text is the key or a
        // passphrase.
        return {{QStringLiteral("key-mgmt"), QStringLiteral("none")},
                {QStringLiteral("wep-key0"), password},
                {QStringLiteral("wep-key-type"), wepKeyType(password)},
                {QStringLiteral("wep-key-flags"), 0u}};
    case Security::sae:
        return {{QStringLiteral("key-mgmt"), QStringLiteral("sae")},
                {QStringLiteral("psk"), password},
                {QStringLiteral("psk-flags"), 0u}};
    case Security::open:
    case Security::psk:
    case Security::enterprise: // never reaches here: joined through a saved profile only
        break;
    }
    // Also used when a password was given for a network noted as open.
    return {{QStringLiteral("key-mgmt"), QStringLiteral("wpa-psk")},
            {QStringLiteral("psk"), password},
            {QStringLiteral("psk-flags"), 0u}};
}

// Common end of both activation calls. From here on a device signal ends the join directly instead
// of being kept.
void NetworkManagerWifi::activationReplied(const QDBusMessage& reply)
{
    if (!join_)
        return;
    join_->replied = true;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return endJoin({WifiOutcome::Kind::failed, visibleText(reply.errorMessage())});
    // ActivateConnection returns only the active connection, AddAndActivateConnection the profile
    // first and the active connection after it; the last value is right for both.
    const QString active = objectPath(reply.arguments().value(reply.arguments().size() - 1));
    join_->active = active;
    if (join_->early)
        return endJoin(*join_->early);
    // The connection may already be up (or down) by the time the reply comes.
    asyncDBusCall(bus_, nmCall(active, kDBusProperties, QStringLiteral("Get"), {kNMActive, QStringLiteral("State")}), -1,
                  this, [this, active](const QDBusMessage& state) {
                      // The path is compared because this join may have ended and another begun
                      // while the call was out. An error is passed over: a signal or the time
                      // limit still ends the join.
                      if (!join_ || join_->active != active || state.type() != QDBusMessage::ReplyMessage)
                          return;
                      const uint value = state.arguments().value(0).value<QDBusVariant>().variant().toUInt();
                      // Other values mean that the connection is still being set up, and the join
                      // goes on waiting.
                      if (value == kActiveActivated)
                          endJoin({});
                      else if (value == kActiveDeactivated)
                          endJoin({WifiOutcome::Kind::failed, tr("The connection failed.")});
                  });
}

// The one place where a join ends. Callable at any time: without a running join it does nothing,
// so a late signal or reply cannot report a second outcome.
void NetworkManagerWifi::endJoin(const WifiOutcome& outcome)
{
    if (!join_)
        return;
    // Taken out of join_ first, so the handler called at the end may start the next join.
    std::unique_ptr<Join> ended = std::move(join_);
    ended->limit.stop();
    agent_->stop();
    if (!outcome.ok()) {
        // For kind failed, which includes the time limit, the service may still be trying to
        // connect and has to be told to stop.
        if (isSet(ended->active) && outcome.kind == WifiOutcome::Kind::failed)
            bus_.asyncCall(nmCall(kNMPath, kNM, QStringLiteral("DeactivateConnection"),
                                  {QVariant::fromValue(QDBusObjectPath(ended->active))}));
        // Only the profile this join added is deleted; a saved one that failed stays. The reply is
        // not waited for.
        if (isSet(ended->createdProfile))
            bus_.asyncCall(nmCall(ended->createdProfile, kNMConnection, QStringLiteral("Delete")));
    }
    scheduleRefresh();
    // Comes last, when the agent and the timer are stopped and the clean-up calls are sent.
    ended->done(outcome);
}

void NetworkManagerWifi::openSettings()
{
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    // The result says whether the program was found, not whether it started, and decides if the
    // next choice is tried.
    const auto start = [](const QString& program, const QStringList& arguments) {
        const QString found = QStandardPaths::findExecutable(program);
        if (!found.isEmpty())
            QProcess::startDetached(found, arguments);
        return !found.isEmpty();
    };
    // Searched for as a part of the text, because the variable may hold several names, as in
    // "ubuntu:GNOME".
    if (desktop.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive)
        && start(QStringLiteral("gnome-control-center"), {QStringLiteral("wifi")}))
        return;
    if (desktop.contains(QStringLiteral("KDE"), Qt::CaseInsensitive)
        && start(QStringLiteral("kcmshell5"), {QStringLiteral("kcm_networkmanagement")}))
        return;
    // Used for other desktops and when the desktop's own program is not installed. If this one is
    // missing too, nothing happens.
    start(QStringLiteral("nm-connection-editor"), {});
}

} // namespace pellorin
