// The status flyout of the built program over a mock NetworkManager (python-dbusmock's template on
// the private system bus) whose device sees two thousand access points: the flyout opens on all of
// them, then the list changes fifty times a second for five seconds (an access point goes, one
// comes, one's strength moves, the device's last scan moves) while the flyout stays open, and it
// lists them again at a press of its rescan button. What the main thread does is read from the
// debug log: the listings, and the rows the flyout made and bound to a network, which follow what
// its view holds and not the list's length.

#include "ProgramChild.h"
#include "WifiDeviceMock.h"
#include "support/DBusMock.h"
#include "support/StoreFixtures.h"
#include "support/TestBuses.h"

#include <QDBusObjectPath>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kWiFiFloodChildVariable = "PELLORIN_WIFI_FLOOD_END_TO_END_CHILD";
constexpr int kFloodAccessPoints = 2000;
constexpr int kFloodTurns = 250; // 50 a second for 5 s
// The rows the list's view holds, with its margin above and below and the spare rows kept aside
// (some twenty at most): a flyout that made or bound a row per network would pass it by far.
constexpr int kRowsInReach = 40;

// Adds the access points "flood0" to "flood<N-1>" through the template's AddAccessPoint, fifty
// calls in flight at a time (one call adding them all takes the mock minutes); prints "added N".
const char kFloodAddScript[] = R"(
import sys, dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib
DBusGMainLoop(set_as_default=True)
mock = dbus.Interface(dbus.SystemBus().get_object('org.freedesktop.NetworkManager', '/org/freedesktop/NetworkManager'),
                      'org.freedesktop.DBus.Mock')
device, count = sys.argv[1], int(sys.argv[2])
state = {'next': 0, 'pending': 0, 'failed': None}
loop = GLib.MainLoop()
def done(*_):
    state['pending'] -= 1
    more()
def failed(error):
    state['failed'] = str(error)
    loop.quit()
def more():
    while state['failed'] is None and state['pending'] < 50 and state['next'] < count:
        i = state['next']
        state['next'] += 1
        state['pending'] += 1
        mock.AddAccessPoint(device, 'flood%d' % i, 'Network %d' % i, '00:11:22:33:44:55', dbus.UInt32(2),
                            dbus.UInt32(2437), dbus.UInt32(54000), dbus.Byte(i % 100),
                            dbus.UInt32(0x100 if i % 2 else 0), reply_handler=done, error_handler=failed, timeout=120)
    if state['pending'] == 0:
        loop.quit()
more()
loop.run()
if state['failed'] is not None:
    sys.exit('failed: ' + state['failed'])
print('added', state['next'])
)";

// Every 20 ms for `turns` turns: one access point's strength moves, the oldest listed goes, a
// newcomer comes and the device's LastScan moves (a scan waiting for it ends); prints "churned N"
// once the mock has answered every call. A turn waits while the mock has many calls unanswered (the
// bus refuses a connection more than 128 of them).
const char kFloodChurnScript[] = R"(
import sys, dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib
DBusGMainLoop(set_as_default=True)
mock = dbus.Interface(dbus.SystemBus().get_object('org.freedesktop.NetworkManager', '/org/freedesktop/NetworkManager'),
                      'org.freedesktop.DBus.Mock')
device, count, turns = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
base = '/org/freedesktop/NetworkManager/AccessPoint/'
alive = ['flood%d' % i for i in range(count)]
state = {'turn': 0, 'pending': 0, 'failed': None}
loop = GLib.MainLoop()
def done(*_):
    state['pending'] -= 1
    if state['turn'] >= turns and state['pending'] == 0:
        loop.quit()
def failed(error):
    state['failed'] = str(error)
    loop.quit()
def call(method, *args):
    state['pending'] += 1
    getattr(mock, method)(*args, reply_handler=done, error_handler=failed, timeout=120)
