// The status card's Wi-Fi in the built program, over the private system bus with mock
// NetworkManager and power services: the status flyout lists the networks the mock's device
// sees, and a click on an open network's row asks the service to join it.

#include "ProgramChild.h"
#include "support/DBusMock.h"
#include "support/StoreFixtures.h"
#include "support/TestBuses.h"

#include <QDBusObjectPath>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kWiFiChildVariable = "PELLORIN_WIFI_END_TO_END_CHILD";
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kWirelessInterface = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");

TEST(WiFiEndToEndTest, TheStatusFlyoutJoinsAnOpenNetwork)
{
    runProgramChild(kWiFiChildVariable, "WiFiEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon"), QStringLiteral("/usr/bin/python3")});
}

class WiFiEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    // The panel of the flyout on the screen, from the last line that placed it (shown, or
    // measured again after its content changed).
    std::optional<QRectF> lastPanel() const
    {
        static const QRegularExpression frame(
            QStringLiteral("flyout (?:show|relayout) frame=\\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)"));
        std::optional<QRectF> last;
        auto matches = frame.globalMatch(debugLog());
        while (matches.hasNext()) {
            const QRegularExpressionMatch shown = matches.next();
            last = QRectF(shown.captured(1).toDouble(), shown.captured(2).toDouble(), shown.captured(3).toDouble(),
                          shown.captured(4).toDouble());
        }
        return last;
    }

    // The button of the row for `ssid` in its window, from the last line the row logged.
    std::optional<QRectF> rowIn(const QString& ssid) const
    {
        const QRegularExpression placed(QStringLiteral("wifi row %1 placed at=\\(([-0-9]+), ([-0-9]+), ([0-9]+), ([0-9]+)\\)")
                                            .arg(QRegularExpression::escape(ssid)));
        std::optional<QRectF> last;
        auto matches = placed.globalMatch(debugLog());
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            last = QRectF(match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3).toDouble(),
                          match.captured(4).toDouble());
        }
        return last;
    }
};

const bool wifiChildRegistered =
    registerChildTest<WiFiEndToEndChild>(kWiFiChildVariable, "WiFiEndToEndChild", __FILE__, __LINE__);

void WiFiEndToEndChild::TestBody()
{
    ASSERT_FALSE(systemBusAddress().isEmpty()) << "the private system bus did not start";
    DBusMock power;
    ASSERT_TRUE(power.startTemplate(QStringLiteral("upower"))) << power.errorString().toStdString();
    DBusMock network;
    ASSERT_TRUE(network.startTemplate(QStringLiteral("networkmanager"))) << network.errorString().toStdString();
    const QString device = network
                               .call(kManagerPath, DBusMock::kMockInterface, QStringLiteral("AddWiFiDevice"),
                                     {QStringLiteral("wlan0"), QStringLiteral("wlan0"), 30u})
                               .arguments()
                               .value(0)
                               .toString();
    ASSERT_FALSE(device.isEmpty());
    ASSERT_TRUE(network.addProperties(kWirelessInterface,
                                      {{QStringLiteral("ActiveAccessPoint"), QVariant::fromValue(QDBusObjectPath("/"))},
                                       {QStringLiteral("LastScan"), qint64(1000)}},
                                      device));
    const auto addAccessPoint = [&](const QString& name, const QString& ssid, uchar strength, uint security) {
        return network
            .call(kManagerPath, DBusMock::kMockInterface, QStringLiteral("AddAccessPoint"),
                  {device, name, ssid, QStringLiteral("00:11:22:33:44:55"), 2u, 2437u, 54000u,
                   QVariant::fromValue(strength), security})
            .arguments()
            .value(0)
            .toString();
    };
    ASSERT_FALSE(addAccessPoint(QStringLiteral("ap_home"), QStringLiteral("Home"), 80, 0x100).isEmpty());
    ASSERT_FALSE(addAccessPoint(QStringLiteral("ap_cafe"), QStringLiteral("Cafe"), 60, 0).isEmpty());
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), systemBusAddress());

    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(withCards({DockCard::status}));
    ASSERT_NO_FATAL_FAILURE(start());

    // The flyout opens and asks the device for a scan; the scan ends and both networks are listed.
    QProcess second;
    launch(second, {QStringLiteral("--open-flyout=status")});
    ASSERT_TRUE(second.waitForFinished(kProgramTimeoutMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("flyout show frame=")); },
                                kProgramTimeoutMs))
        << debugLog().toStdString() << output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !network.callsOf(QStringLiteral("RequestScan"), device).isEmpty(); },
                                kProgramTimeoutMs))
        << debugLog().toStdString();
    ASSERT_TRUE(network.updateProperties(kWirelessInterface, {{QStringLiteral("LastScan"), qint64(2000)}}, device));
    // The panel grows to show both rows.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return rowIn(QStringLiteral("Cafe")) && rowIn(QStringLiteral("Home"))
                   && debugLog().lastIndexOf(QStringLiteral("flyout relayout frame="))
                          > debugLog().indexOf(QStringLiteral(" rows 2\n"));
        },
        kProgramTimeoutMs))
        << debugLog().toStdString();

    // A click on the open network's row joins it: the service is asked to add and activate a
    // profile with its name.
    const auto joined = [&] { return !network.callsOf(QStringLiteral("AddAndActivateConnection"), kManagerPath).isEmpty(); };
    for (int attempt = 0; attempt < 10 && !joined(); ++attempt) {
        const QRectF row = *rowIn(QStringLiteral("Cafe"));
        const QPointF at = lastPanel()->topLeft() + row.topLeft() + QPointF(row.width() / 2, row.height() / 2);
        moveTo(at);
        click(at);
        (void)QTest::qWaitFor(joined, 2000);
    }
    ASSERT_TRUE(joined()) << debugLog().toStdString() << output();
    EXPECT_TRUE(debugLog().contains(QStringLiteral("wifi row Cafe pressed")));
    const QList<MockCall> added = network.callsOf(QStringLiteral("AddAndActivateConnection"), kManagerPath);
    ASSERT_EQ(added.size(), 1);
    const auto settings = qdbus_cast<QMap<QString, QVariantMap>>(added[0].arguments.value(0));
    EXPECT_EQ(settings.value(QStringLiteral("802-11-wireless")).value(QStringLiteral("ssid")).toByteArray(),
              QByteArray("Cafe"));
    EXPECT_FALSE(settings.contains(QStringLiteral("802-11-wireless-security")));
}

} // namespace
