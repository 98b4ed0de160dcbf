// NetworkManagerWifi against dbusmock's networkmanager template on the test program's private
// system bus; join outcomes are scripted by replacing the manager's methods.

#include "platform/NetworkManagerWifi.h"
#include "platform/NetworkManagerSecretAgent.h"

#include "support/DBusMock.h"
#include "support/TestBuses.h"
#include "support/WaitPast.h"

#include <QDBusPendingCall>
#include <QDBusPendingReply>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QTest>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace pellorin;
using pellorin::test::DBusMock;
using Kind = WifiOutcome::Kind;

namespace {

// Doubles as the service's bus name: the mock's constructor looks it up as a registered service,
// while the scripts and call checks use it as the manager's interface.
const QString kNMInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString kNMPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kWireless = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString kDevice = QStringLiteral("org.freedesktop.NetworkManager.Device");
// Path the scripted joins hand back as the new profile. It is fixed so that a test can count the
// Delete calls logged there after a failed join.
const QString kFakeProfile = QStringLiteral("/org/freedesktop/NetworkManager/Settings/Scripted");

// Starts the mock service and fills it for one test. Check `ok` first, then call addWifiDevice
// before the other helpers: addAccessPoint and connectTo send the path kept in `device`, and the
// two script functions write it into the method body when they are called, so a device added later
// would not be used.
class NetworkManagerMock {
public:
    // Waits up to 10 seconds for the bus name to come free before starting the template. A failure
    // does not stop the test from here, it only leaves `ok` false, so each test asserts `ok`
    // before going on. `wirelessEnabled` is the radio switch the template starts with.
    explicit NetworkManagerMock(bool wirelessEnabled = true)
    {
        // The mock of the test before may still be on its way out with the name.
        const bool nameFree = QTest::qWaitFor(
            [] { return !QDBusConnection::systemBus().interface()->isServiceRegistered(kNMInterface).value(); }, 10000);
        if (!nameFree)
            ADD_FAILURE() << "the mock of the test before still holds the NetworkManager name";
        // The && keeps the template from being started while another process still holds the name.
        ok = nameFree
             && mock.startTemplate(QStringLiteral("networkmanager"), {{QStringLiteral("WirelessEnabled"), wirelessEnabled}});
    }

    // A Wi-Fi device in `state` with the properties the template leaves out.
    QString addWifiDevice(uint state)
    {
        // `state` is NetworkManager's device state number: the tests start with 20 (unavailable)
        // or 30 (disconnected), and connectTo later sets 100 (activated).
        const QDBusMessage reply = mock.call(kNMPath, DBusMock::kMockInterface, QStringLiteral("AddWiFiDevice"),
                                             {QStringLiteral("wlan0"), QStringLiteral("wlan0"), state});
        device = reply.arguments().value(0).toString();
        // "/" is D-Bus's way of saying no object, so the device starts without an active access
        // point. LastScan starts at 1000 so that a test can end a scan by moving it, usually to
        // 2000; it is a qint64 because the property is a signed 64-bit number.
        EXPECT_TRUE(
            mock.addProperties(kWireless,
                               {{QStringLiteral("ActiveAccessPoint"), QVariant::fromValue(QDBusObjectPath("/"))},
                                {QStringLiteral("LastScan"), qint64(1000)}},
                               device))
            << mock.errorString().toStdString();
        return device;
    }

    // An access point; `security` is an NM security-flags value (0 for open, 0x100 for WPA-PSK).
    QString addAccessPoint(const QString& name, const QString& ssid, uchar strength, uint security)
    {
        // The access points share one hardware address, mode, frequency and rate, so tests can
        // tell them apart only by name, SSID, strength and security. fromValue keeps the strength
        // a uchar, which travels as a D-Bus byte; as an int it would have another type on the bus.
        const QDBusMessage reply = mock.call(kNMPath, DBusMock::kMockInterface, QStringLiteral("AddAccessPoint"),
                                             {device, name, ssid, QStringLiteral("00:11:22:33:44:55"), 2u, 2437u,
                                              54000u, QVariant::fromValue(strength), security});
        return reply.arguments().value(0).toString();
    }