def turn():
    if state['pending'] > 64:
        return True
    t = state['turn']
    state['turn'] = t + 1
    call('SetProperty', base + alive[(7 * t) % len(alive)], 'org.freedesktop.NetworkManager.AccessPoint', 'Strength',
         dbus.Byte((13 * t) % 97, variant_level=1))
    call('RemoveAccessPoint', device, base + alive.pop(0))
    name = 'newcomer%d' % t
    call('AddAccessPoint', device, name, 'Newcomer %d' % t, '00:11:22:33:44:66', dbus.UInt32(2), dbus.UInt32(5180),
         dbus.UInt32(54000), dbus.Byte(50), dbus.UInt32(0))
    alive.append(name)
    call('SetProperty', device, 'org.freedesktop.NetworkManager.Device.Wireless', 'LastScan',
         dbus.Int64(5000 + t, variant_level=1))
    return state['turn'] < turns and state['failed'] is None
GLib.timeout_add(20, turn)
loop.run()
if state['failed'] is not None:
    sys.exit('failed: ' + state['failed'])
print('churned', state['turn'])
)";

TEST(WiFiFloodEndToEndTest, TwoThousandAccessPointsChangingFiftyTimesASecondCostTheRowsInView)
{
    // About two minutes on a quiet machine (the mock makes its two thousand access points and
    // changes as fast as it can): a cap several times that.
    runProgramChild(kWiFiFloodChildVariable, "WiFiFloodEndToEndChild",
        {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon"), QStringLiteral("/usr/bin/python3")}, kPrivateScreen,
        5 * kChildTimeoutMs);
}

class WiFiFloodEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    // Starts `script` (Python, with `arguments`) against the private system bus.
    void runScript(QProcess& process, const char* script, const QStringList& arguments)
    {
        const QString path = home.path() + QStringLiteral("/script-%1.py").arg(qHash(QByteArray(script)));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        QProcessEnvironment scriptEnvironment = QProcessEnvironment::systemEnvironment();
        scriptEnvironment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), systemBusAddress());
        process.setProcessEnvironment(scriptEnvironment);
        process.start(QStringLiteral("/usr/bin/python3"), QStringList{path} + arguments);
        ASSERT_TRUE(process.waitForStarted(kProgramTimeoutMs));
    }

    // Waits (turning the event loop) until `process` has ended well; its output.
    static QString finished(QProcess& process, int timeoutMs)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    int listings() const { return int(debugLog().count(QStringLiteral("wifi scan listed "))); }

    // The number of networks of the last listing; -1 before any.
    int lastListed() const
    {
        static const QRegularExpression listed(QStringLiteral("wifi scan listed (\\d+) networks"));
        int last = -1;
        auto matches = listed.globalMatch(debugLog());
        while (matches.hasNext())
            last = matches.next().captured(1).toInt();
        return last;
    }

    // The flyout's list as each of its passes logged it: the networks listed, and the rows made
    // and the bindings of a row to a network so far.
    struct Pass {
        int networks;
        int made;
        int bound;
    };
    std::vector<Pass> passes() const
    {
        static const QRegularExpression pass(
            QStringLiteral("wifi list height \\S+ rows (\\d+) made (\\d+) bound (\\d+)"));
        std::vector<Pass> found;
        auto matches = pass.globalMatch(debugLog());
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            found.push_back({match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()});
        }
        return found;
    }

    // Every pass from `from` on made rows only within the view's reach and bound no more than
    // that many.
    void expectPassesWithinReach(std::size_t from, const char* what) const
    {
        const std::vector<Pass> all = passes();
        for (std::size_t at = std::max<std::size_t>(from, 1); at < all.size(); ++at) {
            EXPECT_LE(all[at].made, kRowsInReach)
                << what << ": pass " << at << " of " << all[at].networks << " networks";
            EXPECT_LE(all[at].bound - all[at - 1].bound, kRowsInReach)
                << what << ": pass " << at << " of " << all[at].networks << " networks";
        }
    }

    // Presses the flyout's rescan button and waits for the listing the scan ends with.
    void rescan()
    {
        const std::optional<QRectF> button = placedInFlyout(QStringLiteral("wifi rescan"));
        ASSERT_TRUE(button) << debugLog().toStdString();
        const int before = listings();
        click(button->center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return listings() > before; }, kProgramTimeoutMs))
            << debugLog().toStdString() << output();
    }
};

