/*
 * Exercises battery readings from two origins: files laid out like the kernel's power-supply tree,
 * and a mocked UPower service on a D-Bus daemon started for the test. The file reader answers at
 * once, while LinuxPowerSources reads asynchronously, so those tests change the mock and then wait
 * for the reading to follow. Both routes must bound or discard impossible figures by the same
 * limits. When UPower is absent the source falls back to the files, and history requests are
 * answered even when there is nothing to give.
 */
#include "platform/LinuxPowerSources.h"
#include "platform/SysfsPowerSupply.h"
#include "platform/UPowerMock.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace pellorin;
using pellorin::test::UPowerMock;

using pellorin::test::writeFile;

namespace {

// A power-supply tree with a mains adapter and a battery.
void writeSysfs(const QString& root, const QByteArray& status, const QByteArray& mainsOnline)
{
    // Tests call this again on the same tree or overwrite single files afterwards, so later writes
    // must replace earlier ones.
    writeFile(root + "/AC/type", "Mains\n");
    writeFile(root + "/AC/online", mainsOnline + "\n");
    writeFile(root + "/BAT0/type", "Battery\n");
    writeFile(root + "/BAT0/present", "1\n");
    writeFile(root + "/BAT0/status", status + "\n");
    // No capacity file is written, so the charge has to come from the energies: 27500000 /
    // 50000000 = 55 percent.
    writeFile(root + "/BAT0/energy_now", "27500000\n");
    writeFile(root + "/BAT0/energy_full", "50000000\n");
    writeFile(root + "/BAT0/energy_full_design", "55000000\n");
    writeFile(root + "/BAT0/cycle_count", "123\n");
    // A mouse's battery never counts.
    writeFile(root + "/hidpp_battery_0/type", "Battery\n");
    // The Device scope marks a battery that powers a peripheral; without that check its 5 percent
    // could be taken for the computer's charge.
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
    // Energies keep the unit of the files, without scaling.
    EXPECT_DOUBLE_EQ(reading->energyFull, 50'000'000);
    EXPECT_DOUBLE_EQ(reading->energyFullDesign, 55'000'000);
    EXPECT_EQ(reading->chargeCycles, 123);

    writeSysfs(root.path(), "Charging", "1");
    // The energies still say 55 percent, so reading 56 shows that a capacity file takes precedence
    // over the computed ratio.
    writeFile(root.path() + "/BAT0/capacity", "56\n");
    const std::optional<PowerSupplyReading> charging = readSysfsBattery(root.path());
    ASSERT_TRUE(charging);
    EXPECT_DOUBLE_EQ(charging->percentage, 56);
    EXPECT_EQ(charging->state, PowerSupplyReading::charging);
    EXPECT_FALSE(charging->onBattery);
}

// The kernel's files are checked as the service's figures are.
TEST(SysfsPowerSupply, ImpossibleFiguresAreCheckedWhereTheyComeIn)
{
    // Finite charges are held to 0..100, so 1e308 gives 100, while nan and inf leave no battery at
    // all. The time 72001 is one second past 20 hours and reads as unknown. Expected values name
    // only what differs; the loop fills in the rest.
    const struct {
        const char* file;
        QByteArray text;
        std::optional<PowerSupplyReading> expected; // none: no battery
    } cases[] = {
        {"capacity", "-50", PowerSupplyReading{.percentage = 0}},
        {"capacity", "1e308", PowerSupplyReading{.percentage = 100}},
        {"capacity", "nan", std::nullopt},
        {"capacity", "inf", std::nullopt},
        {"time_to_empty_now", "1e300", PowerSupplyReading{.percentage = 55}},
        {"time_to_empty_now", "-60", PowerSupplyReading{.percentage = 55}},
        {"time_to_full_now", "72001", PowerSupplyReading{.percentage = 55}},
        {"cycle_count", "1e20", PowerSupplyReading{.percentage = 55}},
        {"energy_full_design", "-1", PowerSupplyReading{.percentage = 55}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.text.toStdString());
        QTemporaryDir root;
        writeSysfs(root.path(), "Discharging", "0");
        // Design energy 0 and cycle count -1 must read as the struct's defaults, because the
        // expected value leaves those fields untouched.
        writeFile(root.path() + "/BAT0/energy_full_design", "0\n");
        writeFile(root.path() + "/BAT0/cycle_count", "-1\n");
        writeFile(root.path() + "/BAT0/capacity", "55\n");
        // Written last, so that it replaces the baseline file of the same name.
        writeFile(root.path() + "/BAT0/" + c.file, c.text + "\n");
        std::optional<PowerSupplyReading> expected = c.expected;
        if (expected) {
            expected->state = PowerSupplyReading::discharging;
            expected->onBattery = true;
            expected->energyFull = 50'000'000;
        }
        EXPECT_EQ(readSysfsBattery(root.path()), expected);
    }
}

TEST(SysfsPowerSupply, NoBatteryGivesNone)
{
    QTemporaryDir root;
    writeFile(root.path() + "/AC/type", "Mains\n");
    // A mains adapter alone is no battery, and a directory that does not exist gives the same
    // answer instead of an error.
    EXPECT_EQ(readSysfsBattery(root.path()), std::nullopt);
    EXPECT_EQ(readSysfsBattery(root.path() + "/missing"), std::nullopt);
}

TEST(LinuxPowerSources, PicksTheFirstBatteryThatPowersTheComputer)
{
    // Builds a property map with the names UPower uses for a device.
    const auto device = [](uint type, bool supply, double percentage) {
        return QVariantMap{{"Type", type}, {"PowerSupply", supply}, {"Percentage", percentage}};
    };
    QString path;
    // Maps and paths are matched by index. The first entry has the wrong type, the second is a
    // battery that does not supply the computer, so the third is chosen and its path "/bat" is
    // written through the pointer.
    const auto reading = LinuxPowerSources::pickBattery(
        {device(1, true, 0), device(2, false, 20), device(2, true, 64.5)}, {"/ac", "/mouse", "/bat"}, true, &path);
    ASSERT_TRUE(reading);
    EXPECT_EQ(path, QStringLiteral("/bat"));
    EXPECT_DOUBLE_EQ(reading->percentage, 64.5);
    EXPECT_TRUE(reading->onBattery);
    // The map has no ChargeCycles, which reads as -1, meaning unknown.
    EXPECT_EQ(reading->chargeCycles, -1);
    // Supplying the computer is not enough: a type other than 2 is passed over.
    EXPECT_EQ(LinuxPowerSources::pickBattery({device(3, true, 10)}, {"/mouse"}, false), std::nullopt);
}

TEST(LinuxPowerSources, FollowsABatteryOnUPower)
{
    UPowerMock mock(QStringLiteral("power-follow"));
    if (!mock.isRunning() || !mock.serviceRunning())
        GTEST_SKIP() << "no dbus-daemon or python-dbusmock";
    // Set before the source exists, so its first reading already finds it.
    ASSERT_TRUE(mock.setDaemonProperty(QStringLiteral("OnBattery"), true));

    // The missing directory keeps the battery of the machine running the test out of the result;
    // only the mock can supply one.
    LinuxPowerSources sources(mock.connection(), QStringLiteral("/nonexistent"));
    // hasRead() separates "nothing read yet" from "read, and no battery"; without this wait the
    // next check would pass before any answer came.
    QTRY_VERIFY_WITH_TIMEOUT(sources.hasRead(), 10000);
    EXPECT_EQ(sources.battery(), std::nullopt);

    // Appears.
    const QString path = mock.addDischargingBattery(55, 3900);
    // The QTRY macros run the event loop while they wait, which is what lets the D-Bus signals and
    // replies be handled.
    QTRY_VERIFY_WITH_TIMEOUT(sources.battery().has_value(), 10000);
    EXPECT_EQ(sources.devicePath(), path);
    EXPECT_DOUBLE_EQ(sources.battery()->percentage, 55);
    EXPECT_EQ(sources.battery()->state, PowerSupplyReading::discharging);
    EXPECT_EQ(sources.battery()->timeToEmpty, 3900);
    EXPECT_TRUE(sources.battery()->onBattery);

    // Changes: three properties in one burst give one change.
    QSignalSpy changes(&sources, &PowerSources::changed);
    // The variants carry the exact D-Bus types, unsigned for State and 64-bit for the time, as
    // UPower declares them.
    ASSERT_TRUE(mock.setDeviceProperties(path,
                                         {{"State", QVariant::fromValue(uint(1))},
                                          {"Percentage", 56.0},
                                          {"TimeToEmpty", QVariant::fromValue(qlonglong(0))}}));
    QTRY_COMPARE_WITH_TIMEOUT(sources.battery()->state, PowerSupplyReading::charging, 10000);
    EXPECT_DOUBLE_EQ(sources.battery()->percentage, 56);
    EXPECT_EQ(sources.battery()->timeToEmpty, 0);
    EXPECT_EQ(changes.count(), 1);

    // The history, newest first as the service gives it.
    ASSERT_TRUE(mock.addHistory(path, QStringLiteral("[(1772373900, 56.0, 1), (1772373600, 55.0, 2)]")));
    std::vector<ChargeHistoryPoint> history;
    bool answered = false;
    // The callback writes to locals by reference, so the test has to wait for the answer before
    // they go out of scope. 172800 seconds are two days.
    sources.readHistory(172800, [&](std::vector<ChargeHistoryPoint> points) {
        history = std::move(points);
        answered = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
    // Each tuple becomes time, charge and state, in the order the service sent them.
    EXPECT_EQ(history, (std::vector<ChargeHistoryPoint>{{1772373900, 56, 1}, {1772373600, 55, 2}}));

    // Goes.
    ASSERT_TRUE(mock.removeDevice(path));
    QTRY_VERIFY_WITH_TIMEOUT(!sources.battery().has_value(), 10000);
}

// Figures no battery can report are held at their range's end or read as unknown; a charge
// that is not a number leaves no battery to show.
TEST(LinuxPowerSources, ImpossibleFiguresAreCheckedWhereTheyComeIn)
{
    UPowerMock mock(QStringLiteral("power-impossible"));
    if (!mock.isRunning() || !mock.serviceRunning())
        GTEST_SKIP() << "no dbus-daemon or python-dbusmock";
    LinuxPowerSources sources(mock.connection(), QStringLiteral("/nonexistent"));
    const QString path = mock.addDischargingBattery(55, 3900);
    QTRY_VERIFY_WITH_TIMEOUT(sources.battery().has_value(), 20000);

    const double inf = std::numeric_limits<double>::infinity();
    // UPower times are 64-bit integers; the 9e18 used below still fits, as the largest is about
    // 9.22e18.
    const auto seconds = [](double value) { return QVariant::fromValue(qlonglong(value)); };
    const auto cycles = [](int value) { return QVariant::fromValue(value); };
    // The service's battery has these too; the mock's template leaves them out.
    ASSERT_TRUE(mock.addDeviceProperties(
        path, {{"TimeToFull", seconds(0)}, {"EnergyFullDesign", 0.0}, {"ChargeCycles", cycles(-1)}}));
    // Limits are inclusive: 240 hours to empty and 20 hours to full are kept, one second more
    // reads as unknown. A full energy of 150 against a design of 50 makes both unknown, since
    // neither can be believed. An infinite or undefined charge removes the battery, but a finite
    // one, however large, is clamped.
    const struct {
        const char* name;
        QVariantMap set;
        std::optional<PowerSupplyReading> expected; // none: no battery
    } cases[] = {
        {"below empty", {{"Percentage", -50.0}}, PowerSupplyReading{.percentage = 0}},
        {"past full", {{"Percentage", 1e308}}, PowerSupplyReading{.percentage = 100}},
        {"a little past full", {{"Percentage", 100.4}}, PowerSupplyReading{.percentage = 100}},
        {"minus infinity", {{"Percentage", -inf}}, std::nullopt},
        {"not a number", {{"Percentage", std::nan("")}}, std::nullopt},
        {"times", {{"TimeToEmpty", seconds(-5)}, {"TimeToFull", seconds(9e18)}}, PowerSupplyReading{}},
        {"times past the service's limits",
         {{"TimeToEmpty", seconds(240 * 3600 + 1)}, {"TimeToFull", seconds(20 * 3600 + 1)}}, PowerSupplyReading{}},
        {"times within them", {{"TimeToEmpty", seconds(240 * 3600)}, {"TimeToFull", seconds(20 * 3600)}},
         PowerSupplyReading{.timeToEmpty = 240 * 3600, .timeToFull = 20 * 3600}},
        {"energies", {{"EnergyFull", inf}, {"EnergyFullDesign", -1.0}}, PowerSupplyReading{}},
        {"thrice the design", {{"EnergyFull", 150.0}, {"EnergyFullDesign", 50.0}}, PowerSupplyReading{}},
        {"cycles", {{"ChargeCycles", cycles(-7)}}, PowerSupplyReading{}},
        {"too many cycles", {{"ChargeCycles", cycles(2000000000)}}, PowerSupplyReading{}},
    };
    // Each case starts from a sound battery, and its change is known to be read by a state
    // that comes with it.
    const QVariantMap sound{{"Percentage", 50.0},
                            {"TimeToEmpty", seconds(0)},
                            {"TimeToFull", seconds(0)},
                            {"EnergyFull", 0.0},
                            {"EnergyFullDesign", 0.0},
                            {"ChargeCycles", cycles(-1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting every figure keeps one case's bad values from leaking into the next.
        QVariantMap start = sound;
        start.insert("State", QVariant::fromValue(uint(PowerSupplyReading::charging)));
        ASSERT_TRUE(mock.setDeviceProperties(path, start));
        // Waits for the charge as well as the state, so the reset has fully arrived. The battery
        // is tested first because the case before may have left none.
        QTRY_VERIFY2_WITH_TIMEOUT(sources.battery() && sources.battery()->state == PowerSupplyReading::charging
                                      && sources.battery()->percentage == 50,
                                  sources.battery() ? QByteArray::number(sources.battery()->percentage) + " "
                                          + QByteArray::number(sources.battery()->state)
                                                    : QByteArray("none"),
                                  20000);
        QVariantMap bad = c.set;
        // The state flips from charging to discharging in the same call as the bad figures, so
        // once the new state is seen the figures have been read too. Otherwise a case expecting no
        // visible change could pass on the old reading.
        bad.insert("State", QVariant::fromValue(uint(PowerSupplyReading::discharging)));
        ASSERT_TRUE(mock.setDeviceProperties(path, bad));
        // With no battery there is no state to wait for; its disappearance is the sign. The next
        // case's sound figures bring it back.
        if (!c.expected) {
            QTRY_VERIFY_WITH_TIMEOUT(!sources.battery(), 20000);
            continue;
        }
        QTRY_VERIFY_WITH_TIMEOUT(sources.battery() && sources.battery()->state == PowerSupplyReading::discharging, 20000);
        PowerSupplyReading expected = *c.expected;
        expected.state = PowerSupplyReading::discharging;
        // Copied from the reading itself, so this field is not under test here.
        expected.onBattery = sources.battery()->onBattery;
        // Cases that leave the charge alone keep the 50 percent of the sound battery, not the
        // struct's default.
        if (!c.set.contains("Percentage"))
            expected.percentage = 50;
        EXPECT_EQ(*sources.battery(), expected);
    }

    // The history keeps only points it can show.
    ASSERT_TRUE(mock.addHistory(path,
                                QStringLiteral("[(1772373900, 150.0, 1), (1772373800, float('nan'), 2), "
                                               "(1772373700, -3.0, 77)]")));
    // An optional tells "no answer yet" from an answer with an empty list.
    std::optional<std::vector<ChargeHistoryPoint>> history;
    sources.readHistory(172800, [&](std::vector<ChargeHistoryPoint> points) { history = std::move(points); });
    QTRY_VERIFY_WITH_TIMEOUT(history.has_value(), 20000);
    // 150 is held at 100 and -3 at 0, the point that is not a number is dropped, and the unknown
    // state 77 becomes 0.
    EXPECT_EQ(*history, (std::vector<ChargeHistoryPoint>{{1772373900, 100, 1}, {1772373700, 0, 0}}));
}

TEST(LinuxPowerSources, HistoryErrorGivesAnEmptyList)
{
    UPowerMock mock(QStringLiteral("power-history-error"));
    if (!mock.isRunning() || !mock.serviceRunning())
        GTEST_SKIP() << "no dbus-daemon or python-dbusmock";
    const QString path = mock.addDischargingBattery(40, 600);
    ASSERT_TRUE(mock.addHistory(path, QStringLiteral("[(1772373600, 55.0, 2)]")));
    LinuxPowerSources sources(mock.connection(), QStringLiteral("/nonexistent"));
    // Asked before the first reading: answered once the battery is known.
    bool early = false;
    // No event has been handled since the source was made, so the request has to be kept until the
    // device is known instead of being answered with an empty list.
    sources.readHistory(172800, [&](std::vector<ChargeHistoryPoint> points) {
        EXPECT_EQ(points.size(), 1u);
        early = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(early, 10000);
    // The same battery again, now without a history.
    ASSERT_TRUE(mock.removeDevice(path));
    // The removal must be seen first; otherwise the wait after adding the battery again could be
    // met by the old reading.
    QTRY_VERIFY_WITH_TIMEOUT(!sources.battery(), 10000);
    mock.addDischargingBattery(40, 600);
    QTRY_VERIFY_WITH_TIMEOUT(sources.battery().has_value(), 10000);
    bool answered = false;
    // Starts with a dummy point, so an empty list at the end can only come from the callback.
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
    // The second argument leaves the UPower service out, so only the daemon is needed and
    // serviceRunning() is not asked.
    UPowerMock bare(QStringLiteral("power-bare"), false);
    if (!bare.isRunning())
        GTEST_SKIP() << "no dbus-daemon";
    QTemporaryDir root;
    writeSysfs(root.path(), "Discharging", "0");
    LinuxPowerSources sysfs(bare.connection(), root.path());
    QTRY_VERIFY_WITH_TIMEOUT(sysfs.hasRead(), 10000);
    ASSERT_TRUE(sysfs.battery());
    EXPECT_DOUBLE_EQ(sysfs.battery()->percentage, 55);
    // A battery read from files has no D-Bus object, hence no path.
    EXPECT_TRUE(sysfs.devicePath().isEmpty());

    bool answered = false;
    // The files hold no history, yet the callback must still run, or a caller would wait forever.
    sysfs.readHistory(172800, [&](std::vector<ChargeHistoryPoint> points) {
        EXPECT_TRUE(points.empty());
        answered = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);

    // With neither origin the first reading still completes, so hasRead() turns true and the
    // absence of a battery is a result, not a pending state.
    LinuxPowerSources nothing(bare.connection(), root.path() + QStringLiteral("/none"));
    QTRY_VERIFY_WITH_TIMEOUT(nothing.hasRead(), 10000);
    EXPECT_EQ(nothing.battery(), std::nullopt);
}