    // Sets the active access point before moving the device to state 100, so whoever reads the
    // device on the state change already finds the access point there. `accessPoint` is a path
    // returned by addAccessPoint. The value is wrapped twice because Set takes a variant, and the
    // variant must hold an object path rather than a string.
    void connectTo(const QString& accessPoint)
    {
        // The mock's UpdateProperties cannot put an object path into its change signal (it
        // sets the value and then refuses); the standard Set sets it and signals the change.
        const QDBusMessage set = mock.call(
            device, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
            {kWireless, QStringLiteral("ActiveAccessPoint"),
             QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(accessPoint))))});
        EXPECT_EQ(set.type(), QDBusMessage::ReplyMessage) << set.errorMessage().toStdString();
        EXPECT_TRUE(mock.updateProperties(kDevice, {{QStringLiteral("State"), 100u}}, device))
            << mock.errorString().toStdString();
    }

    // AddAndActivateConnection answers with a scripted profile and reports the device failing
    // with `reason`.
    bool scriptFailure(uint reason)
    {
        // The profile needs an object of its own with a Delete method, or the join's clean-up
        // would have nothing to call. The Python body emits StateChanged (new state, old state,
        // reason) before it returns, so the failure is sent ahead of the reply that names the
        // profile. The first arg() fills %1 and %2 together, the next two fill %3 and %4: reason 7
        // gives [120, 50, 7].
        return mock.addObject(kFakeProfile, QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"), {},
                              {{QStringLiteral("Delete"), {}, {}, {}}})
               && mock.addMethod(
                   kNMInterface, QStringLiteral("AddAndActivateConnection"), QStringLiteral("a{sa{sv}}oo"),
                   QStringLiteral("oo"),
                   QStringLiteral("objects['%1'].EmitSignal('%2', 'StateChanged', 'uuu', "
                                  "[dbus.UInt32(120), dbus.UInt32(50), dbus.UInt32(%3)])\n"
                                  "ret = (dbus.ObjectPath('%4'), dbus.ObjectPath('/org/freedesktop/NetworkManager/"
                                  "ActiveConnection/Scripted'))")
                       .arg(device, kDevice)
                       .arg(reason)
                       .arg(kFakeProfile),
                   kNMPath);
    }

    // AddAndActivateConnection answers with a scripted profile and reports the device
    // activated, whatever the SSID's bytes (the template's own looks its access point up by
    // the name as text).
    bool scriptSuccess()
    {
        // Like scriptFailure, the signal is sent before the reply, here with state 100 and reason
        // 0. This adds no object at the profile path, so use it for joins that are expected to
        // keep their profile.
        return mock.addMethod(
            kNMInterface, QStringLiteral("AddAndActivateConnection"), QStringLiteral("a{sa{sv}}oo"), QStringLiteral("oo"),
            QStringLiteral("objects['%1'].EmitSignal('%2', 'StateChanged', 'uuu', "
                           "[dbus.UInt32(100), dbus.UInt32(50), dbus.UInt32(0)])\n"
                           "ret = (dbus.ObjectPath('%3'), dbus.ObjectPath('/org/freedesktop/NetworkManager/"
                           "ActiveConnection/Scripted'))")
                .arg(device, kDevice, kFakeProfile),
            kNMPath);
    }

    DBusMock mock;
    // Path of the device added last; empty until addWifiDevice has run.
    QString device;
    bool ok = false;
};

// Interface for changing an access point after it was added, for what addAccessPoint cannot
// express: an SSID that is not text, or the Flags property.
const QString kAccessPoint = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");

// Scans and waits for the listing, which tells the join what each network is.
std::vector<WifiAccessPoint> listAll(NetworkManagerWifi& wifi, NetworkManagerMock& nm)
{
    // Empty until the callback runs, which keeps "not answered yet" apart from an answer with no
    // networks.
    std::optional<std::vector<WifiAccessPoint>> found;
    // Counted beforehand so that the wait below looks for one more request than before, and the
    // function can be called again on the same mock.
    const qsizetype scans = nm.mock.callsOf(QStringLiteral("RequestScan"), nm.device).size();
    wifi.scan(std::nullopt, [&](const WifiOutcome&, const std::vector<WifiAccessPoint>& points) { found = points; });
    // On failure the QTRY macros leave the enclosing function with a bare return, which does not
    // compile in a function that returns a value; the lambda gives them a void function to leave.
    [&] { QTRY_COMPARE(nm.mock.callsOf(QStringLiteral("RequestScan"), nm.device).size(), scans + 1); }();
    // The scan ends when LastScan changes, so each call needs a new value: with no earlier request
    // it becomes 2000, after one it becomes 2001.
    EXPECT_TRUE(nm.mock.updateProperties(kWireless, {{QStringLiteral("LastScan"), qint64(2000 + scans)}}, nm.device));
    [&] { QTRY_VERIFY(found.has_value()); }();
    return found.value_or(std::vector<WifiAccessPoint>{});
}

// The settings of the last profile the service was asked to add and activate.
QMap<QString, QVariantMap> lastAdded(NetworkManagerMock& nm)
{
    // Reads the mock's call log, so it covers joins since the log was last cleared. With none it
    // returns an empty map, whose lookups give default values and let the caller's comparisons
    // fail normally. The nested map arrives as a raw D-Bus argument, hence the qdbus_cast.
    const QList<pellorin::test::MockCall> added = nm.mock.callsOf(QStringLiteral("AddAndActivateConnection"), kNMPath);
    return added.isEmpty() ? QMap<QString, QVariantMap>{}
                           : qdbus_cast<QMap<QString, QVariantMap>>(added.back().arguments.value(0));
}

// Runs the event loop until the join's callback comes. If none comes within 15 seconds the result
// is a failed outcome with the message "no answer", so a test that expects success reports that
// text.
WifiOutcome joinAndWait(NetworkManagerWifi& wifi, const QByteArray& ssid, bool secure, const QString& password)
{
    std::optional<WifiOutcome> outcome;
    wifi.join(ssid, secure, password, [&](const WifiOutcome& done) { outcome = done; });
    // More than the macro's default of five seconds, as a join takes several calls back and forth
    // over the bus.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 15000); }();
    return outcome.value_or(WifiOutcome{Kind::failed, QStringLiteral("no answer")});
}

} // namespace

