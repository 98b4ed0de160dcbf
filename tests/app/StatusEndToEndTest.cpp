// The battery and System cards in the built program, over a private system bus where a mock
// power service holds a discharging battery with a charge history: the card shows the charge,
// the state file keeps the imported and the live samples, the card follows the battery into
// charging, the flyout's option reaches the state file, and the System card fills in.

#include "ProgramChild.h"
#include "platform/UPowerMock.h"
#include "support/StoreFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kStatusChildVariable = "PELLORIN_STATUS_END_TO_END_CHILD";

TEST(StatusEndToEndTest, TheBatteryAndSystemCardsFollowTheMachine)
{
    runProgramChild(kStatusChildVariable, "StatusEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon"), QStringLiteral("/usr/bin/python3")});
}

class StatusEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

};

const bool statusChildRegistered =
    registerChildTest<StatusEndToEndChild>(kStatusChildVariable, "StatusEndToEndChild", __FILE__, __LINE__);

void StatusEndToEndChild::TestBody()
{
    UPowerMock power(QStringLiteral("status end to end"));
    ASSERT_TRUE(power.isRunning() && power.serviceRunning()) << "the mock power service did not start";
    ASSERT_TRUE(power.setDaemonProperty(QStringLiteral("OnBattery"), true));
    const QString battery = power.addDischargingBattery(55, 3900);
    const auto now = static_cast<qint64>(Date::now().secondsSinceEpoch());
    // Newest first, as the service answers; all on battery.
    ASSERT_TRUE(power.addHistory(battery,
                                 QStringLiteral("[(%1, 58.0, 2), (%2, 64.0, 2), (%3, 70.0, 2)]")
                                     .arg(now - 1800)
                                     .arg(now - 3600)
                                     .arg(now - 7200)));
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), power.address());

    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(withCards({DockCard::battery, DockCard::system}));

    ASSERT_NO_FATAL_FAILURE(start());
    const auto logged = [&](const QString& text) { return debugLog().contains(text); };

    // The card shows the charge; the System card fills in with its first processor share.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(QStringLiteral("battery card Battery 55 per cent, On battery")); },
                                kProgramTimeoutMs))
        << debugLog().toStdString() << output();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QRegularExpression(QStringLiteral("system card System: CPU \\d+ per cent")).match(debugLog()).hasMatch(); },
        kProgramTimeoutMs))
        << debugLog().toStdString();

    // The log holds the imported samples and the live one.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<AppState> saved = savedState();
            return saved && saved->batteryLog.samples.size() == 4;
        },
        kProgramTimeoutMs))
        << output();
    const std::vector<BatterySample> samples = savedState()->batteryLog.samples;
    EXPECT_EQ(samples[0].percentage, 70);
    EXPECT_EQ(samples[2].percentage, 58);
    EXPECT_EQ(samples[3].percentage, 55);
    EXPECT_FALSE(samples[3].isCharging);

    // The flyout's "Percentage" option switches the figures off.
    QProcess second;
    launch(second, {QStringLiteral("--open-flyout=battery")});
    ASSERT_TRUE(second.waitForFinished(kProgramTimeoutMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(QStringLiteral("flyout show frame=")); }, kProgramTimeoutMs))
        << debugLog().toStdString();
    const auto off = [&] {
        const std::optional<AppState> saved = savedState();
        return saved && !saved->battery.showsPercentage;
    };
    const std::optional<QRectF> chip = placedInFlyout(QStringLiteral("choice On the card 0"));
    ASSERT_TRUE(chip) << debugLog().toStdString();
    click(chip->center());
    ASSERT_TRUE(QTest::qWaitFor(off, kProgramTimeoutMs)) << debugLog().toStdString();

    // The battery starts charging: the card says so.
    ASSERT_TRUE(power.setDeviceProperties(battery, {{QStringLiteral("State"), QVariant::fromValue(uint(1))}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(QStringLiteral("battery card Battery 55 per cent, Charging")); },
                                kProgramTimeoutMs))
        << debugLog().toStdString();
}

} // namespace
