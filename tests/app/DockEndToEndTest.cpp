// Runs the built program under a real X server with a window manager and a session bus of the
// test's own, and works its dock as a user and other programs would: the dock on its edge at
// the size of its cards, flyouts opened and swapped by clicks and closed with Esc, a flyout
// asked for by a later launch, the hide and reveal hooks, and a dock stored on the right edge.

#include "ProgramChild.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kDockChildVariable = "PELLORIN_DOCK_END_TO_END_CHILD";
// The screen of the private X server.
constexpr int kDockScreenWidth = 1920;
constexpr int kDockScreenHeight = 1080;
constexpr double kDockScale = 0.375;

TEST(DockEndToEndTest, TheDockStandsOnItsEdgeAndOpensFlyoutsBesideItsCards)
{
    runProgramChild(kDockChildVariable, "DockEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon"), QStringLiteral("dbus-send")}, kPrivateScreen,
                    240000);
}

class DockEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    // The program's visible windows and where they stand.
    std::vector<QRect> windows() const
    {
        std::vector<QRect> frames;
        for (const QString& id : visibleWindows()) {
            if (const std::optional<QRect> frame = X11Window::geometryOnScreen(id.toUInt()))
                frames.push_back(*frame);
        }
        return frames;
    }

    // The dock's panel: the visible window of the panel's size.
    std::optional<QRect> dockPanel() const
    {
        for (const QRect& frame : windows()) {
            if (frame.size() == panelSize)
                return frame;
        }
        return std::nullopt;
    }

    bool dockAt(int x)
    {
        const std::optional<QRect> panel = dockPanel();
        return panel && panel->x() == x;
    }

    int count(const QString& text) const { return int(debugLog().count(text)); }

    QSize panelSize;
};

const bool dockChildRegistered =
    registerChildTest<DockEndToEndChild>(kDockChildVariable, "DockEndToEndChild", __FILE__, __LINE__);

void DockEndToEndChild::TestBody()
{
    // The default dock: focus, clock, habits, hydration and notes, 11 points of padding round
    // them, and the settings handle 18 points below; 80 points of margin across, 150 along.
    const double column = (324.674 + 132 + 2 * 190.674 + 177 + 4 * 10 + 22) * kDockScale;
    const QSize dock(int(std::ceil((190.674 + 22) * kDockScale)), int(std::ceil(column + (18 + 117) * kDockScale)));
    panelSize = dock + QSize(80, 150);
    const int dockTop = (kDockScreenHeight - dock.height()) / 2;

    // A fresh home: the dock on the left edge, 12 points in, centred.
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dockAt(12 - 40) && windowManaged(); }, kProgramTimeoutMs))
        << output() << " panels: " << windows().size();
    EXPECT_NEAR(dockPanel()->y(), dockTop - 40, 1);

    // A click on a card opens its flyout beside it; a click on another swaps them; Esc closes.
    const auto cardAt = [&](double offset, double height) {
        return QPointF(12 + dock.width() / 2.0, dockTop + (11 + offset + height / 2) * kDockScale);
    };
    // On the focus card the bolt badge takes the clicks: click below it, by the title.
    click(cardAt(250, 40));
    ASSERT_TRUE(QTest::qWaitFor([&] { return count(QStringLiteral("flyout show frame=")) == 1; }, kProgramTimeoutMs))
        << debugLog().toStdString() << output();
    EXPECT_EQ(count(QStringLiteral("card click focus")), 1);
    // Beside the dock: the flyout's content begins 8 points right of the dock, inside the
    // panel's 80-point margin.
    const auto flyoutBesideDock = [&] {
        const std::vector<QRect> frames = windows();
        return std::any_of(frames.begin(), frames.end(), [&](const QRect& frame) {
            return frame.size() != panelSize && std::abs(frame.x() - (12 + dock.width() + 8 - 80)) <= 1;
        });
    };
    EXPECT_TRUE(QTest::qWaitFor(flyoutBesideDock, kProgramTimeoutMs));
    click(cardAt(334.674, 132));
    ASSERT_TRUE(QTest::qWaitFor([&] { return count(QStringLiteral("flyout show frame=")) == 2; }, kProgramTimeoutMs))
        << debugLog().toStdString();
    EXPECT_EQ(count(QStringLiteral("toggleFlyout clock")), 1);
    EXPECT_EQ(count(QStringLiteral("flyout dismiss reason=programmatic")), 1);
    // The window manager hands the new flyout the keyboard in its own time: Esc once it has it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<QRect> flyout = loggedFlyoutPanel();
            return flyout && windowAtRest(*flyout) && X11Window::geometryOnScreen(X11Window::focusWindow()) == flyout;
        },
        kProgramTimeoutMs))
        << debugLog().toStdString();
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    const auto escClosed = [&] { return count(QStringLiteral("flyout dismiss reason=esc")) == 1; };
    ASSERT_TRUE(QTest::qWaitFor(escClosed, kProgramTimeoutMs)) << debugLog().toStdString();
    ASSERT_NO_FATAL_FAILURE(stop());

    // A dock stored on the right edge with the weather card on it.
    AppState state;
    state.appearance.dockEdge = DockEdge::right;
    state.appearance.hiddenCards.erase(DockCard::weather);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);
    const double withWeather = (324.674 + 132 + 3 * 190.674 + 177 + 5 * 10 + 22) * kDockScale;
    panelSize = QSize(dock.width(), int(std::ceil(withWeather + (18 + 117) * kDockScale))) + QSize(80, 150);
    const int rightX = kDockScreenWidth - 12 - dock.width() - 40;
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dockAt(rightX); }, kProgramTimeoutMs)) << output();

    // A later launch asks for the weather flyout.
    QProcess second;
    launch(second, {QStringLiteral("--open-flyout=weather")});
    ASSERT_TRUE(second.waitForFinished(kProgramTimeoutMs)) << second.readAll().toStdString() << output();
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return count(QStringLiteral("toggleFlyout weather")) == 1; }, kProgramTimeoutMs))
        << debugLog().toStdString() << output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return count(QStringLiteral("flyout show frame=")) == 3; }, kProgramTimeoutMs));

    // The hooks hide the dock into its edge and bring it back.
    ASSERT_NO_FATAL_FAILURE(postNotification(QStringLiteral("PellorinHideDock")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dockAt(rightX + dock.width() + 12); }, kProgramTimeoutMs))
        << debugLog().toStdString();
    ASSERT_NO_FATAL_FAILURE(postNotification(QStringLiteral("PellorinRevealDock")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dockAt(rightX); }, kProgramTimeoutMs)) << debugLog().toStdString();
    ASSERT_NO_FATAL_FAILURE(stop());
}

} // namespace