// These conversions are static functions, so the test needs neither a mock nor a
// NetworkManagerWifi object.
TEST(NetworkManagerWifi, ConversionsOfTheServicesValues)
{
    // Out of 0 to 100 is held at its end; what is not a number is no strength.
    const std::pair<double, std::optional<int>> strengths[] = {
        {100, -40}, {0, -100}, {75, -55}, {55, -67}, {37, -78}, {36, -78}, {35, -79}, {255, -40}, {-50, -100},
        {1e308, -40}, {-std::numeric_limits<double>::infinity(), std::nullopt}, {std::nan(""), std::nullopt}};
    // The expected values follow -100 + 0.6 * strength, rounded to the nearest integer: 37 gives
    // -77.8 and 36 gives -78.4, both -78, while 35 gives exactly -79. 255 is first held at 100 and
    // so gives -40. 1e308 is huge but finite and is held as well; infinity gives no value.
    for (const auto& [strength, dbm] : strengths)
        EXPECT_EQ(NetworkManagerWifi::dbmFromStrength(strength), dbm) << strength;
    EXPECT_EQ(NetworkManagerWifi::ssidText(QByteArray("Caf\xc3\xa9")), QStringLiteral("Café"));
    EXPECT_EQ(NetworkManagerWifi::ssidText(QByteArray("bad\xff")), QStringLiteral("bad\uFFFD"));
    // Latin-1 "Café": the cut-short sequence at the end is shown, not held back.
    EXPECT_EQ(NetworkManagerWifi::ssidText(QByteArray("Caf\xe9")), QStringLiteral("Caf\uFFFD"));
    // Each invalid byte gets a replacement character of its own. The literal is split before the b
    // because a hex escape takes in every hex digit that follows, and b is one.
    EXPECT_EQ(NetworkManagerWifi::ssidText(QByteArray("a\xff\xfe" "b")), QStringLiteral("a\uFFFD\uFFFD" "b"));
    // Control characters, 32 NULs among them, show as placeholders rather than boxes.
    EXPECT_EQ(NetworkManagerWifi::ssidText(QByteArray("a\x1b[31m\x07\x7f\tb")), QStringLiteral("a\u241B[31m\u2407\u2421\u2409b"));
    // The placeholder is 0x2400 plus the control code, so NUL becomes U+2400 and escape (0x1b)
    // U+241B; delete (0x7f) is the exception, at U+2421. 32 bytes is the longest an SSID can be.
    EXPECT_EQ(NetworkManagerWifi::ssidText(QByteArray(32, '\0')), QString(32, QChar(0x2400)));
    using Security = NetworkManagerWifi::Security;
    // The arguments are the access point's flags, WPA flags and RSN flags. Flag 1 means encryption
    // is required; with no WPA or RSN bits beside it, that is WEP. In the other two, 0x100 is a
    // pre-shared key, 0x200 is 802.1X and 0x400 is SAE. 0x500 has both the pre-shared key and SAE
    // bits, and the pre-shared key wins.
    EXPECT_EQ(NetworkManagerWifi::securityOf(0, 0, 0), Security::open);
    EXPECT_EQ(NetworkManagerWifi::securityOf(1, 0, 0), Security::wep);
    EXPECT_EQ(NetworkManagerWifi::securityOf(1, 0x100, 0x100), Security::psk);
    EXPECT_EQ(NetworkManagerWifi::securityOf(1, 0, 0x500), Security::psk); // WPA2 and WPA3 both
    EXPECT_EQ(NetworkManagerWifi::securityOf(1, 0, 0x400), Security::sae);
    EXPECT_EQ(NetworkManagerWifi::securityOf(1, 0x200, 0x200), Security::enterprise);
    EXPECT_FALSE(NetworkManagerWifi::isSecure(0, 0, 0));
    EXPECT_TRUE(NetworkManagerWifi::isSecure(1, 0, 0));
    // One of the three values is enough: RSN bits make a network secure even when the general flag
    // is not set.
    EXPECT_TRUE(NetworkManagerWifi::isSecure(0, 0, 0x100));
    // The numbers are NetworkManager's device state reasons. 7 (no secrets) and 10 count as a
    // wrong password, 53 as a network that is not there, and a reason without a kind of its own,
    // such as 2, is a plain failure.
    EXPECT_EQ(NetworkManagerWifi::failureKind(7), Kind::authentication);
    EXPECT_EQ(NetworkManagerWifi::failureKind(10), Kind::authentication);
    EXPECT_EQ(NetworkManagerWifi::failureKind(53), Kind::notInRange);
    EXPECT_EQ(NetworkManagerWifi::failureKind(2), Kind::failed);
}

