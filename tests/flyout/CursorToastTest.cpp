/*
 * Moves the pointer to eight places round the edge of the primary screen's available area and
 * shows the same toast at each. Each time, the panel's geometry is checked against that area and
 * against the position CursorToast::origin computes for the window's size and the pointer, and the
 * view inside is checked to fill the panel.
 */
#include "flyout/CursorToast.h"

#include "support/StoreFixtures.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

TEST(CursorToast, StandsWhollyOnTheScreenWhereverThePointerIs)
{
    // The pointer at each edge and corner of the screen: the toast's window, its transparent room
    // around the capsule included, stays inside the available area, where its placement puts it.
    StoreHarness store;
    CursorToast toast(*store.store);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint middle = available.center();
    // QRect counts its last pixel as inside: an area 800 wide from 0 has right() 799, so these
    // points all lie on the screen.
    const QPoint pointers[] = {
        available.topLeft(),     QPoint(middle.x(), available.top()),  available.topRight(),
        QPoint(available.right(), middle.y()), available.bottomRight(), QPoint(middle.x(), available.bottom()),
        available.bottomLeft(),  QPoint(available.left(), middle.y()),
    };
    for (const QPoint& pointer : pointers) {
        SCOPED_TRACE(testing::Message() << "pointer at " << pointer.x() << ", " << pointer.y());
        // show() is given no position, so the pointer has to stand in place before the call.
        QCursor::setPos(pointer);
        ASSERT_EQ(QCursor::pos(), pointer) << "the platform does not move the pointer";
        toast.show(QStringLiteral("Copied"), QStringLiteral("doc.on.doc"));
        const FloatingPanel* panel = toast.panel();
        ASSERT_NE(panel, nullptr);
        const QRect window = panel->geometry();
        EXPECT_TRUE(available.contains(window))
            << window.x() << ", " << window.y() << ", " << window.width() << ", " << window.height();
        EXPECT_EQ(window.topLeft(), CursorToast::origin(window.size(), pointer));
        const auto* view = panel->findChild<ToastView*>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->geometry(), QRect(QPoint(), window.size())) << "the capsule's room is not the window's";
    }
}

} // namespace
