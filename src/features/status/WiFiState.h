#pragma once

#include "platform/WifiInterface.h"

#include <QList>
#include <QString>

#include <optional>

namespace pellorin {

// The Wi-Fi interface as the views show it.
struct WiFiState {
    bool isPresent = false;   // the computer has a Wi-Fi interface
    bool isPoweredOn = false; // it is powered on
    bool isConnected = false; // it is connected to a network
    std::optional<QString> ssid;        // none when not connected or not given
    std::optional<int> rssi;            // dBm; none when not connected or reported as 0
    std::optional<double> transmitRate; // Mbit/s

    bool operator==(const WiFiState&) const = default;

    static WiFiState from(const WifiReading& reading);

    // 3 from -55 dBm up, 2 from -67, 1 from -78, else 0; none without a connection or RSSI.
    std::optional<int> signalBand() const;
    // "Excellent", "Good", "Fair" or "Weak".
    static QString bandWord(int band);
    // The same flags, SSID and band (or both without one): only RSSI or rate differ.
    bool sameApartFromReadings(const WiFiState& other) const;
    // The line under the flyout's Wi-Fi header.
    QString summary() const;
};

// A named network nearby.
struct WiFiNetwork {
    QString ssid;
    int rssi = 0; // dBm
    bool isSecure = false;

    bool operator==(const WiFiNetwork&) const = default;

    // The display order: the current network first, then stronger first, then by name
    // (case-insensitive, localised).
    static bool precedes(const WiFiNetwork& a, const WiFiNetwork& b, const std::optional<QString>& current);
    // Drops unnamed networks, keeps the strongest per SSID (the first met on a tie) and sorts.
    static QList<WiFiNetwork> arrange(const QList<WiFiNetwork>& networks, const std::optional<QString>& current);
};

} // namespace pellorin