TEST(NetworkManagerWifi, AbsentOffOnAndConnected)
{
    {
        // Runs in its own scope before the mock exists, so this object meets a bus without the
        // service and is gone before the service appears.
        NetworkManagerWifi absent(QDBusConnection::systemBus());
        // Waiting for hasRead matters: an empty reading says something about the service only once
        // the first read has finished.
        QTRY_VERIFY(absent.hasRead());
        EXPECT_EQ(absent.reading(), WifiReading{});
    }
    NetworkManagerMock nm(false);
    ASSERT_TRUE(nm.ok) << nm.mock.errorString().toStdString();
    NetworkManagerWifi wifi(QDBusConnection::systemBus());
    QTRY_VERIFY(wifi.hasRead());
    // The service is running but has no Wi-Fi device yet, and that alone counts as not present.
    EXPECT_FALSE(wifi.reading().present);

    // Added while `wifi` is already running, so the device must be noticed without a new object
    // being made.
    nm.addWifiDevice(30);
    QTRY_VERIFY(wifi.reading().present);
    // The device is in state 30, yet power reads off: it follows the manager's WirelessEnabled,
    // not the device's state.
    EXPECT_FALSE(wifi.reading().poweredOn);

    EXPECT_TRUE(nm.mock.updateProperties(kNMInterface, {{QStringLiteral("WirelessEnabled"), true}}, kNMPath));
    QTRY_VERIFY(wifi.reading().poweredOn);
    EXPECT_FALSE(wifi.reading().connected);

    const QString home = nm.addAccessPoint(QStringLiteral("ap1"), QStringLiteral("Home"), 75, 0x100);
    nm.connectTo(home);
    QTRY_VERIFY(wifi.reading().connected);
    // Waited for separately from `connected`, as the name may be read later. The strength and rate
    // below are checked without a wait, so they have to be in place by the time the name is.
    // Strength 75 gives -55.
    QTRY_COMPARE(wifi.reading().ssid.value_or(QString()), QStringLiteral("Home"));
    EXPECT_EQ(wifi.reading().rssi, -55);
    EXPECT_EQ(wifi.reading().transmitRate, 5.4);
}

TEST(NetworkManagerWifi, ScanWaitsForLastScanAndListsTheAccessPoints)
{
    NetworkManagerMock nm;
    ASSERT_TRUE(nm.ok) << nm.mock.errorString().toStdString();
    nm.addWifiDevice(30);
    nm.addAccessPoint(QStringLiteral("ap1"), QStringLiteral("Home"), 75, 0x100);
    nm.addAccessPoint(QStringLiteral("ap2"), QStringLiteral("Cafe"), 50, 0);
    NetworkManagerWifi wifi(QDBusConnection::systemBus());
    QTRY_VERIFY(wifi.reading().poweredOn);

    std::optional<std::vector<WifiAccessPoint>> found;
    wifi.scan(std::nullopt, [&](const WifiOutcome& outcome, const std::vector<WifiAccessPoint>& points) {
        EXPECT_TRUE(outcome.ok());
        found = points;
    });
    // Seeing the request logged shows the scan has really started, so the check that follows tests
    // the waiting for LastScan and not a scan that was never asked for.
    QTRY_COMPARE(nm.mock.callsOf(QStringLiteral("RequestScan"), nm.device).size(), 1);
    EXPECT_FALSE(found.has_value()); // until LastScan moves
    EXPECT_TRUE(nm.mock.updateProperties(kWireless, {{QStringLiteral("LastScan"), qint64(2000)}}, nm.device));
    QTRY_VERIFY(found.has_value());
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(found->size(), 2u);
    // The order is checked too: Home at -55 comes before Cafe, whose strength of 50 gives -70. The
    // last field is the SSID's raw bytes, which a join takes.
    EXPECT_EQ((*found)[0], (WifiAccessPoint{QStringLiteral("Home"), -55, true, "Home"}));
    EXPECT_EQ((*found)[1], (WifiAccessPoint{QStringLiteral("Cafe"), -70, false, "Cafe"}));
}

TEST(NetworkManagerWifi, SwitchingPowerEndsWithTheNewReading)
{
    NetworkManagerMock nm;
    ASSERT_TRUE(nm.ok) << nm.mock.errorString().toStdString();
    nm.addWifiDevice(30);
    NetworkManagerWifi wifi(QDBusConnection::systemBus());
    QTRY_VERIFY(wifi.reading().poweredOn);

    std::optional<WifiOutcome> outcome;
    wifi.setPower(false, [&](const WifiOutcome& done) {
        outcome = done;
        // Checked inside the callback because the promise is about order: the reading must already
        // be the new one when the outcome is reported. Checked after the wait, a reading that
        // caught up late would pass as well.
        EXPECT_FALSE(wifi.reading().poweredOn);
    });
    QTRY_VERIFY(outcome.has_value());
    EXPECT_TRUE(outcome->ok());
}

TEST(NetworkManagerWifi, SwitchedOnItScansOnceTheDeviceIsUsable)
{
    NetworkManagerMock nm(false);
    ASSERT_TRUE(nm.ok) << nm.mock.errorString().toStdString();
    nm.addWifiDevice(20); // unavailable while the radio is off
    nm.addAccessPoint(QStringLiteral("ap1"), QStringLiteral("Home"), 75, 0x100);
    NetworkManagerWifi wifi(QDBusConnection::systemBus());
    QTRY_VERIFY(wifi.reading().present);
    ASSERT_FALSE(wifi.reading().poweredOn);

    std::optional<WifiOutcome> switched;
    wifi.setPower(true, [&](const WifiOutcome& done) { switched = done; });
    QTRY_VERIFY(switched.has_value());
    EXPECT_TRUE(switched->ok());
    EXPECT_TRUE(wifi.reading().poweredOn); // the reading after the switch, not the request

    // Still unavailable: the scan waits for the device rather than asking it now.
    std::optional<std::vector<WifiAccessPoint>> found;
    wifi.scan(std::nullopt, [&](const WifiOutcome&, const std::vector<WifiAccessPoint>& points) { found = points; });
    // That no request is sent cannot be waited for as an event, so the test lets 200 ms pass and
    // then looks at the log.
    test::waitPast(200);
    EXPECT_TRUE(nm.mock.callsOf(QStringLiteral("RequestScan"), nm.device).isEmpty());
    // State 30 makes the device usable and releases the waiting scan, which must then send exactly
    // one request.
    EXPECT_TRUE(nm.mock.updateProperties(kDevice, {{QStringLiteral("State"), 30u}}, nm.device));
    QTRY_COMPARE(nm.mock.callsOf(QStringLiteral("RequestScan"), nm.device).size(), 1);
    EXPECT_TRUE(nm.mock.updateProperties(kWireless, {{QStringLiteral("LastScan"), qint64(2000)}}, nm.device));
    QTRY_VERIFY(found.has_value());
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->front().ssid, QStringLiteral("Home"));
}

