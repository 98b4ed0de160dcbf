// The status flyout over NetworkManager (python-dbusmock's template on the test's private system
// bus) with two thousand access points that keep changing: the event loop is never held.

#include "features/status/BatteryMonitor.h"
#include "features/status/WiFiFlyout.h"
#include "features/status/WiFiMonitor.h"
#include "features/status/WiFiNetworkRow.h"
#include "flyout/FlyoutScrollList.h"
#include "platform/NetworkManagerWifi.h"
#include "support/DBusMock.h"
#include "support/FakePowerSources.h"
#include "support/StoreFixtures.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

using namespace pellorin;
using pellorin::test::DBusMock;

namespace {

const QString kNMPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kWireless = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString kChurnInterface = QStringLiteral("org.example.Churn");
constexpr int kAccessPoints = 2000;

// Python run by the mock's device. `Flood` lists kAccessPoints access points at once. `Churn`
// then changes the list 50 times a second for 5 s from the mock's own main loop: each turn one
// access point's strength moves, one goes and a new one comes, and the device's LastScan moves
// (a scan waiting for it ends); at the end it emits Churned.
QString floodCode()
{
    return QStringLiteral(
               "dev = objects[self.path]\n"
               "paths = []\n"
               "for i in range(%1):\n"
               "    p = '/org/freedesktop/NetworkManager/AccessPoint/f%d' % i\n"
               "    self.AddObject(p, 'org.freedesktop.NetworkManager.AccessPoint', {\n"
               "        'Ssid': dbus.ByteArray(('Network %d' % i).encode()), 'Flags': dbus.UInt32(1),\n"
               "        'WpaFlags': dbus.UInt32(0), 'RsnFlags': dbus.UInt32(0x100),\n"
               "        'Strength': dbus.Byte(i % 100)}, [])\n"
               "    paths.append(dbus.ObjectPath(p))\n"
               "dev.Set('%2', 'AccessPoints', dbus.Array(paths, signature='o'))\n")
        .arg(kAccessPoints)
        .arg(kWireless);
}

QString churnCode()
{
    return QStringLiteral(
               "from gi.repository import GLib\n"
               "dev = objects[self.path]\n"
               "state = {'turn': 0}\n"
               "def turn():\n"
               "    t = state['turn']\n"
               "    state['turn'] = t + 1\n"
               "    aps = list(dev.Get('%1', 'AccessPoints'))\n"
               "    moved = objects[str(aps[(7 * t) % len(aps)])]\n"
               "    moved.UpdateProperties('org.freedesktop.NetworkManager.AccessPoint', {'Strength': dbus.Byte((t * 13) % 97)})\n"
               "    gone = aps.pop(t % len(aps))\n"
               "    dev.EmitSignal('%1', 'AccessPointRemoved', 'o', [gone])\n"
               "    p = '/org/freedesktop/NetworkManager/AccessPoint/c%d' % t\n"
               "    self.AddObject(p, 'org.freedesktop.NetworkManager.AccessPoint', {\n"
               "        'Ssid': dbus.ByteArray(('Newcomer %d' % t).encode()), 'Flags': dbus.UInt32(0),\n"
               "        'WpaFlags': dbus.UInt32(0), 'RsnFlags': dbus.UInt32(0), 'Strength': dbus.Byte(50)}, [])\n"
               "    aps.append(dbus.ObjectPath(p))\n"
               "    dev.Set('%1', 'AccessPoints', dbus.Array(aps, signature='o'))\n"
               "    dev.EmitSignal('%1', 'AccessPointAdded', 'o', [dbus.ObjectPath(p)])\n"
               "    dev.Set('%1', 'LastScan', dbus.Int64(5000 + t))\n"
               "    if t + 1 < 250:\n"
               "        return True\n"
               "    dev.EmitSignal('%2', 'Churned', '', [])\n"
               "    return False\n"
               "GLib.timeout_add(20, turn)\n")
        .arg(kWireless, kChurnInterface);
}

// Receives the mock's Churned signal.
class ChurnEnd : public QObject {
    Q_OBJECT
public:
    bool ended = false;
public slots:
    void churned() { ended = true; }
};

} // namespace

