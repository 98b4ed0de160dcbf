/*
 * Checks how a settings handle reports its place, picks its look and answers clicks. The fixture's
 * drop state is the meeting point: a visible handle writes its id and window frame there, while
 * the tests write the moving card and the armed flag that the handle reads back into its look.
 * Every test sets the dock scale on the window before making a handle in it. Looks are read as
 * settled values, so only the end of a press has to be waited for.
 */
#include "settings/SettingsHandle.h"

#include "dock/AccentColors.h"
#include "dock/DockDropState.h"
#include "dock/DockPalette.h"
#include "dock/DockView.h"
#include "dock/ExactGeometry.h"
#include "dock/ViewEnvironment.h"
#include "support/PointerEvents.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace pellorin;

namespace {

// Lengths in design points are multiplied by this before they are compared: a capsule 117 points
// high is expected at 58.5.
constexpr double s = 0.5;

class SettingsHandleTest : public ::testing::Test {
protected:
    // The handle's exact frame at `origin` in its parent.
    static QRectF frameAt(QPointF origin)
    {
        return {origin, QSizeF(SettingsHandle::frameWidth * s, SettingsHandle::frameHeight * s)};
    }
    // Places the handle as the dock does: its frame at `origin`, with room above and below.
    static void placeAt(SettingsHandle* handle, QPointF origin)
    {
        const double overhang = DockView::handleOverhang * s;
        // The widget is taller than its frame by the overhang at both ends. At this scale that is
        // 12 each way, so a frame from y 20.5 to 79 gives a widget from 8.5 to 91. The rectangle
        // stays fractional, which plain widget geometry could not hold.
        ExactGeometry::place(handle, frameAt(origin).adjusted(0, -overhang, 0, overhang));
    }

