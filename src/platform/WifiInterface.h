#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace pellorin {

// The Wi-Fi interface as last read.
struct WifiReading {
    bool present = false;   // there is a Wi-Fi device
    bool poweredOn = false; // its radio is on (switched on in software and in hardware)
    bool connected = false; // it is connected to a network
    std::optional<QString> ssid;        // the network's name; none when not connected or not given
    std::optional<int> rssi;            // signal strength in dBm; none when not connected
    std::optional<double> transmitRate; // Mbit/s; none when not connected
    // The name's own bytes, which need not be UTF-8: the network's identity. Empty: the UTF-8
    // of `ssid`.
    QByteArray ssidBytes{};

    bool operator==(const WifiReading&) const = default;
    // The connected network's identity; none when no name is given.
    std::optional<QByteArray> ssidId() const
    {
        if (!ssid)
            return std::nullopt;
        return ssidBytes.isEmpty() ? ssid->toUtf8() : ssidBytes;
    }
};

// One access point found by a scan; several may share an SSID.
struct WifiAccessPoint {
    QString ssid; // as shown, invalid UTF-8 as U+FFFD; empty for a hidden network
    int rssi = 0; // dBm
    bool isSecure = false;
    // The name's own bytes: the network's identity from scan to join. Empty: the UTF-8 of
    // `ssid`.
    QByteArray ssidBytes{};

    bool operator==(const WifiAccessPoint&) const = default;
    QByteArray ssidId() const { return ssidBytes.isEmpty() ? ssid.toUtf8() : ssidBytes; }
};

// How a scan, a power switch or a join ended.
struct WifiOutcome {
    enum class Kind {
        success,
        noInterface,    // no Wi-Fi device
        notInRange,     // the network was not found
        authentication, // the password was wrong or missing
        failed,         // anything else; `message` is the system's description
    };
    Kind kind = Kind::success;
    QString message;

    bool ok() const { return kind == Kind::success; }
    bool operator==(const WifiOutcome&) const = default;
};

// The computer's Wi-Fi device: its state, followed as it changes, and scans, power and joins.
// Every operation is asynchronous and calls its handler once, on the main thread. Main thread
// only.
class WifiInterface : public QObject {
    Q_OBJECT

public:
    using ScanHandler = std::function<void(const WifiOutcome&, const std::vector<WifiAccessPoint>&)>;
    using DoneHandler = std::function<void(const WifiOutcome&)>;

    using QObject::QObject;

    virtual WifiReading reading() const = 0;

    // Whether the system hides network names from programs without location permission.
    virtual bool namesNeedLocation() const { return false; }

    // Reads the device again; changed() follows when the reading differs.
    virtual void reread() = 0;

    // Looks for networks nearby (only `ssid` when given) and hands over what was found.
    virtual void scan(const std::optional<QString>& ssid, ScanHandler done) = 0;

    // Switches the radio; `done` comes once reading() shows the result.
    virtual void setPower(bool on, DoneHandler done) = 0;

    // Joins the network named by the bytes `ssid` (its identity). Without a password, a saved
    // profile is used, an open network is joined, and a secured network without a profile
    // fails as an authentication failure. The password goes to the system only.
    virtual void join(const QByteArray& ssid, bool isSecure, const QString& password, DoneHandler done) = 0;

    // Opens the desktop's Wi-Fi settings; nothing when there are none.
    virtual void openSettings() = 0;

signals:
    // reading() changed.
    void changed();
};

} // namespace pellorin
