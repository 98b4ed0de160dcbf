#pragma once

// NetworkManager's and UPower's stand-ins on the private system bus, as the Wi-Fi end-to-end
// tests start them: a Wi-Fi device that has scanned once and joins nothing.

#include "support/DBusMock.h"

#include <QDBusObjectPath>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

namespace pellorin::test {

inline const QString kNetworkManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
inline const QString kWirelessInterface = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");

// Starts `power` and `network` from their templates and adds the device, whose path goes to
// `device`.
inline void startWifiMocks(DBusMock& power, DBusMock& network, QString& device)
{
    ASSERT_TRUE(power.startTemplate(QStringLiteral("upower"))) << power.errorString().toStdString();
    ASSERT_TRUE(network.startTemplate(QStringLiteral("networkmanager"))) << network.errorString().toStdString();
    device = network
                 .call(kNetworkManagerPath, DBusMock::kMockInterface, QStringLiteral("AddWiFiDevice"),
                       {QStringLiteral("wlan0"), QStringLiteral("wlan0"), 30u})
                 .arguments()
                 .value(0)
                 .toString();
    ASSERT_FALSE(device.isEmpty());
    ASSERT_TRUE(network.addProperties(kWirelessInterface,
                                      {{QStringLiteral("ActiveAccessPoint"), QVariant::fromValue(QDBusObjectPath("/"))},
                                       {QStringLiteral("LastScan"), qint64(1000)}},
                                      device));
}

} // namespace pellorin::test
