/*
 * Keeps a published copy of the Wi-Fi state, the network list and the progress of scans and joins,
 * and emits changed() when they may differ. Requests go to the interface, and their callbacks
 * update the fields, re-read the state through refresh() where it may have moved, and then signal.
 * The interface's own change signal also leads to refresh(), which holds back small signal
 * changes. The list is filled by scan() alone, so it is empty until a first scan has ended.
 */
#include "features/status/WiFiMonitor.h"

#include "platform/LocationAccess.h"
#include "platform/NetworkManagerWifi.h"
#include "platform/SystemBus.h"
#include "store/DebugLog.h"

#include <QElapsedTimer>

#include <utility>

namespace pellorin {

WiFiMonitor::WiFiMonitor(std::unique_ptr<WifiInterface> wifi, Clock clock, QObject* parent)
    : QObject(parent), wifi_(std::move(wifi)), clock_(std::move(clock))
{
    // The default clock counts milliseconds from here. Copies of the function share one timer and
    // so one starting point.
    if (!clock_) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        clock_ = [started] { return started->elapsed(); };
    }
    state_ = WiFiState::from(wifi_->reading());
    connect(wifi_.get(), &WifiInterface::changed, this, &WiFiMonitor::refresh);
    fallback_.setInterval(fallbackInterval);
    connect(&fallback_, &QTimer::timeout, wifi_.get(), &WifiInterface::reread);
    fallback_.start();
}

WiFiMonitor::~WiFiMonitor() = default;

WiFiMonitor& WiFiMonitor::shared()
{
    static WiFiMonitor* instance = [] {
        auto* monitor = new WiFiMonitor(std::make_unique<NetworkManagerWifi>(systemBus()));
        // Where names need location permission, a change of it lists the networks again.
        if (monitor->namesNeedLocation())
            QObject::connect(&LocationAccess::shared(), &LocationAccess::standingChanged, monitor, [monitor] {
                monitor->refresh();
                monitor->scan(true);
            });
        return monitor;
    }();
    return *instance;
}

void WiFiMonitor::refresh()
{
    const WiFiState next = WiFiState::from(wifi_->reading());
    if (next == state_)
        return;
    const qint64 now = clock_();
    // A held-back reading is not stored, so a later refresh() still sees the difference. After an
    // update at 0 ms, -60 to -62 at 5,000 ms is dropped but passes from 15,000 ms on; -60 to -70
    // changes the band and passes at once.
    if (next.sameApartFromReadings(state_) && lastReadingsUpdate_ && now - *lastReadingsUpdate_ < readingsInterval)
        return;
    lastReadingsUpdate_ = now;
    // This has to be compared before state_ is overwritten.
    const bool otherCurrent = next.ssidId != state_.ssidId;
    state_ = next;
    // The list is put in order again only when another network is the current one: the list
    // the views hold stays the same list otherwise.
    if (otherCurrent)
        networks_ = WiFiNetwork::arrange(std::exchange(networks_, {}), state_.ssidId, &nameKeys_);
    emit changed();
}

void WiFiMonitor::scan(bool force)
{
    // Even a forced scan is refused while one is running; force skips only the waiting time.
    if (!state_.isPoweredOn || isScanning_)
        return;
    if (!force && lastScan_ && clock_() - *lastScan_ < scanInterval)
        return;
    // Set before the signal, so that a listener calling scan() from changed() does not start a
    // second one.
    isScanning_ = true;
    emit changed();
    wifi_->scan(std::nullopt, [this](const WifiOutcome& outcome, const std::vector<WifiAccessPoint>& points) {
        isScanning_ = false;
        lastScan_ = clock_();
        // A missing interface counts as a listing, so it replaces the old networks and reports no
        // problem. Other failures keep the previous list.
        if (outcome.ok() || outcome.kind == WifiOutcome::Kind::noInterface) {
            QList<WiFiNetwork> found;
            found.reserve(qsizetype(points.size()));
            for (const WifiAccessPoint& point : points)
                found.append(WiFiNetwork{point.ssid, point.rssi, point.isSecure, point.ssidId()});
            networks_ = WiFiNetwork::arrange(std::move(found), state_.ssidId, &nameKeys_);
            debugLog(QStringLiteral("wifi scan listed %1 networks of %2 access points")
                         .arg(networks_.size())
                         .arg(points.size()));
        } else {
            problem_ = problemText(outcome, tr("look for networks"));
        }
        emit changed();
    });
}

void WiFiMonitor::setPower(bool on)
{
    problem_.reset();
    emit changed();
    wifi_->setPower(on, [this, on](const WifiOutcome& outcome) {
        // Recorded before refresh(), whose changed() may already make listeners read the problem.
        if (!outcome.ok())
            problem_ = problemText(outcome, on ? tr("turn Wi\u2011Fi on") : tr("turn Wi\u2011Fi off"));
        refresh();
        // What follows goes by the state read after the switch, not by the request.
        if (!state_.isPoweredOn) {
            networks_.clear();
            askingPassword_.reset();
        }
        emit changed();
        if (state_.isPoweredOn)
            scan(true);
    });
}

void WiFiMonitor::join(const WiFiNetwork& network, const QString& password)
{
    if (joining_)
        return;
    problem_.reset();
    joining_ = network.id();
    emit changed();
    const bool typed = !password.isEmpty();
    // The network is captured by value: the caller's reference may point into networks_, which can
    // be rearranged before the answer comes.
    wifi_->join(network.id(), network.isSecure, password, [this, network, typed](const WifiOutcome& outcome) {
        joining_.reset();
        refresh();
        switch (outcome.kind) {
        case WifiOutcome::Kind::success:
            askingPassword_.reset();
            break;
        case WifiOutcome::Kind::authentication:
            // Only a refused or missing key asks for a password.
            askingPassword_ = network.id();
            // A first click without a password only opens the password line; the sentence appears
            // once a typed password was refused.
            if (typed)
                problem_ = tr("That password did not work for %1.").arg(network.ssid);
            break;
        // askingPassword_ is left alone here, so an open password line stays open after a failure
        // that was not about the key.
        default:
            problem_ = problemText(outcome, tr("join %1").arg(network.ssid));
            break;
        }
        emit changed();
    });
}

void WiFiMonitor::cancelPassword()
{
    if (!askingPassword_)
        return;
    askingPassword_.reset();
    emit changed();
}

void WiFiMonitor::openSettings()
{
    wifi_->openSettings();
}

QString WiFiMonitor::problemText(const WifiOutcome& outcome, const QString& action)
{
    switch (outcome.kind) {
    case WifiOutcome::Kind::noInterface:
        return tr("This computer has no Wi\u2011Fi hardware.");
    case WifiOutcome::Kind::notInRange:
        return tr("That network is out of range.");
    default:
        // Both values go in with one arg() call, so a network name containing "%2" is not taken
        // for a placeholder.
        return tr("Could not %1. The system said: %2").arg(action, outcome.message);
    }
}

} // namespace pellorin
