#pragma once

#include "platform/WifiInterface.h"

#include <QByteArray>
#include <QCollator>
#include <QHash>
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
    // The connected network's identity (its name's own bytes); none without a name.
    std::optional<QByteArray> ssidId{};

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
    QString ssid; // as shown
    int rssi = 0; // dBm
    bool isSecure = false;
    // The name's own bytes, its identity; empty: the UTF-8 of `ssid`.
    QByteArray ssidBytes{};

    bool operator==(const WiFiNetwork&) const = default;
    QByteArray id() const { return ssidBytes.isEmpty() ? ssid.toUtf8() : ssidBytes; }

    // The display order: the current network (by identity) first, then stronger first, then
    // by name (case-insensitive, localised).
    static bool precedes(const WiFiNetwork& a, const WiFiNetwork& b, const std::optional<QByteArray>& current);
    // Drops unnamed networks, keeps the strongest per identity (the first met on a tie) and
    // sorts: two names that only show alike stay two. `names` keeps the names' collation keys
    // from one listing to the next (none: made for this one).
    static QList<WiFiNetwork> arrange(QList<WiFiNetwork> networks, const std::optional<QByteArray>& current,
                                      class WiFiNameKeys* names = nullptr);
};

// The collation keys of the names listed, kept from one listing to the next: a listing of
// thousands of networks, most of them met before, makes keys only for the names new to it.
class WiFiNameKeys {
public:
    WiFiNameKeys();
    // The key of `name`, made when it is not kept.
    QCollatorSortKey key(const QString& name);
    // Lets go of the keys of names not asked for since the last call.
    void endListing();

private:
    struct Kept {
        QCollatorSortKey key;
        quint64 listing = 0;
    };
    QCollator collator_;
    QHash<QString, Kept> kept_;
    quint64 listing_ = 0;
};

} // namespace pellorin

// Moved in memory as its bytes: lists of thousands grow and move without a copy of each.
Q_DECLARE_TYPEINFO(pellorin::WiFiNetwork, Q_RELOCATABLE_TYPE);

namespace pellorin {

} // namespace pellorin
