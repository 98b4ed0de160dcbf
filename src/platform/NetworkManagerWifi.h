#pragma once

#include "platform/WifiInterface.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QHash>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class QDBusMessage;

namespace pellorin {

class NetworkManagerSecretAgent;

// Wi-Fi through NetworkManager on the system bus: the device of type 2 (one with an active
// connection first), the manager's WirelessEnabled and WirelessHardwareEnabled, the active
// access point's Ssid and Strength and the device's Bitrate. Followed through the service's
// PropertiesChanged, StateChanged and AccessPointAdded/Removed signals and its name coming
// and going; a burst of signals is read once. Access points are read once each and then kept
// up to date from their own signals, so a listing of thousands reads only those new since the
// last. Every call is asynchronous. Without NetworkManager there is no Wi-Fi.
class NetworkManagerWifi final : public WifiInterface {
    Q_OBJECT

public:
    // How long a scan waits for the device's LastScan to move, and the longest a join runs.
    static constexpr int scanWaitMs = 15'000;
    static constexpr int joinLimitMs = 40'000;

    explicit NetworkManagerWifi(QDBusConnection bus, QObject* parent = nullptr);
    ~NetworkManagerWifi() override;

    WifiReading reading() const override { return reading_; }
    void reread() override;
    void scan(const std::optional<QString>& ssid, ScanHandler done) override;
    void setPower(bool on, DoneHandler done) override;
    // The settings follow the security the network's access point offers: WPA3 (SAE) or WPA
    // pre-shared keys get the password as such, WEP as its key; an 802.1X network is joined
    // only through a saved profile, never with a pre-shared key.
    void join(const QByteArray& ssid, bool isSecure, const QString& password, DoneHandler done) override;
    void openSettings() override;

    // Shortens the join limit (tests).
    void setJoinLimit(int ms) { joinLimit_ = ms; }

    NetworkManagerSecretAgent& secretAgent() const { return *agent_; }

    // True once the first reading came back.
    bool hasRead() const { return hasRead_; }
    // The Wi-Fi device's object path; empty without one.
    const QString& devicePath() const { return device_; }

    // NetworkManager's signal strength in per cent (clamped to 0 to 100) as dBm (its own mapping
    // reversed); none when it is not a number.
    static std::optional<int> dbmFromStrength(double strength);
    // An SSID's bytes as text, every invalid byte shown as U+FFFD and every control character
    // as a visible placeholder (visibleLine), none dropped.
    static QString ssidText(const QByteArray& bytes);
    // Whether an access point with these flags asks for a key.
    static bool isSecure(uint flags, uint wpaFlags, uint rsnFlags);
    // What an access point with these flags asks for, as far as a join goes.
    enum class Security { open, wep, psk, sae, enterprise };
    static Security securityOf(uint flags, uint wpaFlags, uint rsnFlags);
    // The outcome of a join whose device failed with `reason`.
    static WifiOutcome::Kind failureKind(uint reason);
    // The 802-11-wireless-security settings that give `password` to a network asking `security`.
    static QVariantMap securitySettings(Security security, const QString& password);

private slots:
    void busSignal(const QDBusMessage& message);

private:
    struct Round;
    struct Waiter;
    struct Join;
    // An access point as last read or signalled.
    struct CachedAccessPoint {
        WifiAccessPoint point;
        Security security = Security::open;
        uint flags = 0;
        uint wpaFlags = 0;
        uint rsnFlags = 0;
    };

    void scheduleRefresh();
    void refresh();
    void finishRound(const std::shared_ptr<Round>& round);
    void waitFor(std::function<bool()> condition, int timeoutMs, std::function<void(bool)> then);
    void checkWaiters();
    void listAccessPoints(ScanHandler done);
    void updateAccessPoint(CachedAccessPoint& entry, const QVariantMap& values);
    void activate(const QString& connection);
    void addAndActivate(const QByteArray& ssid, const QString& password);
    void activationReplied(const QDBusMessage& reply);
    void endJoin(const WifiOutcome& outcome);

    QDBusConnection bus_;
    NetworkManagerSecretAgent* agent_;
    QTimer coalesce_;
    WifiReading reading_;
    bool hasRead_ = false;
    QString device_;
    uint deviceState_ = 0;
    qint64 lastScan_ = 0;
    // A round of reading is running, and another is to follow it.
    bool roundRunning_ = false;
    bool roundWanted_ = false;
    std::vector<DoneHandler> waitingRound_;
    std::vector<std::shared_ptr<Waiter>> waiters_;
    std::unique_ptr<Join> join_;
    int joinLimit_ = joinLimitMs;
    // By SSID bytes, from the last listing: the strongest access point and what it asks for.
    QHash<QByteArray, QString> accessPoints_;
    QHash<QByteArray, Security> security_;
    // By object path: every access point read so far and still listed.
    QHash<QString, CachedAccessPoint> accessPointCache_;
    QString activeAccessPoint_;
};

} // namespace pellorin
