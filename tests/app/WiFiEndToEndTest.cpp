// The status card's Wi-Fi in the built program, worked as a user would, over the private
// system bus with mock NetworkManager and power services: a click on the status card opens its
// flyout, which lists the networks the mock's device sees; a click on the open network joins
// it; a click on the secured one opens its password line, where a typed password and Return
// join it; the joined row shows its check mark; the password is in no log and on no command
// line; and the card's "Wi-Fi" option turns the card into a ring.

#include "ProgramChild.h"
#include "WifiDeviceMock.h"
#include "support/DBusMock.h"
#include "support/StoreFixtures.h"
#include "support/TestBuses.h"

#include <QDBusObjectPath>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kWiFiChildVariable = "PELLORIN_WIFI_END_TO_END_CHILD";
const QString kManagerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString kDeviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
constexpr double kWiFiScale = 0.5;
constexpr int kWiFiScreenHeight = 1080;
// Typed only through xdotool's standard input, so no command line of the test holds it either.
const QString kPassword = QStringLiteral("Plover-Quartz-7351");
// The debug log names a network's row by its kind only: Cafe is the open one, Home the secured.
const QString kOpenRow = QStringLiteral("open");
const QString kSecuredRow = QStringLiteral("secured");

TEST(WiFiEndToEndTest, TheStatusFlyoutJoinsOpenAndSecuredNetworksAndTheCardTurnsIntoARing)
{
    runProgramChild(kWiFiChildVariable, "WiFiEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon"), QStringLiteral("/usr/bin/python3")});
}

class WiFiEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    // The window-relative box of the last placement line matching `pattern` (four captures).
    std::optional<QRectF> lastPlaced(const QString& pattern) const { return lastLoggedRect(QRegularExpression(pattern)); }

    // The button of the row of the network of `kind` in its window, from the last line the row
    // logged.
    std::optional<QRectF> rowIn(const QString& kind) const
    {
        return lastPlaced(QStringLiteral("wifi row %1 placed at=\\(([-0-9]+), ([-0-9]+), ([0-9]+), ([0-9]+)\\)")
                              .arg(QRegularExpression::escape(kind)));
    }

    // The chip of the card option `index` ("Percentage", "Wi-Fi") in its window.
    std::optional<QRectF> optionIn(int index) const
    {
        return lastPlaced(
            QStringLiteral("wifi option %1 placed at=\\(([-0-9]+), ([-0-9]+), ([0-9]+), ([0-9]+)\\)").arg(index));
    }

    // The centre on the screen of `box`, a box in the flyout's window, once the flyout rests
    // where the program put it.
    std::optional<QPointF> onScreen(const std::optional<QRectF>& box)
    {
        const QRect window = flyoutAtRest();
        if (!box || window.isEmpty())
            return std::nullopt;
        return QPointF(window.topLeft()) + box->center();
    }

    // How many pixels of `area` of the screen have the accent colour.
    static int accentPixels(const QRect& area)
    {
        const QImage image = shot(area);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.blue() > 215 && c.red() < 90 && c.green() > 90 && c.green() < 160)
                    ++count;
            }
        }
        return count;
    }

    // How many pixels of the row of `kind` have the accent colour of its check mark, in the
    // trailing part of the row's button (left of the lock, where the check mark stands).
    int checkPixels(const QString& kind) const
    {
        const std::optional<QRectF> row = rowIn(kind);
        const std::optional<QRect> window = flyoutWindow();
        if (!row || !window)
            return -1;
        return accentPixels(row->translated(window->topLeft()).toRect().adjusted(int(row->width() * 0.6), 2, 0, -2));
    }

    // Whether the chip of the card option `index` is drawn switched on (an accent capsule).
    bool optionLooksOn(int index) const
    {
        const std::optional<QRectF> chip = optionIn(index);
        const std::optional<QRect> window = flyoutWindow();
        return chip && window && accentPixels(chip->translated(window->topLeft()).toRect()) > chip->width() * 2;
    }

    // The bounds of the status card's bright ink (its outline's track, the glyph and the plug)
    // on the dock's strip at the screen's left edge, left of where the flyout's arrow begins.
    static QRect cardInk()
    {
        const QImage image = shot(QRect(0, 0, 124, kWiFiScreenHeight));
        QRect found;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::min({c.red(), c.green(), c.blue()}) > 100)
                    found = found.united(QRect(x, y, 1, 1));
            }
        }
        return found;
    }

    // Every process's command line that holds `text`, as "pid: command line".
    static QStringList commandLinesWith(const QString& text)
    {
        QStringList found;
        const QByteArray needle = text.toUtf8();
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            (void)pid.toInt(&number);
            if (!number)
                continue;
            QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QByteArray line = file.readAll();
            if (line.contains(needle))
                found << pid + QStringLiteral(": ") + QString::fromUtf8(line.replace('\0', ' '));
        }
        return found;
    }

    // Types `text` through xdotool's standard input (a script), so it is on no command line.
    static bool typeSecret(const QString& text)
    {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("-")});
        if (!xdotool.waitForStarted(10000))
            return false;
        xdotool.write(QStringLiteral("type --delay 30 '%1'\n").arg(text).toUtf8());
        xdotool.closeWriteChannel();
        return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
    }
};