    // As a fixture member it outlives the windows of a test body, so a handle destroyed with its
    // window can still withdraw its frame from it.
    DockDropState state;
};

void hover(SettingsHandle& handle, bool inside)
{
    if (inside)
        test::sendEnter(&handle, handle.frameRect().center());
    else
        test::sendLeave(&handle);
}

QColor red(double opacity)
{
    QColor color = alertRedColor();
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

TEST_F(SettingsHandleTest, PublishesItsFrameInWindowCoordinates)
{
    QWidget window;
    ViewEnvironment::setDockScale(&window, s);
    window.resize(400, 300);
    auto* column = new QWidget(&window);
    column->setGeometry(30, 40, 200, 200);
    auto* handle = new SettingsHandle(state, {}, column);
    // Both sizes are rounded up, 95.337 to 96 and 82.5 to 83, so the hint is never smaller than
    // the exact size.
    EXPECT_EQ(handle->sizeHint(), QSize(96, 83)); // 95.337 × (58.5 + 2 × 12)
    EXPECT_EQ(handle->accessibleName(), QStringLiteral("Settings"));
    placeAt(handle, {10.25, 20.5});
    EXPECT_FALSE(state.handleOwner()) << "nothing is published before the handle shows";

    window.show();
    EXPECT_EQ(state.handleOwner(), handle->id());
    // The column's (30, 40) plus the frame's (10.25, 20.5) in it; the overhang above the frame is
    // not part of what is published.
    EXPECT_EQ(state.handleFrame(), frameAt({40.25, 60.5}));

    // The dock moves its column, then the handle within it (by less than a pixel, too).
    column->move(50, 45);
    // Only the parent moved and the handle kept its place in it, so the handle has to notice moves
    // of its ancestors too.
    EXPECT_EQ(state.handleFrame(), frameAt({60.25, 65.5}));
    placeAt(handle, {10.4, 20.5});
    EXPECT_EQ(state.handleFrame(), frameAt({60.4, 65.5}));
    placeAt(handle, {0, 100});
    EXPECT_EQ(state.handleFrame(), frameAt({50, 145}));

    // Hidden, the frame goes; shown again, it comes back.
    column->hide();
    // The column was hidden, not the handle itself, and still the frame must be withdrawn.
    EXPECT_FALSE(state.handleOwner());
    EXPECT_TRUE(state.handleFrame().isNull());
    column->show();
    EXPECT_EQ(state.handleOwner(), handle->id());
    EXPECT_EQ(state.handleFrame(), frameAt({50, 145}));

    // Deleted while visible, so destruction alone has to clear the owner and the frame.
    delete handle;
    EXPECT_FALSE(state.handleOwner());
    EXPECT_TRUE(state.handleFrame().isNull());
}

TEST_F(SettingsHandleTest, APredecessorGoingLeavesItsSuccessorsFrame)
{
    QWidget window;
    ViewEnvironment::setDockScale(&window, s);
    window.resize(400, 300);
    auto old = std::make_unique<SettingsHandle>(state, std::function<void()>{}, &window);
    placeAt(old.get(), {0, 0});
    window.show();
    old->show();
    ASSERT_EQ(state.handleOwner(), old->id());

    auto* successor = new SettingsHandle(state, {}, &window);
    EXPECT_NE(successor->id(), old->id());
    placeAt(successor, {20, 150});
    // A child added to a window already on show stays hidden until shown itself. Showing it makes
    // it the owner while the old handle is still there.
    successor->show();
    // The old handle goes after its successor has published. It may clear the state only if the
    // owner is still its own id, or it would wipe the newer frame.
    old.reset();

    EXPECT_EQ(state.handleOwner(), successor->id());
    EXPECT_EQ(state.handleFrame(), frameAt({20, 150}));
}

TEST_F(SettingsHandleTest, HoverAndDragDecideTheLook)
{
    QWidget window;
    ViewEnvironment::setDockScale(&window, s);
    ViewEnvironment::setDockTheme(&window, DockTheme::light);
    auto* handle = new SettingsHandle(state, {}, &window);
    window.show();
    const QColor notch = DockPalette(DockTheme::light).notchFill();

    // Armed outranks a moving card, and a moving card outranks hover. Hover with no card moving
    // shows the gear; a moving card swaps it for the cross on red.
    struct Case {
        const char* name;
        bool hovered;
        bool moving;
        bool armed;
        double height; // design points
        QColor fill;
        double gearOpacity, gearScale, crossOpacity, crossScale, scale;
    };
    // One handle through a whole hover and drag, so every change starts from the one before.
    const Case cases[] = {
        {"rest", false, false, false, 10, notch, 0, 0.3, 0, 0.3, 1},
        {"hovered", true, false, false, 117, notch, 1, 1, 0, 0.3, 1},
        {"hovered while a card moves", true, true, false, 117, red(0.55), 0, 0.3, 0.75, 0.85, 1},
        {"armed", true, true, true, 117, red(1), 0, 0.3, 1, 1, 1.12},
        {"armed, pointer gone", false, true, true, 117, red(1), 0, 0.3, 1, 1, 1.12},
        {"moving", false, true, false, 117, red(0.55), 0, 0.3, 0.75, 0.85, 1},
        {"drag over", false, false, false, 10, notch, 0, 0.3, 0, 0.3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hover(*handle, c.hovered);
        state.setMovingCard(c.moving ? std::optional(DockCard::clock) : std::nullopt);
        state.setRemoveArmed(c.armed);
        // Expansion follows the pointer alone. In the row where the pointer has gone while armed,
        // this is false though the capsule is still 117 points high.
        EXPECT_EQ(handle->isExpanded(), c.hovered);

        const SettingsHandleLook look = handle->settledLook();
        EXPECT_DOUBLE_EQ(look.capsule.width(), 117 * s);
        EXPECT_DOUBLE_EQ(look.capsule.height(), c.height * s);
        EXPECT_EQ(look.fill, c.fill);
        EXPECT_DOUBLE_EQ(look.gearOpacity, c.gearOpacity);
        EXPECT_DOUBLE_EQ(look.gearScale, c.gearScale);
        EXPECT_DOUBLE_EQ(look.crossOpacity, c.crossOpacity);
        EXPECT_DOUBLE_EQ(look.crossScale, c.crossScale);
        EXPECT_DOUBLE_EQ(look.scale, c.scale);
    }
}

TEST_F(SettingsHandleTest, AClickRunsTheActionAndTurnsTheGear)
{
    QWidget window;
    ViewEnvironment::setDockScale(&window, s);
    int taps = 0;
    auto* handle = new SettingsHandle(state, [&taps] { ++taps; }, &window);
    placeAt(handle, {0, 20});
    window.show();
    const QRect frame = handle->frameRect().toRect();

    // The same spot as the left click further down, so the button alone makes the difference.
    QTest::mouseClick(handle, Qt::RightButton, {}, frame.bottomRight() - QPoint(6, 4));
    EXPECT_EQ(taps, 0);
    // Above the frame, where the swollen capsule may draw, is not the handle.
    QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(frame.center().x(), frame.top() - 4));
    EXPECT_EQ(taps, 0);

    // Anywhere in the frame, the clear corners too.
    QTest::mouseClick(handle, Qt::LeftButton, {}, frame.bottomRight() - QPoint(6, 4));
    EXPECT_EQ(taps, 1);
    // Each click adds half a turn and the angle is not wrapped: 180 after the first, 360 after the
    // second.
    EXPECT_EQ(handle->gearRotation(), 180);
    EXPECT_EQ(handle->settledLook().gearRotation, 180);
    // The press look outlasts the click: the mouse button is already up, yet the scale stays at
    // 0.86 until the wait below ends.
    EXPECT_TRUE(handle->isPressed());
    EXPECT_DOUBLE_EQ(handle->settledLook().scale, 0.86);
    EXPECT_TRUE(QTest::qWaitFor([handle] { return !handle->isPressed(); }));
    EXPECT_DOUBLE_EQ(handle->settledLook().scale, 1);

    // Pressed while armed, it settles back to the armed size.
    state.setMovingCard(DockCard::notes);
    state.setRemoveArmed(true);
    QTest::mouseClick(handle, Qt::LeftButton, {}, frame.topLeft() + QPoint(5, 5));
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(handle->gearRotation(), 360);
    EXPECT_TRUE(QTest::qWaitFor([handle] { return !handle->isPressed(); }));
    EXPECT_DOUBLE_EQ(handle->settledLook().scale, 1.12);
}

} // namespace
