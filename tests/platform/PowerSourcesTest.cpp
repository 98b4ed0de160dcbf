#include "platform/LinuxPowerSources.h"
#include "platform/SysfsPowerSupply.h"
#include "platform/UPowerMock.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using pellorin::test::UPowerMock;

using pellorin::test::writeFile;

namespace {

// A power-supply tree with a mains adapter and a battery.
void writeSysfs(const QString& root, const QByteArray& status, const QByteArray& mainsOnline)
{
    writeFile(root + "/AC/type", "Mains\n");
    writeFile(root + "/AC/online", mainsOnline + "\n");
    writeFile(root + "/BAT0/type", "Battery\n");
    writeFile(root + "/BAT0/present", "1\n");
    writeFile(root + "/BAT0/status", status + "\n");
    writeFile(root + "/BAT0/energy_now", "27500000\n");
    writeFile(root + "/BAT0/energy_full", "50000000\n");
    writeFile(root + "/BAT0/energy_full_design", "55000000\n");
    writeFile(root + "/BAT0/cycle_count", "123\n");
    // A mouse's battery never counts.
    writeFile(root + "/hidpp_battery_0/type", "Battery\n");
    writeFile(root + "/hidpp_battery_0/scope", "Device\n");
    writeFile(root + "/hidpp_battery_0/capacity", "5\n");
}

} // namespace

TEST(SysfsPowerSupply, ReadsTheSystemBatteryAndTheMains)
{
    QTemporaryDir root;
    writeSysfs(root.path(), "Discharging", "0");
    const std::optional<PowerSupplyReading> reading = readSysfsBattery(root.path());
    ASSERT_TRUE(reading);
    EXPECT_DOUBLE_EQ(reading->percentage, 55);
    EXPECT_EQ(reading->state, PowerSupplyReading::discharging);
    EXPECT_TRUE(reading->onBattery);
    EXPECT_DOUBLE_EQ(reading->energyFull, 50'000'000);
    EXPECT_DOUBLE_EQ(reading->energyFullDesign, 55'000'000);
    EXPECT_EQ(reading->chargeCycles, 123);

    writeSysfs(root.path(), "Charging", "1");
    writeFile(root.path() + "/BAT0/capacity", "56\n");
    const std::optional<PowerSupplyReading> charging = readSysfsBattery(root.path());
    ASSERT_TRUE(charging);
    EXPECT_DOUBLE_EQ(charging->percentage, 56);
    EXPECT_EQ(charging->state, PowerSupplyReading::charging);
    EXPECT_FALSE(charging->onBattery);
}

TEST(SysfsPowerSupply, NoBatteryGivesNone)
{
    QTemporaryDir root;
    writeFile(root.path() + "/AC/type", "Mains\n");
    EXPECT_EQ(readSysfsBattery(root.path()), std::nullopt);
    EXPECT_EQ(readSysfsBattery(root.path() + "/missing"), std::nullopt);
}

TEST(LinuxPowerSources, PicksTheFirstBatteryThatPowersTheComputer)
{
    const auto device = [](uint type, bool supply, double percentage) {
        return QVariantMap{{"Type", type}, {"PowerSupply", supply}, {"Percentage", percentage}};
    };
    QString path;
    const auto reading = LinuxPowerSources::pickBattery(
        {device(1, true, 0), device(2, false, 20), device(2, true, 64.5)}, {"/ac", "/mouse", "/bat"}, true, &path);
    ASSERT_TRUE(reading);
    EXPECT_EQ(path, QStringLiteral("/bat"));
    EXPECT_DOUBLE_EQ(reading->percentage, 64.5);
    EXPECT_TRUE(reading->onBattery);
    EXPECT_EQ(reading->chargeCycles, -1);
    EXPECT_EQ(LinuxPowerSources::pickBattery({device(3, true, 10)}, {"/mouse"}, false), std::nullopt);
}

