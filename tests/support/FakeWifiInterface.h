/*
 * Lets a test decide when and how each Wi-Fi request ends. scan() and join() only keep their
 * handler until finishScan() or finishJoin() calls it with the test's outcome, while setPower()
 * answers before it returns. Readings come from value, which set() alters before it emits
 * changed().
 */
#pragma once

#include "platform/WifiInterface.h"

namespace pellorin::test {

// A Wi-Fi interface whose answers the test gives by hand.
class FakeWifiInterface final : public WifiInterface {
public:
    WifiReading value{true, true, true, QString("Home"), -60, 866.7};
    int scans = 0;
    ScanHandler pendingScan;
    DoneHandler pendingJoin;
    QByteArray joinedSsid;
    QString joinedPassword;
    int joins = 0;
    bool hidesNames = false;

    WifiReading reading() const override { return value; }
    bool namesNeedLocation() const override { return hidesNames; }
    void reread() override { emit changed(); }
    void scan(const std::optional<QString>&, ScanHandler done) override
    {
        ++scans;
        pendingScan = std::move(done);
    }
    void setPower(bool on, DoneHandler done) override
    {
        value.poweredOn = on;
        // Dropped in both directions, so switching the power on does not bring a connection back.
        value.connected = false;
        done({});
    }
    void join(const QByteArray& ssid, bool, const QString& password, DoneHandler done) override
    {
        ++joins;
        joinedSsid = ssid;
        joinedPassword = password;
        pendingJoin = std::move(done);
    }
    void openSettings() override {}

    void set(std::optional<int> rssi, std::optional<double> rate = 866.7)
    {
        value.rssi = rssi;
        value.transmitRate = rate;
        emit changed();
    }
    void finishScan(const std::vector<WifiAccessPoint>& points, WifiOutcome outcome = {})
    {
        // Moved out and emptied before the call, so a handler that starts another scan at once
        // does not have its new pendingScan wiped.
        auto done = std::move(pendingScan);
        pendingScan = {};
        done(outcome, points);
    }
    void finishJoin(WifiOutcome outcome)
    {
        auto done = std::move(pendingJoin);
        pendingJoin = {};
        done(outcome);
    }
};

} // namespace pellorin::test