const bool wifiFloodChildRegistered
    = registerChildTest<WiFiFloodEndToEndChild>(kWiFiFloodChildVariable, "WiFiFloodEndToEndChild", __FILE__, __LINE__);

void WiFiFloodEndToEndChild::TestBody()
{
    ASSERT_FALSE(systemBusAddress().isEmpty()) << "the private system bus did not start";
    DBusMock power;
    DBusMock network;
    QString device;
    ASSERT_NO_FATAL_FAILURE(startWifiMocks(power, network, device));
    QProcess adding;
    ASSERT_NO_FATAL_FAILURE(runScript(adding, kFloodAddScript, {device, QString::number(kFloodAccessPoints)}));
    // About 10 s on a quiet machine.
    ASSERT_EQ(finished(adding, 10 * kProgramTimeoutMs), QStringLiteral("added %1").arg(kFloodAccessPoints));

    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), systemBusAddress());
    AppState state = withCards({DockCard::status});
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);
    ASSERT_NO_FATAL_FAILURE(start());
    waitForDockAtRest();

    // The flyout opens and scans; the device's scan ends and one listing reads every access
    // point, shown in rows made only where the list shows them.
    ASSERT_FALSE(openFlyout(QStringLiteral("status")).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !network.callsOf(QStringLiteral("RequestScan"), device).isEmpty(); }, kProgramTimeoutMs))
        << debugLog().toStdString();
    ASSERT_TRUE(network.updateProperties(kWirelessInterface, {{QStringLiteral("LastScan"), qint64(2000)}}, device));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastListed() == kFloodAccessPoints; }, 4 * kProgramTimeoutMs))
        << debugLog().right(4000).toStdString();
    EXPECT_EQ(listings(), 1) << "the opening listed the networks more than once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !passes().empty() && passes().back().networks == kFloodAccessPoints; },
                                kProgramTimeoutMs))
        << debugLog().right(4000).toStdString();
    expectPassesWithinReach(0, "opening");

    // The churn, with the flyout open: a thousand changes of access points and of the device's
    // last scan. An access point's change is kept for the next listing: none lists the networks
    // again, and none makes a row. (A press of the rescan button while the first listing's rows
    // still move the flyout's layout could land on a row: the listing again comes after the churn.)
    const std::size_t churnBegan = passes().size();
    const int madeBefore = passes().back().made;
    QProcess churn;
    ASSERT_NO_FATAL_FAILURE(
        runScript(churn, kFloodChurnScript, {device, QString::number(kFloodAccessPoints), QString::number(kFloodTurns)}));
    // The mock makes the changes as fast as it can take its calls: 5 s on a quiet machine, some
    // 40 s on a busy one.
    ASSERT_EQ(finished(churn, 8 * kProgramTimeoutMs), QStringLiteral("churned %1").arg(kFloodTurns));
    EXPECT_EQ(listings(), 1) << "a change of an access point listed the networks again";
    EXPECT_EQ(passes().back().made, madeBefore) << "the churn made rows";
    expectPassesWithinReach(churnBegan, "churning");

    // A listing after the churn has every newcomer and as many networks as before, shown in the
    // rows already made.
    const std::size_t rescanBegan = passes().size();
    ASSERT_NO_FATAL_FAILURE(rescan());
    EXPECT_EQ(listings(), 2);
    EXPECT_EQ(lastListed(), kFloodAccessPoints);
    ASSERT_TRUE(QTest::qWaitFor([&] { return passes().size() > rescanBegan; }, kProgramTimeoutMs));
    expectPassesWithinReach(rescanBegan, "rescanning");
    int mostBound = 0;
    const std::vector<Pass> all = passes();
    for (std::size_t at = 1; at < all.size(); ++at)
        mostBound = std::max(mostBound, all[at].bound - all[at - 1].bound);
    std::printf("%zu passes of the list; rows made %d, the most bound in one pass %d\n", all.size(), all.back().made,
                mostBound);
    if (::testing::Test::HasFailure())
        std::printf("the debug log:\n%s\n", qPrintable(debugLog()));
    pellorin.terminate();
    ASSERT_TRUE(pellorin.waitForFinished(kProgramTimeoutMs));
}

} // namespace