const bool wifiChildRegistered =
    registerChildTest<WiFiEndToEndChild>(kWiFiChildVariable, "WiFiEndToEndChild", __FILE__, __LINE__);

void WiFiEndToEndChild::TestBody()
{
    ASSERT_FALSE(systemBusAddress().isEmpty()) << "the private system bus did not start";
    DBusMock power;
    DBusMock network;
    QString device;
    ASSERT_NO_FATAL_FAILURE(startWifiMocks(power, network, device));
    const auto addAccessPoint = [&](const QString& name, const QString& ssid, uchar strength, uint security) {
        return network
            .call(kNetworkManagerPath, DBusMock::kMockInterface, QStringLiteral("AddAccessPoint"),
                  {device, name, ssid, QStringLiteral("00:11:22:33:44:55"), 2u, 2437u, 54000u,
                   QVariant::fromValue(strength), security})
            .arguments()
            .value(0)
            .toString();
    };
    const QString homePoint = addAccessPoint(QStringLiteral("ap_home"), QStringLiteral("Home"), 80, 0x100);
    const QString cafePoint = addAccessPoint(QStringLiteral("ap_cafe"), QStringLiteral("Cafe"), 60, 0);
    ASSERT_FALSE(homePoint.isEmpty());
    ASSERT_FALSE(cafePoint.isEmpty());
    // The service joins whatever it is asked to: it answers with a new profile and active
    // connection, then, as NetworkManager tells of an activation that worked, its device reports
    // the access point it was given as its own and comes up.
    ASSERT_TRUE(network.addMethod(
        kManagerInterface, QStringLiteral("AddAndActivateConnection"), QStringLiteral("a{sa{sv}}oo"),
        QStringLiteral("oo"),
        QStringLiteral("from gi.repository import GLib\n"
                       "def come_up(device=objects[args[1]], point=args[2]):\n"
                       "    device.Set('%1', 'ActiveAccessPoint', dbus.ObjectPath(point))\n"
                       "    before = device.Get('%2', 'State')\n"
                       "    device.Set('%2', 'State', dbus.UInt32(100))\n"
                       "    device.EmitSignal('%2', 'StateChanged', 'uuu', [dbus.UInt32(100), before, dbus.UInt32(0)])\n"
                       "    return False\n"
                       "GLib.idle_add(come_up)\n"
                       "joined = len(self.call_log)\n"
                       "ret = (dbus.ObjectPath('/org/freedesktop/NetworkManager/Settings/Joined%3' % joined), "
                       "dbus.ObjectPath('/org/freedesktop/NetworkManager/ActiveConnection/Joined%3' % joined))")
            .arg(kWirelessInterface, kDeviceInterface, QStringLiteral("%d")),
        kNetworkManagerPath))
        << network.errorString().toStdString();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), systemBusAddress());

    // A dock with the status card alone, both of its options on: the capsule.
    AppState state = withCards({DockCard::status});
    state.appearance.dockScale = kWiFiScale;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);
    ASSERT_NO_FATAL_FAILURE(start());
    QRect capsule;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            capsule = cardInk();
            return capsule.height() > 20 && capsule.width() > 2 * capsule.height();
        },
        kProgramTimeoutMs))
        << capsule.width() << "x" << capsule.height();

    // A click on the card opens its flyout, which asks the device for a scan; the scan ends
    // and both networks are listed.
    ASSERT_FALSE(openFlyout(QStringLiteral("status")).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !network.callsOf(QStringLiteral("RequestScan"), device).isEmpty(); },
                                kProgramTimeoutMs))
        << debugLog().toStdString();
    ASSERT_TRUE(network.updateProperties(kWirelessInterface, {{QStringLiteral("LastScan"), qint64(2000)}}, device));
    // The panel grows to show both rows.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return rowIn(kOpenRow) && rowIn(kSecuredRow)
                   && debugLog().lastIndexOf(QStringLiteral("flyout relayout frame="))
                          > debugLog().indexOf(QStringLiteral(" rows 2\n"));
        },
        kProgramTimeoutMs))
        << debugLog().toStdString();

    // A click on the open network's row joins it: the service is asked to add and activate a
    // profile with its name and no key, and the row turns current.
    const auto addedProfiles = [&] { return network.callsOf(QStringLiteral("AddAndActivateConnection"), kNetworkManagerPath); };
    const std::optional<QPointF> cafe = onScreen(rowIn(kOpenRow));
    ASSERT_TRUE(cafe) << debugLog().toStdString();
    click(*cafe);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !addedProfiles().isEmpty(); }, kProgramTimeoutMs))
        << debugLog().toStdString() << output();
    ASSERT_EQ(addedProfiles().size(), 1) << debugLog().toStdString() << output();
    EXPECT_TRUE(debugLog().contains(QStringLiteral("wifi row open pressed")));
    const auto open = qdbus_cast<QMap<QString, QVariantMap>>(addedProfiles()[0].arguments.value(0));
    EXPECT_EQ(open.value(QStringLiteral("802-11-wireless")).value(QStringLiteral("ssid")).toByteArray(), QByteArray("Cafe"));
    EXPECT_FALSE(open.contains(QStringLiteral("802-11-wireless-security")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("wifi row open current=true")); },
                                kProgramTimeoutMs))
        << debugLog().toStdString();
    // The check mark stands in the Cafe row, not in Home's.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return checkPixels(kOpenRow) > 4 && checkPixels(kSecuredRow) == 0; },
        kProgramTimeoutMs))
        << checkPixels(kOpenRow) << " " << checkPixels(kSecuredRow);

    // A click on the secured network's row, which has no saved profile, opens its password
    // line without asking the service; the line takes the keyboard.
    const int plainHeight = flyoutWindow()->height();
    const auto asking = [&] { return debugLog().contains(QStringLiteral("wifi row secured current=false asks=true")); };
    const std::optional<QPointF> homeRow = onScreen(rowIn(kSecuredRow));
    ASSERT_TRUE(homeRow) << debugLog().toStdString();
    click(*homeRow);
    ASSERT_TRUE(QTest::qWaitFor(asking, kProgramTimeoutMs)) << debugLog().toStdString() << output();
    EXPECT_EQ(addedProfiles().size(), 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList ids = visibleWindows();
            const QString focused = runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed();
            return debugLog().contains(QStringLiteral("wifi row secured password focused")) && ids.contains(focused)
                   && flyoutWindow()
                   && X11Window::geometryOnScreen(focused.toUInt()) == flyoutWindow();
        },
        kProgramTimeoutMs))
        << debugLog().toStdString();

    // The password typed into the focused line and Return: the service gets it in the profile
    // it is asked to add, reports the connection, and the check mark moves to Home.
    ASSERT_TRUE(typeSecret(kPassword));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return addedProfiles().size() == 2; }, kProgramTimeoutMs))
        << debugLog().toStdString() << output();
    const auto secured = qdbus_cast<QMap<QString, QVariantMap>>(addedProfiles()[1].arguments.value(0));
    EXPECT_EQ(secured.value(QStringLiteral("802-11-wireless")).value(QStringLiteral("ssid")).toByteArray(),
              QByteArray("Home"));
    const QVariantMap security = secured.value(QStringLiteral("802-11-wireless-security"));
    EXPECT_EQ(security.value(QStringLiteral("psk")).toString(), kPassword);
    EXPECT_EQ(security.value(QStringLiteral("key-mgmt")).toString(), QStringLiteral("wpa-psk"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("wifi row secured current=true asks=false")); },
                                kProgramTimeoutMs))
        << debugLog().toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return checkPixels(kSecuredRow) > 4 && checkPixels(kOpenRow) == 0; },
        kProgramTimeoutMs))
        << checkPixels(kSecuredRow) << " " << checkPixels(kOpenRow);
    // With the line closed, the panel fits the two rows again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return flyoutWindow() && flyoutWindow()->height() == plainHeight; },
                                kProgramTimeoutMs))
        << plainHeight << " " << debugLog().toStdString();

    // The networks' names are in no line of the debug log.
    EXPECT_FALSE(debugLog().contains(QStringLiteral("Cafe"))) << debugLog().toStdString();
    EXPECT_FALSE(debugLog().contains(QStringLiteral("wifi row Home"))) << debugLog().toStdString();

    // The password is in no log, in no file the program wrote and on no command line.
    const QString said = QString::fromStdString(output());
    EXPECT_FALSE(said.contains(kPassword)) << said.toStdString();
    EXPECT_FALSE(debugLog().contains(kPassword));
    EXPECT_FALSE(stateText().contains(kPassword));
    EXPECT_EQ(commandLinesWith(kPassword), QStringList());

    // "Wi-Fi" under "On the card" switches the glyph off: the state file says so, and the
    // card, taller now, turns from the wide capsule into a ring.
    const auto glyphOff = [&] {
        static const QRegularExpression stored(QStringLiteral("\"showsWiFi\"\\s*:\\s*false"));
        return stored.match(stateText()).hasMatch();
    };
    const std::optional<QPointF> option = onScreen(optionIn(1));
    ASSERT_TRUE(option) << debugLog().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return optionLooksOn(1); }, kProgramTimeoutMs));
    click(*option);
    ASSERT_TRUE(QTest::qWaitFor(glyphOff, kProgramTimeoutMs)) << stateText().toStdString() << debugLog().toStdString();
    QRect ring;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            ring = cardInk();
            // Open at the bottom, a little wider than high.
            return ring.height() > capsule.height() * 3 / 2 && ring.width() * 4 <= ring.height() * 5;
        },
        kProgramTimeoutMs))
        << "capsule " << capsule.width() << "x" << capsule.height() << ", now " << ring.width() << "x"
        << ring.height();
}

} // namespace
