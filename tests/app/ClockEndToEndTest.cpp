// The clocks in the built program, worked as a user would: the world clock card opens its
// flyout, a city found by typing part of its name is added with Return, the digital clock's
// flyout switches to the 24-hour clock, and both choices are in the state file.

#include "ProgramChild.h"

#include "platform/X11Window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kClockChildVariable = "PELLORIN_CLOCK_END_TO_END_CHILD";
constexpr double kClockScale = 0.375;

TEST(ClockEndToEndTest, ACityTypedInTheWorldClockFlyoutAndTheHourStyleLandInTheStateFile)
{
    runProgramChild(kClockChildVariable, "ClockEndToEndChild", {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

class ClockEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:


    void type(const QString& text)
    {
        runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    }

};

const bool clockChildRegistered =
    registerChildTest<ClockEndToEndChild>(kClockChildVariable, "ClockEndToEndChild", __FILE__, __LINE__);

void ClockEndToEndChild::TestBody()
{
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));

    // A dock with the digital clock and the world clock, which lists Tokyo.
    AppState state;
    state.appearance.hiddenCards.clear();
    for (const DockCard card : allCases<DockCard>()) {
        if (card != DockCard::clock && card != DockCard::worldClock)
            state.appearance.hiddenCards.insert(card);
    }
    state.appearance.dockScale = kClockScale;
    state.worldClock.zones = {QStringLiteral("Asia/Tokyo")};
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);

    ASSERT_NO_FATAL_FAILURE(start());

    // The world clock card opens its flyout; a click in its field, "zur", Return. (Until the
    // field has the focus the keys go nowhere that stores anything.)
    const QRect world = openFlyout(QStringLiteral("worldClock"));
    ASSERT_FALSE(world.isEmpty());
    const auto added = [&] {
        const std::optional<AppState> now = savedState();
        return now && now->worldClock.zones.size() == 2;
    };
    const std::optional<QRectF> field = placedInFlyout(QStringLiteral("field Add a city"));
    ASSERT_TRUE(field) << debugLog().toStdString();
    const qsizetype focused = debugLog().count(QStringLiteral("field focused"));
    click(field->center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().count(QStringLiteral("field focused")) > focused; },
                                kProgramTimeoutMs))
        << debugLog().toStdString();
    type(QStringLiteral("zur"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(QTest::qWaitFor(added, kProgramTimeoutMs)) << output() << debugLog().toStdString();
    EXPECT_EQ(savedState()->worldClock.zones, (std::vector<QString>{"Asia/Tokyo", "Europe/Zurich"}));
    // The Zurich row makes the flyout taller.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<QRect> panel = loggedFlyoutPanel();
            return panel && panel->height() > world.height() + 20;
        },
        kProgramTimeoutMs))
        << debugLog().toStdString();

    // The digital clock card opens its flyout (a click beside the open one closes that);
    // "24-hour" in the "Hours" row.
    ASSERT_FALSE(openFlyout(QStringLiteral("clock")).isEmpty());
    const auto twentyFour = [&] {
        static const QRegularExpression stored(QStringLiteral("\"hourStyle\"\\s*:\\s*\"twentyFour\""));
        return stored.match(stateText()).hasMatch();
    };
    const std::optional<QRectF> chip = placedInFlyout(QStringLiteral("choice Hours 2"));
    ASSERT_TRUE(chip) << debugLog().toStdString();
    click(chip->center());
    ASSERT_TRUE(QTest::qWaitFor(twentyFour, kProgramTimeoutMs)) << stateText().toStdString() << output();

    ASSERT_NO_FATAL_FAILURE(stop());
    const std::optional<AppState> last = savedState();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->clock.hourStyle, ClockSettings::HourStyle::twentyFour);
    EXPECT_EQ(last->worldClock.zones.back(), QStringLiteral("Europe/Zurich"));
}

} // namespace
