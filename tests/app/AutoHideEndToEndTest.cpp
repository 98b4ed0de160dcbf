// Runs the built program with auto-hide on under a real X server and openbox (no compositor),
// on the left and the right edge, and moves the pointer both ways it moves on a desktop: as a
// device does (XTest, with raw motion) and as another program does (XWarpPointer, with none).
// However it got there, a pointer resting on the revealed dock keeps it out, and a pointer gone
// from it lets it hide.

#include "ProgramChild.h"

#include "support/PointerWarp.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kAutoHideChildVariable = "PELLORIN_AUTO_HIDE_END_TO_END_CHILD";
// Longer than the hide's wait and the grace after a reveal together.
constexpr int kHeldMs = 3000;

TEST(AutoHideEndToEndTest, ThePointerOnTheDockKeepsItOutHoweverItGotThere)
{
    runProgramChild(kAutoHideChildVariable, "AutoHideEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon"), QStringLiteral("dbus-send")}, kPrivateScreen,
                    360000);
}

class AutoHideEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    enum class Mover { device, warp };

    static void moveBy(Mover mover, QPoint to)
    {
        if (mover == Mover::device)
            moveTo(QPointF(to));
        else
            ASSERT_TRUE(warpPointer(to)) << "the server did not put the pointer at " << to.x() << ", " << to.y();
    }

    int count(const QString& text) const { return int(debugLog().count(text)); }

    // The frame the dock's last slide ended at, once the slide started last has ended and it
    // brought the dock out (`emerging`) or in; none before.
    std::optional<QRect> slideEnded(bool emerging) const
    {
        const QString log = debugLog();
        const QString ended = QStringLiteral("slide ended emerging=%1 frame=").arg(emerging ? "true" : "false");
        const qsizetype last = log.lastIndexOf(QStringLiteral("slide ended emerging="));
        if (last < 0 || last < log.lastIndexOf(QStringLiteral("slide to ")) || log.indexOf(ended, last) != last)
            return std::nullopt;
        return loggedRect(ended).value_or(QRectF()).toRect();
    }

    // Waits until the dock has slid out and stands where its slide ended; the dock, without the
    // panel's margins.
    QRect waitForRevealed()
    {
        std::optional<QRect> panel;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (panel = slideEnded(true)).has_value(); }, kProgramTimeoutMs))
            << debugLog().toStdString();
        return panel ? panel->adjusted(40, 40, -40, -110) : QRect();
    }

    // Waits until the dock has hidden again, after `hidesBefore` hides, and its slide has ended.
    void waitForHidden(int hidesBefore)
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return count(QStringLiteral("hide: pointer=")) > hidesBefore && slideEnded(false).has_value(); },
            kProgramTimeoutMs))
            << debugLog().toStdString();
    }

    // The pointer rests on the dock for longer than any wait of the hide: the dock stays.
    void expectStaysOut(const char* how)
    {
        const int hides = count(QStringLiteral("hide: pointer="));
        EXPECT_FALSE(QTest::qWaitFor([&] { return count(QStringLiteral("hide: pointer=")) > hides; }, kHeldMs))
            << how << ": the dock hid under the pointer\n"
            << debugLog().toStdString();
    }

    void runOnEdge(DockEdge edge);
};

const bool autoHideChildRegistered =
    registerChildTest<AutoHideEndToEndChild>(kAutoHideChildVariable, "AutoHideEndToEndChild", __FILE__, __LINE__);

void AutoHideEndToEndChild::runOnEdge(DockEdge edge)
{
    const QSize screen = kPrivateScreen;
    const QPoint middle(screen.width() / 2, screen.height() / 2);
    // On the screen's edge, across from the dock's middle: on the notch.
    const QPoint atEdge(edge == DockEdge::left ? 0 : screen.width() - 1, screen.height() / 2);
    SCOPED_TRACE(edge == DockEdge::left ? "left edge" : "right edge");

    AppState state;
    state.appearance.dockEdge = edge;
    state.appearance.autoHidesDock = true;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);
    moveTo(QPointF(middle));
    ASSERT_NO_FATAL_FAILURE(start());

    // A device brings the pointer to the notch and onto the dock, then away.
    moveBy(Mover::device, atEdge);
    const QRect dock = waitForRevealed();
    ASSERT_FALSE(dock.isEmpty());
    moveBy(Mover::device, dock.center());
    expectStaysOut("moved by a device");
    int hides = count(QStringLiteral("hide: pointer="));
    moveBy(Mover::device, middle);
    waitForHidden(hides);

    // Another program puts the pointer where the dock comes out, and the dock is asked out.
    moveBy(Mover::warp, dock.center());
    ASSERT_NO_FATAL_FAILURE(postNotification(QStringLiteral("PellorinRevealDock")));
    EXPECT_EQ(waitForRevealed(), dock);
    expectStaysOut("warped onto the dock's place");
    hides = count(QStringLiteral("hide: pointer="));
    moveBy(Mover::warp, middle);
    waitForHidden(hides);

    // Warped to the notch, then onto the dock and away.
    moveBy(Mover::warp, atEdge);
    EXPECT_EQ(waitForRevealed(), dock);
    moveBy(Mover::warp, dock.center());
    expectStaysOut("warped onto the dock");
    hides = count(QStringLiteral("hide: pointer="));
    moveBy(Mover::warp, middle);
    waitForHidden(hides);

    ASSERT_NO_FATAL_FAILURE(stop());
    QFile::remove(home.path() + QStringLiteral("/state/Pellorin/debug.log"));
}

void AutoHideEndToEndChild::TestBody()
{
    for (const DockEdge edge : {DockEdge::left, DockEdge::right})
        ASSERT_NO_FATAL_FAILURE(runOnEdge(edge));
}

} // namespace