TEST(LinuxPowerSources, FollowsABatteryOnUPower)
{
    UPowerMock mock(QStringLiteral("power-follow"));
    if (!mock.isRunning() || !mock.serviceRunning())
        GTEST_SKIP() << "no dbus-daemon or python-dbusmock";
    mock.setDaemonProperty(QStringLiteral("OnBattery"), true);

    LinuxPowerSources sources(mock.connection(), QStringLiteral("/nonexistent"));
    QTRY_VERIFY_WITH_TIMEOUT(sources.hasRead(), 10000);
    EXPECT_EQ(sources.battery(), std::nullopt);

    // Appears.
    const QString path = mock.addDischargingBattery(55, 3900);
    QTRY_VERIFY_WITH_TIMEOUT(sources.battery().has_value(), 10000);
    EXPECT_EQ(sources.devicePath(), path);
    EXPECT_DOUBLE_EQ(sources.battery()->percentage, 55);
    EXPECT_EQ(sources.battery()->state, PowerSupplyReading::discharging);
    EXPECT_EQ(sources.battery()->timeToEmpty, 3900);
    EXPECT_TRUE(sources.battery()->onBattery);

    // Changes: three properties in one burst give one change.
    QSignalSpy changes(&sources, &PowerSources::changed);
    mock.setDeviceProperties(path, {{"State", QVariant::fromValue(uint(1))},
                                    {"Percentage", 56.0},
                                    {"TimeToEmpty", QVariant::fromValue(qlonglong(0))}});
    QTRY_COMPARE_WITH_TIMEOUT(sources.battery()->state, PowerSupplyReading::charging, 10000);
    EXPECT_DOUBLE_EQ(sources.battery()->percentage, 56);
    EXPECT_EQ(sources.battery()->timeToEmpty, 0);
    EXPECT_EQ(changes.count(), 1);

    // The history, newest first as the service gives it.
    mock.addHistory(path, QStringLiteral("[(1772373900, 56.0, 1), (1772373600, 55.0, 2)]"));
    std::vector<ChargeHistoryPoint> history;
    bool answered = false;
    sources.readHistory(172800, [&](std::vector<ChargeHistoryPoint> points) {
        history = std::move(points);
        answered = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
    EXPECT_EQ(history, (std::vector<ChargeHistoryPoint>{{1772373900, 56, 1}, {1772373600, 55, 2}}));

    // Goes.
    mock.removeDevice(path);
    QTRY_VERIFY_WITH_TIMEOUT(!sources.battery().has_value(), 10000);
}

TEST(LinuxPowerSources, HistoryErrorGivesAnEmptyList)
{
    UPowerMock mock(QStringLiteral("power-history-error"));
    if (!mock.isRunning() || !mock.serviceRunning())
        GTEST_SKIP() << "no dbus-daemon or python-dbusmock";
    const QString path = mock.addDischargingBattery(40, 600);
    mock.addHistory(path, QStringLiteral("[(1772373600, 55.0, 2)]"));
    LinuxPowerSources sources(mock.connection(), QStringLiteral("/nonexistent"));
    // Asked before the first reading: answered once the battery is known.
    bool early = false;
    sources.readHistory(172800, [&](std::vector<ChargeHistoryPoint> points) {
        EXPECT_EQ(points.size(), 1u);
        early = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(early, 10000);
    // The same battery again, now without a history.
    mock.removeDevice(path);
    QTRY_VERIFY_WITH_TIMEOUT(!sources.battery(), 10000);
    mock.addDischargingBattery(40, 600);
    QTRY_VERIFY_WITH_TIMEOUT(sources.battery().has_value(), 10000);
    bool answered = false;
    std::vector<ChargeHistoryPoint> history{{1, 1, 1}};
    sources.readHistory(172800, [&](std::vector<ChargeHistoryPoint> points) {
        history = std::move(points);
        answered = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
    EXPECT_TRUE(history.empty());
}

TEST(LinuxPowerSources, WithoutUPowerReadsSysfsAndWithNeitherHasNoBattery)
{
    UPowerMock bare(QStringLiteral("power-bare"), false);
    if (!bare.isRunning())
        GTEST_SKIP() << "no dbus-daemon";
    QTemporaryDir root;
    writeSysfs(root.path(), "Discharging", "0");
    LinuxPowerSources sysfs(bare.connection(), root.path());
    QTRY_VERIFY_WITH_TIMEOUT(sysfs.hasRead(), 10000);
    ASSERT_TRUE(sysfs.battery());
    EXPECT_DOUBLE_EQ(sysfs.battery()->percentage, 55);
    EXPECT_TRUE(sysfs.devicePath().isEmpty());

    bool answered = false;
    sysfs.readHistory(172800, [&](std::vector<ChargeHistoryPoint> points) {
        EXPECT_TRUE(points.empty());
        answered = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);

    LinuxPowerSources nothing(bare.connection(), root.path() + QStringLiteral("/none"));
    QTRY_VERIFY_WITH_TIMEOUT(nothing.hasRead(), 10000);
    EXPECT_EQ(nothing.battery(), std::nullopt);
}
