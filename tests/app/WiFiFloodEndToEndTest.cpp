// The status flyout of the built program over a mock NetworkManager (python-dbusmock's template on
// the private system bus) whose device sees two thousand access points: the flyout opens on all of
// them, then the list changes fifty times a second for five seconds (an access point goes, one
// comes, one's strength moves, the device's last scan moves) while the flyout stays open, and it
// lists them again at a press of its rescan button. The program's own stall watch measures its main
// thread all along.

#include "ProgramChild.h"
#include "WifiDeviceMock.h"
#include "support/DBusMock.h"
#include "support/StoreFixtures.h"
#include "support/TestBuses.h"

#include <QDBusObjectPath>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kWiFiFloodChildVariable = "PELLORIN_WIFI_FLOOD_END_TO_END_CHILD";
constexpr int kFloodAccessPoints = 2000;
constexpr int kFloodTurns = 250; // 50 a second for 5 s
// The longest the main thread may run in one go, and the longest it may be away from its event loop
// at all (a wait for another process shows as wall time with little CPU; a busy machine that gives
// the thread no core shows the same, for a second or two at worst). The sanitizer build runs the
// program's own code many times slower (a listing of 2,000 networks, some 7 ms in the benchmark's
// release build, takes 100 to 250 ms of CPU there, and signals that piled up while the machine gave
// the thread no core up to some 450 ms when they come in). Its largest single run was 143 ms of
// CPU on a quiet machine and up to 292 ms beside other builds and tests (its allocator's pages
// and quarantine cost the most there): it gets a cap several times the quiet figure.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLORIN_FLOOD_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(PELLORIN_FLOOD_SANITIZED)
constexpr qint64 kFloodLongestRunMs = 500;
#else
constexpr qint64 kFloodLongestRunMs = 100;
#endif
constexpr qint64 kFloodLongestAwayMs = 5000;
// The stalls the program's watch logs, to be shown beside the result.
constexpr qint64 kFloodReportedMs = 100;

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

TEST(WiFiFloodEndToEndTest, TwoThousandAccessPointsChangingFiftyTimesASecondNeverHoldTheMainThread)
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

    // The stalls the program's watch logged after `from` in the debug log, as (wall, CPU) ms.
    std::vector<std::pair<qint64, qint64>> stallsAfter(qsizetype from) const
    {
        static const QRegularExpression stall(QStringLiteral("main-thread stall: (\\d+) ms \\((\\d+) ms CPU\\)"));
        std::vector<std::pair<qint64, qint64>> stalls;
        auto matches = stall.globalMatch(debugLog().mid(from));
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            stalls.emplace_back(match.captured(1).toLongLong(), match.captured(2).toLongLong());
        }
        return stalls;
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
    environment.insert(QStringLiteral("PELLORIN_STALL_WATCH"), QString::number(kFloodReportedMs));
    AppState state = withCards({DockCard::status});
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("(the launch)")); }, kProgramTimeoutMs))
        << "the stall watch is not on: " << debugLog().toStdString();
    waitForDockAtRest();

    // The flyout opens and scans; the device's scan ends and the first listing reads every access
    // point.
    const qsizetype measured = debugLog().size();
    ASSERT_FALSE(openFlyout(QStringLiteral("status")).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !network.callsOf(QStringLiteral("RequestScan"), device).isEmpty(); }, kProgramTimeoutMs))
        << debugLog().toStdString();
    ASSERT_TRUE(network.updateProperties(kWirelessInterface, {{QStringLiteral("LastScan"), qint64(2000)}}, device));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastListed() == kFloodAccessPoints; }, 4 * kProgramTimeoutMs))
        << debugLog().right(4000).toStdString();
    const std::vector<std::pair<qint64, qint64>> opening = stallsAfter(measured);

    // The churn, with the flyout open. (A press of the rescan button while the first listing's rows
    // still move the flyout's layout could land on a row: the listing again comes after the churn.)
    const qsizetype churnBegan = debugLog().size();
    QProcess churn;
    ASSERT_NO_FATAL_FAILURE(
        runScript(churn, kFloodChurnScript, {device, QString::number(kFloodAccessPoints), QString::number(kFloodTurns)}));
    // The mock makes the changes as fast as it can take its calls: 5 s on a quiet machine, some
    // 40 s on a busy one.
    ASSERT_EQ(finished(churn, 8 * kProgramTimeoutMs), QStringLiteral("churned %1").arg(kFloodTurns));
    // A listing after the churn has every newcomer and as many networks as before.
    ASSERT_NO_FATAL_FAILURE(rescan());
    EXPECT_EQ(lastListed(), kFloodAccessPoints);
    const std::vector<std::pair<qint64, qint64>> churning = stallsAfter(churnBegan);

    for (const auto& [what, stalls] : {std::pair{"opening", opening}, std::pair{"churning", churning}}) {
        for (const auto& [wall, cpu] : stalls) {
            EXPECT_LE(cpu, kFloodLongestRunMs) << what << ": a stall of " << wall << " ms (" << cpu << " ms CPU)";
            EXPECT_LE(wall, kFloodLongestAwayMs) << what << ": a stall of " << wall << " ms (" << cpu << " ms CPU)";
        }
        if (::testing::Test::HasFailure())
            std::printf("the debug log from the opening on:\n%s\n", qPrintable(debugLog().mid(measured)));
        QStringList figures;
        for (const auto& [wall, cpu] : stalls)
            figures << QStringLiteral("%1 ms (%2 ms CPU)").arg(wall).arg(cpu);
        std::printf("%s: stalls over %lld ms: %s\n", what, static_cast<long long>(kFloodReportedMs),
            qPrintable(figures.isEmpty() ? QStringLiteral("none") : figures.join(QStringLiteral(", "))));
    }
    pellorin.terminate();
    ASSERT_TRUE(pellorin.waitForFinished(kProgramTimeoutMs));
    static const QRegularExpression longest(QStringLiteral("longest main-thread stall: [^\\n]*"));
    std::printf("%s\n", qPrintable(longest.match(debugLog()).captured(0)));
}

} // namespace
