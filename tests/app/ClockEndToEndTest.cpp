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

#include <cmath>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kChildVariable = "PELLORIN_CLOCK_END_TO_END_CHILD";
constexpr int kTimeoutMs = kProgramTimeoutMs;
constexpr int kScreenHeight = 1080;
constexpr double kScale = 0.375;

TEST(ClockEndToEndTest, ACityTypedInTheWorldClockFlyoutAndTheHourStyleLandInTheStateFile)
{
    runProgramChild(kChildVariable, "ClockEndToEndChild", {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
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

const bool childRegistered =
    registerChildTest<ClockEndToEndChild>(kChildVariable, "ClockEndToEndChild", __FILE__, __LINE__);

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
    state.appearance.dockScale = kScale;
    state.worldClock.zones = {QStringLiteral("Asia/Tokyo")};
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleWindows().isEmpty(); }, kTimeoutMs)) << output();

    // The dock on the left edge, centred: the digital clock card, then the world clock card.
    const double dockLength = (132 + 190.674 + 10 + 22 + 18 + 117) * kScale;
    const double dockTop = (kScreenHeight - std::ceil(dockLength)) / 2;
    const double cardX = 12 + std::ceil((190.674 + 22) * kScale) / 2.0;
    const auto onCard = [&](double y) { return QPointF(cardX, dockTop + (11 + y) * kScale); };

    // The world clock card opens its flyout; a click in its field, "zur", Return.
    ASSERT_NO_FATAL_FAILURE(clickUntilLogged(onCard(142 + 95), QStringLiteral("card click worldClock")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastFlyout().has_value(); }, kTimeoutMs)) << debugLog().toStdString();
    const QRectF world = *lastFlyout();
    const auto added = [&] {
        const std::optional<AppState> now = savedState();
        return now && now->worldClock.zones.size() == 2;
    };
    // (The field stands under the header and the one city; until it has the focus the keys
    // go nowhere that stores anything.)
    for (int attempt = 0; attempt < 3 && !added(); ++attempt) {
        const qsizetype focusedBefore = debugLog().count(QStringLiteral("field focused"));
        click(QPointF(world.left() + 120, world.top() + 140));
        (void)QTest::qWaitFor([&] { return debugLog().count(QStringLiteral("field focused")) > focusedBefore; }, 3000);
        type(QStringLiteral("zur"));
        key(QStringLiteral("Return"));
        (void)QTest::qWaitFor(added, 3000);
    }
    ASSERT_TRUE(added()) << output() << debugLog().toStdString();
    EXPECT_EQ(savedState()->worldClock.zones, (std::vector<QString>{"Asia/Tokyo", "Europe/Zurich"}));
    // The Zurich row makes the flyout taller.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QString& id : visibleWindows()) {
                const std::optional<QRect> frame = X11Window::geometryOnScreen(id.toUInt());
                if (frame && frame->x() > 0 && frame->height() - 160 > world.height() + 20)
                    return true;
            }
            return false;
        },
        kTimeoutMs));

    // The digital clock card opens its flyout; "24-hour" in the "Hours" row.
    key(QStringLiteral("Escape"));
    ASSERT_NO_FATAL_FAILURE(clickUntilLogged(onCard(66), QStringLiteral("card click clock")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastFlyout() && *lastFlyout() != world; }, kTimeoutMs));
    const QRectF digital = *lastFlyout();
    const auto twentyFour = [&] {
        static const QRegularExpression stored(QStringLiteral("\"hourStyle\"\\s*:\\s*\"twentyFour\""));
        return stored.match(stateText()).hasMatch();
    };
    for (int attempt = 0; attempt < 3 && !twentyFour(); ++attempt) {
        click(QPointF(digital.left() + 330, digital.top() + 156));
        (void)QTest::qWaitFor(twentyFour, 3000);
    }
    ASSERT_TRUE(twentyFour()) << stateText().toStdString() << output();

    pellorin.terminate();
    ASSERT_TRUE(pellorin.waitForFinished(kTimeoutMs));
    const std::optional<AppState> last = savedState();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->clock.hourStyle, ClockSettings::HourStyle::twentyFour);
    EXPECT_EQ(last->worldClock.zones.back(), QStringLiteral("Europe/Zurich"));
}

} // namespace