// The steps build on each other in one mock: the open join leaves the profile that the saved join
// uses, and Home still has no profile when it is joined with a password, since its first attempt
// sent nothing.
TEST(NetworkManagerWifi, JoinsSavedOpenAndSecuredNetworks)
{
    NetworkManagerMock nm;
    ASSERT_TRUE(nm.ok) << nm.mock.errorString().toStdString();
    nm.addWifiDevice(30);
    nm.addAccessPoint(QStringLiteral("ap1"), QStringLiteral("Home"), 75, 0x100);
    nm.addAccessPoint(QStringLiteral("ap2"), QStringLiteral("Cafe"), 50, 0);
    NetworkManagerWifi wifi(QDBusConnection::systemBus());
    QTRY_VERIFY(wifi.reading().present);
    // A listing tells which access point each network is.
    bool listed = false;
    wifi.scan(std::nullopt, [&](const WifiOutcome&, const std::vector<WifiAccessPoint>&) { listed = true; });
    QTRY_COMPARE(nm.mock.callsOf(QStringLiteral("RequestScan"), nm.device).size(), 1);
    EXPECT_TRUE(nm.mock.updateProperties(kWireless, {{QStringLiteral("LastScan"), qint64(2000)}}, nm.device));
    QTRY_VERIFY(listed);

    // Secured without a saved profile: an authentication failure, and nothing activated.
    EXPECT_EQ(joinAndWait(wifi, "Home", true, {}).kind, Kind::authentication);
    EXPECT_TRUE(nm.mock.callsOf(QStringLiteral("AddAndActivateConnection"), kNMPath).isEmpty());
    EXPECT_TRUE(nm.mock.callsOf(QStringLiteral("ActivateConnection"), kNMPath).isEmpty());

    // Open: added and activated with its SSID.
    const WifiOutcome open = joinAndWait(wifi, "Cafe", false, {});
    EXPECT_TRUE(open.ok()) << open.message.toStdString();
    const QList<pellorin::test::MockCall> added = nm.mock.callsOf(QStringLiteral("AddAndActivateConnection"), kNMPath);
    ASSERT_EQ(added.size(), 1);
    const auto openSettings = qdbus_cast<QMap<QString, QVariantMap>>(added[0].arguments.value(0));
    EXPECT_EQ(openSettings.value("802-11-wireless").value("ssid").toByteArray(), QByteArray("Cafe"));
    // An open network's profile must have no security section at all, not an empty one.
    EXPECT_FALSE(openSettings.contains("802-11-wireless-security"));

    // Saved: that profile (the open join above left one for Cafe) is activated.
    ASSERT_TRUE(nm.mock.clearCalls(kNMPath));
    EXPECT_TRUE(joinAndWait(wifi, "Cafe", false, {}).ok());
    // A saved profile goes through ActivateConnection; the absence of AddAndActivateConnection
    // below shows that no second profile was made. Both counts rely on the log having been cleared
    // before this join.
    EXPECT_EQ(nm.mock.callsOf(QStringLiteral("ActivateConnection"), kNMPath).size(), 1);
    EXPECT_TRUE(nm.mock.callsOf(QStringLiteral("AddAndActivateConnection"), kNMPath).isEmpty());

    // With a password: the key goes into the profile, for this user only.
    ASSERT_TRUE(nm.mock.clearCalls(kNMPath));
    EXPECT_TRUE(joinAndWait(wifi, "Home", true, QStringLiteral("s3cret pass")).ok());
    const QList<pellorin::test::MockCall> secured = nm.mock.callsOf(QStringLiteral("AddAndActivateConnection"), kNMPath);
    ASSERT_EQ(secured.size(), 1);
    const auto settings = qdbus_cast<QMap<QString, QVariantMap>>(secured[0].arguments.value(0));
    const QVariantMap security = settings.value("802-11-wireless-security");
    // Home was added with 0x100, the pre-shared key bit, which becomes wpa-psk here.
    EXPECT_EQ(security.value("key-mgmt").toString(), QStringLiteral("wpa-psk"));
    EXPECT_EQ(security.value("psk").toString(), QStringLiteral("s3cret pass"));
    // Flags of 0 mean NetworkManager keeps the key itself and need not ask an agent for it later.
    EXPECT_EQ(security.value("psk-flags").toUInt(), 0u);
    const QStringList permissions = settings.value("connection").value("permissions").toStringList();
    ASSERT_EQ(permissions.size(), 1);
    // Only the prefix is checked, as the user name after it depends on who runs the tests.
    EXPECT_TRUE(permissions[0].startsWith(QStringLiteral("user:")));
}

