/*
 * Drives a WiFiMonitor through a fake interface and a clock moved by hand, so throttling,
 * scanning, power and joining run without hardware or waiting. A test either changes the fake with
 * set, finishScan or finishJoin, or calls the monitor, and then reads what the monitor publishes.
 * Scans and joins stay open until the fake finishes them, which lets the tests probe the
 * one-at-a-time rules in between. Time stands still except where a test adds to now.
 */
#include "features/status/WiFiMonitor.h"
#include "support/FakeWifiInterface.h"

#include <gtest/gtest.h>

using namespace pellorin;
using Kind = WifiOutcome::Kind;

struct WiFiMonitorTest : ::testing::Test {
    qint64 now = 100'000;
    // The monitor's unique_ptr owns this object; the raw pointer is kept to drive it and is good
    // only while the monitor lives. Both now and wifi must stay declared above monitor, since
    // members are initialised in that order and monitor uses them.
    test::FakeWifiInterface* wifi = new test::FakeWifiInterface;
    WiFiMonitor monitor{std::unique_ptr<WifiInterface>(wifi), [this] { return now; }};
};

TEST_F(WiFiMonitorTest, ReadingsWithinABandArePublishedAtMostEvery15Seconds)
{
    wifi->set(-50); // Excellent: a new band, published at once
    ASSERT_EQ(monitor.state().rssi, -50);
    // The steps share one monitor and their advances add up: the last -62 comes 5 s + 15 s = 20 s
    // after -60 was published.
    const struct {
        qint64 advance;
        std::optional<int> rssi;
        double rate;
        int shown;
    } steps[] = {
        {1000, -52, 866.7, -50},  // same band, too soon
        {1000, -50, 400, -50},    // a rate change alone is a reading too
        {1000, -60, 866.7, -60},  // Good: a new band at once
        {5000, -62, 866.7, -60},  // too soon
        {15000, -62, 866.7, -62}, // 15 s later
    };
    for (const auto& step : steps) {
        now += step.advance;
        wifi->set(step.rssi, step.rate);
        EXPECT_EQ(monitor.state().rssi, step.shown) << step.rssi.value_or(0);
    }
}

TEST_F(WiFiMonitorTest, ScansAreThrottledAndArranged)
{
    monitor.scan(false);
    ASSERT_EQ(wifi->scans, 1);
    EXPECT_TRUE(monitor.isScanning());
    monitor.scan(true); // one at a time
    EXPECT_EQ(wifi->scans, 1);
    wifi->finishScan({{"Cafe", -40, false}, {"Home", -80, true}, {"", -30, false}});
    EXPECT_FALSE(monitor.isScanning());
    // The nameless network is left out, so three found become two. Home leads at -80 although Cafe
    // is far stronger at -40.
    ASSERT_EQ(monitor.networks().size(), 2);
    EXPECT_EQ(monitor.networks()[0].ssid, QStringLiteral("Home")); // the current network first

    // After 5 s a plain scan is still refused, but passing true gets past the throttle.
    now += 5000;
    monitor.scan(false);
    EXPECT_EQ(wifi->scans, 1);
    monitor.scan(true);
    EXPECT_EQ(wifi->scans, 2);
    wifi->finishScan({}, {Kind::failed, "busy"});
    EXPECT_EQ(monitor.networks().size(), 2); // kept
    EXPECT_EQ(monitor.problem(), QStringLiteral("Could not look for networks. The system said: busy"));

    // By now 11 s have gone since the forced scan and 16 s since the first, enough for a plain
    // scan.
    now += 11000;
    monitor.scan(false);
    EXPECT_EQ(wifi->scans, 3);
    wifi->finishScan({});
}

TEST_F(WiFiMonitorTest, SwitchingOffEmptiesTheListAndSwitchingOnScans)
{
    monitor.scan(true);
    wifi->finishScan({{"Cafe", -40, false}});
    // Refused without a password, this join leaves a password question open, which switching off
    // must then clear.
    monitor.join({"Home", -60, true});
    wifi->finishJoin({Kind::authentication, {}});
    ASSERT_EQ(monitor.askingPassword(), QByteArray("Home"));

    monitor.setPower(false);
    EXPECT_FALSE(monitor.state().isPoweredOn);
    EXPECT_TRUE(monitor.networks().isEmpty());
    EXPECT_EQ(monitor.askingPassword(), std::nullopt);
    monitor.scan(true); // nothing while off
    EXPECT_EQ(wifi->scans, 1);

    monitor.setPower(true);
    EXPECT_TRUE(monitor.state().isPoweredOn);
    // The second scan comes from setPower itself; the one asked for while off was dropped, not put
    // by.
    EXPECT_EQ(wifi->scans, 2);
    EXPECT_TRUE(monitor.isScanning());
}

TEST_F(WiFiMonitorTest, NetworksAreKeptAndJoinedByTheirNamesBytes)
{
    monitor.scan(true);
    // Two names that only show alike, the weaker first.
    wifi->finishScan({{"Caf\uFFFD", -70, true, "Caf\xe8"}, {"Caf\uFFFD", -50, true, "Caf\xe9"}});
    ASSERT_EQ(monitor.networks().size(), 2);
    // The stronger network is listed first, so index 1 is the one at -70, whose last byte is e8.
    // The shown name could not tell the two apart.
    monitor.join(monitor.networks()[1]);
    EXPECT_EQ(wifi->joinedSsid, QByteArray("Caf\xe8"));
    EXPECT_EQ(monitor.joining(), QByteArray("Caf\xe8"));
    wifi->finishJoin({Kind::authentication, {}});
    EXPECT_EQ(monitor.askingPassword(), QByteArray("Caf\xe8"));
}

TEST_F(WiFiMonitorTest, JoinOutcomes)
{
    // A refused authentication asks for a password, and adds a problem only if one had been given.
    // The other failures report a problem and ask nothing.
    const struct {
        bool secure;
        const char* password;
        WifiOutcome outcome;
        std::optional<QByteArray> asking;
        std::optional<QString> problem;
    } cases[] = {
        {true, "", {}, std::nullopt, std::nullopt},
        {true, "", {Kind::authentication, {}}, QByteArray("Net"), std::nullopt},
        {true, "pw", {Kind::authentication, {}}, QByteArray("Net"), QString("That password did not work for Net.")},
        {true, "pw", {Kind::notInRange, {}}, std::nullopt, QString("That network is out of range.")},
        {true, "pw", {Kind::failed, "refused"}, std::nullopt, QString("Could not join Net. The system said: refused")},
        {false, "", {Kind::notInRange, {}}, std::nullopt, QString("That network is out of range.")},
        {false, "", {Kind::noInterface, {}}, std::nullopt, QString("This computer has no Wi\u2011Fi hardware.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        // Clears a question left open by the case before, so that asking shows this case alone.
        monitor.cancelPassword();
        monitor.join({"Net", -60, c.secure}, QString::fromUtf8(c.password));
        EXPECT_EQ(monitor.joining(), QByteArray("Net"));
        EXPECT_EQ(wifi->joinedSsid, QByteArray("Net"));
        EXPECT_EQ(wifi->joinedPassword, QString::fromUtf8(c.password));
        // Read while the join to Net is still open: the join to Other must leave the count as it
        // is.
        const int joins = wifi->joins;
        monitor.join({"Other", -50, false}); // one at a time
        EXPECT_EQ(wifi->joins, joins);
        wifi->finishJoin(c.outcome);
        EXPECT_EQ(monitor.joining(), std::nullopt);
        EXPECT_EQ(monitor.askingPassword(), c.asking);
        EXPECT_EQ(monitor.problem(), c.problem);
    }
}