TEST(WiFiManyNetworks, TwoThousandAccessPointsChangingFiftyTimesASecondNeverHoldTheLoop)
{
    // The mock of a test before may still be on its way out with the name.
    (void)QTest::qWaitFor(
        [] {
            return !QDBusConnection::systemBus()
                        .interface()
                        ->isServiceRegistered(QStringLiteral("org.freedesktop.NetworkManager"))
                        .value();
        },
        10000);
    DBusMock mock;
    ASSERT_TRUE(mock.startTemplate(QStringLiteral("networkmanager"), {{QStringLiteral("WirelessEnabled"), true}}))
        << mock.errorString().toStdString();
    const QString device = mock.call(kNMPath, DBusMock::kMockInterface, QStringLiteral("AddWiFiDevice"),
                                     {QStringLiteral("wlan0"), QStringLiteral("wlan0"), 30u})
                               .arguments()
                               .value(0)
                               .toString();
    ASSERT_FALSE(device.isEmpty());
    ASSERT_TRUE(mock.addProperties(kWireless,
                                   {{QStringLiteral("ActiveAccessPoint"), QVariant::fromValue(QDBusObjectPath("/"))},
                                    {QStringLiteral("LastScan"), qint64(1000)}},
                                   device));
    ASSERT_TRUE(mock.addMethod(kChurnInterface, QStringLiteral("Flood"), {}, {}, floodCode(), device));
    ASSERT_TRUE(mock.addMethod(kChurnInterface, QStringLiteral("Churn"), {}, {}, churnCode(), device));
    ASSERT_EQ(mock.call(device, kChurnInterface, QStringLiteral("Flood")).type(), QDBusMessage::ReplyMessage);

    test::StoreHarness harness;
    BatteryMonitor battery{std::make_unique<test::FakePowerSources>(test::dischargingBattery(60, 3600))};
    auto* wifi = new NetworkManagerWifi(QDBusConnection::systemBus());
    WiFiMonitor monitor{std::unique_ptr<WifiInterface>(wifi)};
    QTRY_VERIFY_WITH_TIMEOUT(wifi->hasRead() && monitor.state().isPoweredOn, 20000);

    // The loop's beat: the longest time between two turns of a 5 ms timer.
    QElapsedTimer sinceBeat;
    qint64 longestGap = 0;
    QTimer heartbeat;
    heartbeat.setInterval(5);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceBeat.restart());
    });
    sinceBeat.start();
    heartbeat.start();

    // Opening the flyout scans; the first listing reads every access point.
    WiFiFlyout flyout(*harness.store, battery, monitor, nullptr);
    flyout.resize(flyout.sizeHint());
    flyout.show();
    const auto scanAgain = [&] {
        QTimer::singleShot(0, &monitor, [&] { monitor.scan(true); });
    };
    QObject::connect(&monitor, &WiFiMonitor::changed, &flyout, [&] {
        if (!monitor.isScanning())
            scanAgain();
    });
    QTRY_VERIFY_WITH_TIMEOUT(monitor.networks().size() == kAccessPoints, 120000);
    ASSERT_FALSE(flyout.orderedRows().isEmpty());
    EXPECT_LT(flyout.orderedRows().size(), 30); // the rows in view, not two thousand
    const qint64 firstListing = std::exchange(longestGap, 0);
    sinceBeat.restart();

    // Then 50 changes a second for 5 s, every one listed again as soon as the last listing ends.
    ChurnEnd end;
    ASSERT_TRUE(QDBusConnection::systemBus().connect(mock.name(), device, kChurnInterface, QStringLiteral("Churned"),
                                                     &end, SLOT(churned())));
    QDBusConnection::systemBus().asyncCall(
        QDBusMessage::createMethodCall(mock.name(), device, kChurnInterface, QStringLiteral("Churn")));
    QTRY_VERIFY_WITH_TIMEOUT(end.ended, 60000);
    // The last turn's listing.
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(monitor.networks().begin(), monitor.networks().end(),
                                         [](const WiFiNetwork& network) { return network.ssid == "Newcomer 249"; }),
                             20000);
    EXPECT_EQ(monitor.networks().size(), kAccessPoints);
    EXPECT_LT(flyout.orderedRows().size(), 30);
    RecordProperty("firstListingLongestStallMs", static_cast<int>(firstListing));
    RecordProperty("churnLongestStallMs", static_cast<int>(longestGap));
    EXPECT_LE(firstListing, 100);
    EXPECT_LE(longestGap, 100);
    QObject::disconnect(&monitor, nullptr, &flyout, nullptr);
}

#include "WiFiManyNetworksTest.moc"