TEST(NetworkManagerWifi, ANameThatIsNotUtf8IsShownLenientlyAndJoinedWithItsOwnBytes)
{
    NetworkManagerMock nm;
    ASSERT_TRUE(nm.ok) << nm.mock.errorString().toStdString();
    nm.addWifiDevice(30);
    // Latin-1 "Café" and "Cafè": both show as "Caf\uFFFD", and are two networks.
    const QString cafe = nm.addAccessPoint(QStringLiteral("ap1"), QStringLiteral("x"), 75, 0x100);
    const QString other = nm.addAccessPoint(QStringLiteral("ap2"), QStringLiteral("y"), 50, 0x100);
    ASSERT_TRUE(nm.mock.updateProperties(kAccessPoint, {{QStringLiteral("Ssid"), QByteArray("Caf\xe9")}}, cafe));
    ASSERT_TRUE(nm.mock.updateProperties(kAccessPoint, {{QStringLiteral("Ssid"), QByteArray("Caf\xe8")}}, other));
    NetworkManagerWifi wifi(QDBusConnection::systemBus());
    QTRY_VERIFY(wifi.reading().poweredOn);

    const std::vector<WifiAccessPoint> found = listAll(wifi, nm);
    ASSERT_EQ(found.size(), 2u);
    // The shown names are equal, so only the strength and the raw bytes tell the two entries
    // apart.
    EXPECT_EQ(found[0], (WifiAccessPoint{QStringLiteral("Caf\uFFFD"), -55, true, "Caf\xe9"}));
    EXPECT_EQ(found[1], (WifiAccessPoint{QStringLiteral("Caf\uFFFD"), -70, true, "Caf\xe8"}));

    // The weaker one is joined by its own bytes, at its own access point.
    ASSERT_TRUE(nm.scriptSuccess()) << nm.mock.errorString().toStdString();
    const WifiOutcome joined = joinAndWait(wifi, "Caf\xe8", true, QStringLiteral("pw"));
    EXPECT_TRUE(joined.ok()) << joined.message.toStdString();
    const QList<pellorin::test::MockCall> added = nm.mock.callsOf(QStringLiteral("AddAndActivateConnection"), kNMPath);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(lastAdded(nm).value("802-11-wireless").value("ssid").toByteArray(), QByteArray("Caf\xe8"));
    // The third argument is the access point to use. It has to be the one with the è byte,
    // although the other has the same shown name and a stronger signal.
    EXPECT_EQ(added[0].arguments.value(2).value<QDBusObjectPath>().path(), other);

    // Connected to it, the reading keeps its bytes too.
    nm.connectTo(other);
    QTRY_COMPARE(wifi.reading().ssidId(), QByteArray("Caf\xe8"));
    EXPECT_EQ(wifi.reading().ssid, QStringLiteral("Caf\uFFFD"));
}

TEST(NetworkManagerWifi, WepGetsItsKeyAndEnterpriseNeverAPreSharedKey)
{
    NetworkManagerMock nm;
    ASSERT_TRUE(nm.ok) << nm.mock.errorString().toStdString();
    nm.addWifiDevice(30);
    const QString wep = nm.addAccessPoint(QStringLiteral("ap1"), QStringLiteral("Old"), 75, 0);
    // Flag 1 without WPA or RSN bits is what makes this network WEP; addAccessPoint can only set
    // the security bits.
    ASSERT_TRUE(nm.mock.updateProperties(kAccessPoint, {{QStringLiteral("Flags"), 1u}}, wep));
    nm.addAccessPoint(QStringLiteral("ap2"), QStringLiteral("Office"), 60, 0x200);
    NetworkManagerWifi wifi(QDBusConnection::systemBus());
    QTRY_VERIFY(wifi.reading().poweredOn);
    // The listing has to come before the joins: join is told only that a network is secured, and
    // learns from the listing whether that means WEP or 802.1X.
    ASSERT_EQ(listAll(wifi, nm).size(), 2u);

    // WEP: the typed key as a key, never as a pre-shared key.
    const struct {
        const char* key;
        uint type; // 1 the key itself, 2 a passphrase
    } keys[] = {{"abcde", 1}, {"0123456789", 1}, {"0123456789abcdef0123456789", 1}, {"a longer passphrase", 2}};
    // By their length, 5 characters or 10 or 26 hex digits are taken as the key itself; the last
    // entry has 19 characters and so counts as a passphrase. Each pass must add a profile with the
    // newly typed key, even though earlier passes have already joined the same network.
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        EXPECT_TRUE(joinAndWait(wifi, "Old", true, QString::fromLatin1(k.key)).ok());
        const QVariantMap security = lastAdded(nm).value("802-11-wireless-security");
        // NetworkManager's key management value for WEP is "none"; it does not mean an open
        // network.
        EXPECT_EQ(security.value("key-mgmt").toString(), QStringLiteral("none"));
        EXPECT_EQ(security.value("wep-key0").toString(), QString::fromLatin1(k.key));
        EXPECT_EQ(security.value("wep-key-type").toUInt(), k.type);
        EXPECT_FALSE(security.contains("psk"));
    }

    // 802.1X without a saved profile: our own sentence, nothing sent, the password unused.
    ASSERT_TRUE(nm.mock.clearCalls(kNMPath));
    const WifiOutcome refused = joinAndWait(wifi, "Office", true, QStringLiteral("pw"));
    EXPECT_EQ(refused.kind, Kind::failed);
    // The message is compared exactly, including the non-breaking hyphen (U+2011) in Wi‑Fi.
    EXPECT_EQ(refused.message, QStringLiteral("This network needs a sign-in of its own. Set it up in Wi\u2011Fi Settings."));
    EXPECT_TRUE(nm.mock.callsOf(QStringLiteral("AddAndActivateConnection"), kNMPath).isEmpty());
    EXPECT_TRUE(nm.mock.callsOf(QStringLiteral("ActivateConnection"), kNMPath).isEmpty());

    // With a profile set up elsewhere, that profile is activated.
    NMConnectionSettings profile;
    profile[QStringLiteral("connection")] = {{QStringLiteral("id"), QStringLiteral("Office")},
                                             {QStringLiteral("type"), QStringLiteral("802-11-wireless")}};
    // The SSID is stored as bytes, as NetworkManager keeps it, so that the profile can be matched
    // with the network.
    profile[QStringLiteral("802-11-wireless")] = {{QStringLiteral("ssid"), QByteArray("Office")}};
    const QDBusMessage saved = nm.mock.call(QStringLiteral("/org/freedesktop/NetworkManager/Settings"),
                                            QStringLiteral("org.freedesktop.NetworkManager.Settings"),
                                            QStringLiteral("AddConnection"), {QVariant::fromValue(profile)});
    ASSERT_EQ(saved.type(), QDBusMessage::ReplyMessage) << saved.errorMessage().toStdString();
    EXPECT_TRUE(joinAndWait(wifi, "Office", true, QStringLiteral("pw")).ok());
    // The log still runs from before the refused join, which sent nothing, so the one call counted
    // here belongs to this join.
    EXPECT_EQ(nm.mock.callsOf(QStringLiteral("ActivateConnection"), kNMPath).size(), 1);
    EXPECT_TRUE(nm.mock.callsOf(QStringLiteral("AddAndActivateConnection"), kNMPath).isEmpty());

    // A wrong WEP key is refused as a password.
    ASSERT_TRUE(nm.scriptFailure(7)) << nm.mock.errorString().toStdString();
    // Comes last because scriptFailure replaces the template's AddAndActivateConnection, which the
    // joins above depend on.
    EXPECT_EQ(joinAndWait(wifi, "Old", true, QStringLiteral("wrong")).kind, Kind::authentication);
}

