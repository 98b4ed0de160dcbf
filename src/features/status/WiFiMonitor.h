#pragma once

#include "features/status/WiFiState.h"
#include "platform/WifiInterface.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace pellorin {

// The Wi-Fi behind the status card and flyout: the interface's state, the networks nearby, a
// scan, the power switch and joining, with one sentence for the last failure. Follows the
// interface's change signal with a 30 s fallback re-read. Main thread only; made on first use.
class WiFiMonitor final : public QObject {
    Q_OBJECT

public:
    // Milliseconds on a monotonic clock.
    using Clock = std::function<qint64()>;

    static constexpr qint64 readingsInterval = 15'000; // least time between readings-only changes
    static constexpr qint64 scanInterval = 10'000;     // least time between unforced scans
    static constexpr int fallbackInterval = 30'000;

    // Follows `wifi`, which the monitor keeps; `clock` defaults to a monotonic one.
    explicit WiFiMonitor(std::unique_ptr<WifiInterface> wifi, Clock clock = {}, QObject* parent = nullptr);
    ~WiFiMonitor() override;

    // The program's monitor over NetworkManager, made on first use and kept.
    static WiFiMonitor& shared();

    const WiFiState& state() const { return state_; }
    const QList<WiFiNetwork>& networks() const { return networks_; }
    bool isScanning() const { return isScanning_; }
    // The identity (WiFiNetwork::id) of the network being joined, and of the one whose
    // password line is open.
    const std::optional<QByteArray>& joining() const { return joining_; }
    const std::optional<QByteArray>& askingPassword() const { return askingPassword_; }
    const std::optional<QString>& problem() const { return problem_; }
    // Whether network names need location permission (never with NetworkManager).
    bool namesNeedLocation() const { return wifi_->namesNeedLocation(); }

    // Re-reads the state; readings-only changes within a band at most every 15 s.
    void refresh();
    // Lists the networks nearby; unforced at most 10 s after the last scan ended.
    void scan(bool force);
    void setPower(bool on);
    // Joins `network`; an empty password is none. One join at a time.
    void join(const WiFiNetwork& network, const QString& password = {});
    // The password line was cancelled.
    void cancelPassword();
    void openSettings();

    // "Could not <action>. The system said: <message>", or the outcome's own sentence.
    static QString problemText(const WifiOutcome& outcome, const QString& action);

signals:
    // Any published value may have changed.
    void changed();

private:
    std::unique_ptr<WifiInterface> wifi_;
    Clock clock_;
    QTimer fallback_;
    WiFiState state_;
    QList<WiFiNetwork> networks_;
    WiFiNameKeys nameKeys_;
    bool isScanning_ = false;
    std::optional<QByteArray> joining_;
    std::optional<QByteArray> askingPassword_;
    std::optional<QString> problem_;
    std::optional<qint64> lastScan_;
    std::optional<qint64> lastReadingsUpdate_;
};

} // namespace pellorin
