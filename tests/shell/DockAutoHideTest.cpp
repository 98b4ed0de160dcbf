#include "shell/DockAutoHide.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace pellorin {
namespace {

// The machine over a fake clock, pointer and dock: the dock shown at (12, 250, 80, 400), the
// notch on the left edge.
struct Fixture {
    Fixture()
    {
        DockAutoHide::Host host;
        host.enabled = [this] { return enabled; };
        host.flyoutOpen = [this] { return flyoutOpen; };
        host.pointer = [this] {
            ++pointerAsked;
            return pointer;
        };
        host.pointerStill = [this] { return pointerStill; };
        host.keepOpenArea = [] { return QRectF(-8, 230, 120, 440); };
        host.notchReach = [this]() -> std::optional<QRectF> {
            return notch ? std::optional<QRectF>(QRectF(-20, 401, 57, 97)) : std::nullopt;
        };
        host.slideOut = [this] {
            ++slidOut;
            notch = true;
            return true;
        };
        host.slideIn = [this] { ++slidIn; };
        host.now = [this] { return now; };
        machine = std::make_unique<DockAutoHide>(host);
    }

    bool enabled = true;
    bool flyoutOpen = false;
    bool notch = false;
    QPointF pointer{50, 300};
    // Whether the window system says the pointer has not moved since it was last asked, and
    // how many times it was asked.
    bool pointerStill = false;
    int pointerAsked = 0;
    double now = 100;
    int slidOut = 0;
    int slidIn = 0;
    std::unique_ptr<DockAutoHide> machine;
};

TEST(DockAutoHide, HidesAtTheEarliestFortyFiveHundredthsAfterThePointerLeaves)
{
    Fixture f;
    f.machine->checkPointer();
    EXPECT_FALSE(f.machine->pendingHideMs()) << "the pointer is on the dock";
    f.pointer = QPointF(400, 300);
    f.machine->checkPointer();
    EXPECT_EQ(f.machine->pendingHideMs(), 450);
    // The pointer comes back before the wait ends: nothing happens.
    f.pointer = QPointF(100, 300);
    f.machine->checkPointer();
    EXPECT_FALSE(f.machine->pendingHideMs());
    f.pointer = QPointF(400, 300);
    f.machine->checkPointer();
    f.machine->runPendingHide();
    EXPECT_TRUE(f.machine->isHidden());
    EXPECT_EQ(f.slidOut, 1);
}

TEST(DockAutoHide, NeverHidesWhileAFlyoutIsOpen)
{
    Fixture f;
    f.flyoutOpen = true;
    f.pointer = QPointF(1000, 10);
    f.machine->checkPointer();
    EXPECT_FALSE(f.machine->pendingHideMs());
    f.machine->scheduleAutoHide();
    f.machine->runPendingHide();
    EXPECT_FALSE(f.machine->isHidden()) << "the armed hide finds the flyout open";

    f.flyoutOpen = false;
    f.machine->checkPointer();
    EXPECT_EQ(f.machine->pendingHideMs(), 450);
}

TEST(DockAutoHide, AReachedNotchRevealsAndTheDockStaysOutForItsGrace)
{
    Fixture f;
    f.pointer = QPointF(400, 300);
    f.machine->hide();
    ASSERT_TRUE(f.machine->isHidden());
    // 25 points beside the notch does nothing; 15 points reveals.
    f.pointer = QPointF(17 + 25, 450);
    f.machine->checkPointer();
    EXPECT_TRUE(f.machine->isHidden());
    f.pointer = QPointF(17 + 15, 450);
    f.machine->checkPointer();
    EXPECT_FALSE(f.machine->isHidden());
    EXPECT_EQ(f.slidIn, 1);
    // The grace: 1.2 s from the reveal, however soon the pointer leaves.
    EXPECT_EQ(f.machine->pendingHideMs(), 1200);
    f.machine->cancelHide();
    f.now += 1.0;
    f.pointer = QPointF(400, 300);
    f.machine->checkPointer();
    EXPECT_EQ(f.machine->pendingHideMs(), 450) << "never shorter than 0.45 s";
}

TEST(DockAutoHide, TheSettingHidesAtOnceOrRevealsAndStopsWatching)
{
    Fixture f;
    f.pointer = QPointF(400, 300);
    f.machine->applySetting();
    EXPECT_TRUE(f.machine->isHidden()) << "away from the dock, it hides without waiting";
    EXPECT_TRUE(f.machine->isWatching());

    f.enabled = false;
    f.machine->applySetting();
    EXPECT_FALSE(f.machine->isHidden());
    EXPECT_FALSE(f.machine->isWatching());
    f.machine->checkPointer();
    f.machine->scheduleAutoHide();
    EXPECT_FALSE(f.machine->pendingHideMs());

    // On again with the pointer on the dock: it waits.
    f.enabled = true;
    f.pointer = QPointF(50, 300);
    f.machine->applySetting();
    EXPECT_FALSE(f.machine->isHidden());
    EXPECT_TRUE(f.machine->pendingHideMs());
}

TEST(DockAutoHide, ARestingPointerIsNotAskedForAgainAndAMoveIsSeen)
{
    Fixture f;
    f.pointerStill = true;
    f.pointer = QPointF(400, 300);
    f.machine->applySetting();
    ASSERT_TRUE(f.machine->isHidden());
    const int asked = f.pointerAsked;
    EXPECT_GE(asked, 1);
    for (int look = 0; look < 10; ++look)
        f.machine->checkPointer();
    EXPECT_EQ(f.pointerAsked, asked) << "the pointer has not moved: its last reading holds";

    // It moves to the notch: the next look asks and reveals.
    f.pointerStill = false;
    f.pointer = QPointF(17 + 15, 450);
    f.machine->checkPointer();
    EXPECT_EQ(f.pointerAsked, asked + 1);
    EXPECT_FALSE(f.machine->isHidden());

    // A move over one of the program's windows brings its place: the dock, shown and in its
    // grace, arms its hide without the pointer being asked.
    f.pointerStill = true;
    f.machine->cancelHide();
    QWidget window;
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(900, 300), QPointF(900, 300), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &move);
    EXPECT_EQ(f.machine->pendingHideMs(), 1200);
    EXPECT_EQ(f.pointerAsked, asked + 1);

    // Turned off and on, the watch asks afresh.
    f.enabled = false;
    f.machine->applySetting();
    f.enabled = true;
    f.machine->applySetting();
    EXPECT_EQ(f.pointerAsked, asked + 2);
    EXPECT_FALSE(f.machine->isHidden()) << "the pointer is on the dock";
}

TEST(DockAutoHide, WithoutAScreenTheDockIsNotMarkedHidden)
{
    Fixture f;
    DockAutoHide::Host host;
    host.enabled = [] { return true; };
    host.flyoutOpen = [] { return false; };
    host.pointer = [] { return QPointF(400, 300); };
    host.keepOpenArea = [] { return QRectF(0, 0, 10, 10); };
    host.notchReach = [] { return std::nullopt; };
    host.slideOut = [] { return false; };
    host.slideIn = [] {};
    host.now = [] { return 0.0; };
    DockAutoHide machine(host);
    machine.hide();
    EXPECT_FALSE(machine.isHidden());
}

} // namespace
} // namespace pellorin