TEST(NetworkManagerWifi, FailedJoinsSayWhyAndDeleteTheirProfile)
{
    const struct {
        uint reason;
        Kind kind;
    } cases[] = {{7, Kind::authentication}, {53, Kind::notInRange}, {2, Kind::failed}};
    // Each reason gets a fresh mock and a fresh `wifi`, so calls logged for one case cannot count
    // towards the next. `wifi` is declared after the mock and is therefore destroyed before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        NetworkManagerMock nm;
        ASSERT_TRUE(nm.ok) << nm.mock.errorString().toStdString();
        nm.addWifiDevice(30);
        ASSERT_TRUE(nm.scriptFailure(c.reason)) << nm.mock.errorString().toStdString();
        NetworkManagerWifi wifi(QDBusConnection::systemBus());
        QTRY_VERIFY(wifi.reading().present);

        // No access point was added and nothing was listed, so the join has only the `secure` flag
        // and the password to go by, and still reaches the scripted method.
        EXPECT_EQ(joinAndWait(wifi, "Home", true, QStringLiteral("wrong")).kind, c.kind);
        // Waited for, since the outcome may be reported before the Delete call has reached the
        // mock.
        QTRY_COMPARE(nm.mock.callsOf(QStringLiteral("Delete"), kFakeProfile).size(), 1);
    }
}

TEST(NetworkManagerWifi, AJoinWithoutAnAnswerEndsAtTheLimit)
{
    NetworkManagerMock nm;
    ASSERT_TRUE(nm.ok) << nm.mock.errorString().toStdString();
    nm.addWifiDevice(30);
    ASSERT_TRUE(nm.mock.addObject(kFakeProfile, QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"),
                                  {}, {{QStringLiteral("Delete"), {}, {}, {}}}));
    // Answers, but the connection never comes up or fails.
    ASSERT_TRUE(nm.mock.addMethod(kNMInterface, QStringLiteral("AddAndActivateConnection"), QStringLiteral("a{sa{sv}}oo"),
                                  QStringLiteral("oo"),
                                  QStringLiteral("ret = (dbus.ObjectPath('%1'), dbus.ObjectPath('/'))").arg(kFakeProfile),
                                  kNMPath));
    NetworkManagerWifi wifi(QDBusConnection::systemBus());
    // 300 ms, far below the 15 seconds joinAndWait allows, so the join's own limit is what ends
    // it.
    wifi.setJoinLimit(300);
    QTRY_VERIFY(wifi.reading().present);

    const WifiOutcome outcome = joinAndWait(wifi, "Home", true, QStringLiteral("pass"));
    EXPECT_EQ(outcome.kind, Kind::failed);
    EXPECT_FALSE(outcome.message.isEmpty());
    // Giving up at the limit must also remove the profile that NetworkManager had already created
    // for the join.
    QTRY_COMPARE(nm.mock.callsOf(QStringLiteral("Delete"), kFakeProfile).size(), 1);
}

TEST(NetworkManagerWifi, ItsAgentRefusesEverySecretAndEndsOurJoinsRequest)
{
    NetworkManagerMock nm;
    ASSERT_TRUE(nm.ok) << nm.mock.errorString().toStdString();
    const QString agentManager = QStringLiteral("/org/freedesktop/NetworkManager/AgentManager");
    // The object the agent registers with, giving its identifier as a string. The calls logged
    // here show when the agent comes and goes.
    ASSERT_TRUE(nm.mock.addObject(agentManager, QStringLiteral("org.freedesktop.NetworkManager.AgentManager"), {},
                                  {{QStringLiteral("Register"), QStringLiteral("s"), {}, {}},
                                   {QStringLiteral("Unregister"), {}, {}, {}}}));
    nm.addWifiDevice(30);
    // The join is answered, then hangs, so the agent stays registered while NM "asks" it.
    ASSERT_TRUE(nm.mock.addObject(kFakeProfile, QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"),
                                  {}, {{QStringLiteral("Delete"), {}, {}, {}}}));
    ASSERT_TRUE(nm.mock.addMethod(kNMInterface, QStringLiteral("AddAndActivateConnection"), QStringLiteral("a{sa{sv}}oo"),
                                  QStringLiteral("oo"),
                                  QStringLiteral("ret = (dbus.ObjectPath('%1'), dbus.ObjectPath('/'))").arg(kFakeProfile),
                                  kNMPath));
    NetworkManagerWifi wifi(QDBusConnection::systemBus());
    // Long enough that the join still runs while NM asks, however busy the machine; the device's
    // failure below ends it.
    wifi.setJoinLimit(60000);
    QTRY_VERIFY(wifi.reading().present);

    std::optional<WifiOutcome> outcome;
    // Not joinAndWait: the join has to stay open while the agent is questioned, and its outcome is
    // looked at only at the end.
    wifi.join("Home", true, QStringLiteral("wrong"), [&](const WifiOutcome& done) { outcome = done; });
    QTRY_COMPARE(nm.mock.callsOf(QStringLiteral("Register"), agentManager).size(), 1);
    EXPECT_EQ(nm.mock.callsOf(QStringLiteral("Register"), agentManager)[0].arguments.value(0).toString(),
              QStringLiteral("app.pellorin.Pellorin"));
    QTRY_COMPARE(nm.mock.callsOf(QStringLiteral("AddAndActivateConnection"), kNMPath).size(), 1);
    // NM asks only once it has answered the join with the new profile; the mock logs the call
    // before its answer reaches the program.
    QTRY_COMPARE(wifi.secretAgent().connection(), kFakeProfile);

    // NM asks the agent as it would, from its own connection.
    QDBusConnection nmSide = QDBusConnection::connectToBus(test::systemBusAddress(), QStringLiteral("nm-side"));
    // Sends GetSecrets for one profile to the program's own address on the bus and returns the
    // name of the error it gets. The agent answers from this same event loop, so the call is
    // asynchronous and the loop is run until it finishes; a blocking call would keep the agent
    // from answering.
    const auto ask = [&](const QString& profile) {
        QDBusMessage call = QDBusMessage::createMethodCall(QDBusConnection::systemBus().baseService(),
                                                           NetworkManagerSecretAgent::objectPath,
                                                           QStringLiteral("org.freedesktop.NetworkManager.SecretAgent"),
                                                           QStringLiteral("GetSecrets"));
        call.setArguments({QVariant::fromValue(NMConnectionSettings{}), QVariant::fromValue(QDBusObjectPath(profile)),
                           QStringLiteral("802-11-wireless-security"), QStringList{}, 1u});
        QDBusPendingCall pending = nmSide.asyncCall(call);
        [&] { QTRY_VERIFY(pending.isFinished()); }();
        EXPECT_EQ(pending.reply().type(), QDBusMessage::ErrorMessage); // never a secret
        return pending.error().name();
    };
    // For the join's own profile, UserCanceled ends NetworkManager's request. For a profile that
    // is not ours, the agent says only that it has no secrets, which leaves the request open to
    // other agents.
    EXPECT_EQ(ask(kFakeProfile), QStringLiteral("org.freedesktop.NetworkManager.SecretAgent.UserCanceled"));
    EXPECT_EQ(ask(QStringLiteral("/org/freedesktop/NetworkManager/Settings/Other")),
              QStringLiteral("org.freedesktop.NetworkManager.SecretAgent.NoSecrets"));

    // Refused its secrets, NM gives up on the device: failed, for want of secrets.
    ASSERT_TRUE(nm.mock.emitSignal(kDevice, QStringLiteral("StateChanged"), QStringLiteral("uuu"),
                                   {120u, 50u, 7u}, nm.device));
    QTRY_VERIFY(outcome.has_value());
    // Reason 7 in the signal above maps to an authentication failure, the same as in the
    // failureKind checks.
    EXPECT_EQ(outcome->kind, WifiOutcome::Kind::authentication);
    // The agent is registered only for the length of a join, so it must go once the join has
    // ended.
    QTRY_COMPARE(nm.mock.callsOf(QStringLiteral("Unregister"), agentManager).size(), 1);
    // Qt keeps a named connection until it is disconnected by name, so without this "nm-side"
    // would outlive the test.
    QDBusConnection::disconnectFromBus(QStringLiteral("nm-side"));
}
