// The pointer over the built program on a plain X11 desktop (openbox, no compositor, a
// 1366 x 768 screen), while another program's window is active:
// - the first hover after the start, a few pixels below the settings handle's line, swells it;
// - resting on a dock card shows its tooltip;
// - every window of the program takes the pointer wherever its input shape says, though
//   without a compositor it shows only what it paints (read from the X server's shapes: the
//   window's bounding and input shapes and those of its input stand-in): the dock's cards and
//   the settings handle's whole frame, the flyout's content, the notch's base; the callouts
//   none;
// - a click a few pixels below the settings handle's line, and one inside its frame's lower
//   left corner, reach the handle (Settings opens, then closes).
//
// Runs in a child on an X server of its own.

#include "ProgramChild.h"

#include "platform/X11Window.h"
#include "support/StoreFixtures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QtMath>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace dock_pointer_end_to_end {
namespace {

constexpr auto kChildVariable = "PELLORIN_DOCK_POINTER_END_TO_END_CHILD";

// The settings handle's design height, and its resting line's.
constexpr double kHandleFrameHeight = 117;
constexpr double kHandleLineHeight = 10;

TEST(DockPointerEndToEndTest, TooltipsShowAndTransparentPartsTakeThePointerWithoutACompositor)
{
    runProgramChild(kChildVariable, "DockPointerEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")}, QSize(1366, 768));
}

// Another program's window.
class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(40, 160, 60)); }
};

// The whole pixels inside `rect`.
QRect innerPixels(const QRectF& rect)
{
    return QRect(QPoint(qCeil(rect.left()), qCeil(rect.top())), QPoint(qFloor(rect.right()) - 1, qFloor(rect.bottom()) - 1));
}

class DockPointerEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    // Where the window takes the pointer, in its own pixels: inside both its bounding and its
    // input shape, or in its stand-ins' input shapes.
    static QRegion takesThePointer(quint32 window)
    {
        QRegion region = X11Window::serverShape(window, X11Window::ShapeKind::bounding)
            & X11Window::serverShape(window, X11Window::ShapeKind::input);
        for (const quint32 standIn : X11Window::inputStandInsOf(window))
            region += X11Window::serverShape(standIn, X11Window::ShapeKind::input);
        return region;
    }

    // Every visible window of the program takes the pointer in its whole input shape.
    void expectInputShapesHonoured(const char* when)
    {
        for (const QString& id : visibleWindows()) {
            const quint32 window = id.toUInt();
            const std::optional<QRect> frame = X11Window::geometryOnScreen(window);
            if (!frame)
                continue;
            const QRegion input = X11Window::serverShape(window, X11Window::ShapeKind::input) & QRect(QPoint(), frame->size());
            EXPECT_TRUE(QTest::qWaitFor([&] { return (input - takesThePointer(window)).isEmpty(); }, kProgramTimeoutMs))
                << when << ": window " << id.toStdString() << " at " << frame->x() << "," << frame->y() << " "
                << frame->width() << "x" << frame->height() << " takes the pointer in "
                << takesThePointer(window).rectCount() << " rectangles, not in its whole input shape";
        }
    }

    // The program's window standing at `frame`.
    std::optional<quint32> windowAt(const QRect& frame) const
    {
        for (const QString& id : visibleWindows()) {
            if (X11Window::geometryOnScreen(id.toUInt()) == frame)
                return id.toUInt();
        }
        return std::nullopt;
    }

    // A tooltip window of the program's is up.
    bool tooltipShown() const
    {
        const QStringList ids = visibleWindows();
        return std::any_of(ids.begin(), ids.end(), [](const QString& id) {
            return X11Window::typeNames(id.toUInt()).contains(QStringLiteral("_NET_WM_WINDOW_TYPE_TOOLTIP"));
        });
    }

    bool settingsShown() const { return !visibleWindows(QStringLiteral("^Pellorin Settings$")).isEmpty(); }

    // Another program's window beside the dock: the active one.
    Window other;
};

const bool childRegistered =
    registerChildTest<DockPointerEndToEndChild>(kChildVariable, "DockPointerEndToEndChild", __FILE__, __LINE__);

void DockPointerEndToEndChild::TestBody()
{
    ASSERT_FALSE(X11Window::compositorPresent());

    AppState state = withCards({DockCard::privacy, DockCard::focus, DockCard::habits});
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);
    ASSERT_NO_FATAL_FAILURE(start());
    waitForDockAtRest();
    const QRect dockFrame = loggedRect(QStringLiteral("dock placed frame="))->toRect();
    const std::optional<quint32> dock = windowAt(dockFrame);
    ASSERT_TRUE(dock) << debugLog().toStdString();

    // The first hover after the start, from the screen's middle to 4 px below the handle's
    // line (a transparent part of its frame), swells the handle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loggedRect(QStringLiteral("settings handle frame=")).has_value(); },
                                kProgramTimeoutMs));
    {
        const QRectF handle = *loggedRect(QStringLiteral("settings handle frame="));
        const QPointF onScreen = QPointF(dockFrame.topLeft()) + handle.topLeft();
        moveTo(QGuiApplication::primaryScreen()->geometry().center());
        moveTo(onScreen + QPointF(handle.width() / 2, handle.height() / kHandleFrameHeight * kHandleLineHeight + 4));
        EXPECT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("settings handle hovered")); },
                                    kProgramTimeoutMs))
            << "the first hover below the handle's line: " << debugLog().toStdString();
        moveTo(QPointF(1300, 400));
        EXPECT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("settings handle left")); },
                                    kProgramTimeoutMs));
    }

    // Another program's window is active (beside the dock, which may stand at the level of
    // ordinary windows).
    other.setGeometry(900, 500, 300, 200);
    other.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::viewable(quint32(other.winId())); }, kProgramTimeoutMs));
    click(QPointF(1050, 600));
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.isActiveWindow(); }, kProgramTimeoutMs));

    // Resting on the privacy card shows its tooltip; the dock stays inactive.
    moveTo(QPointF(1300, 400));
    moveTo(cardCentre(QStringLiteral("privacy"), 0.3));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tooltipShown(); }, kProgramTimeoutMs))
        << "no tooltip on the dock: " << debugLog().toStdString() << output();
    EXPECT_TRUE(other.isActiveWindow());
    moveTo(QPointF(1300, 400));

    // The dock takes the pointer on every card and on the settings handle's whole frame.
    expectInputShapesHonoured("the dock");
    const QRegion dockTakes = takesThePointer(*dock);
    for (const char* kind : {"privacy", "focus", "habits"}) {
        const QRect card = innerPixels(loggedRect(QStringLiteral("dock card %1 at=").arg(QLatin1String(kind)))->translated(
            -QPointF(dockFrame.topLeft())));
        EXPECT_TRUE((QRegion(card) - dockTakes).isEmpty()) << kind;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return loggedRect(QStringLiteral("settings handle frame=")).has_value(); },
                                kProgramTimeoutMs));
    const QRectF handle = *loggedRect(QStringLiteral("settings handle frame="));
    EXPECT_TRUE((QRegion(innerPixels(handle)) - dockTakes).isEmpty())
        << "the handle's frame " << handle.x() << "," << handle.y() << " " << handle.width() << "x" << handle.height();

    // A click 4 px below the handle's line opens Settings, one inside the frame's lower-left
    // corner closes it.
    const QPointF onScreen = QPointF(dockFrame.topLeft()) + handle.topLeft();
    const double line = handle.height() / kHandleFrameHeight * kHandleLineHeight;
    click(onScreen + QPointF(handle.width() / 2, line + 4));
    EXPECT_TRUE(QTest::qWaitFor([&] { return settingsShown(); }, kProgramTimeoutMs))
        << "a click below the handle's line: " << debugLog().toStdString();
    moveTo(QPointF(1300, 400));
    click(onScreen + QPointF(6, handle.height() - 6));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !settingsShown(); }, kProgramTimeoutMs))
        << "a click in the handle frame's corner: " << debugLog().toStdString();

    // A flyout takes the pointer in its whole content.
    const QRect flyout = openFlyout(QStringLiteral("habits"));
    ASSERT_FALSE(flyout.isEmpty());
    expectInputShapesHonoured("the habits flyout");
    if (const std::optional<quint32> window = windowAt(flyout)) {
        const QRect content = QRect(QPoint(), flyout.size()).marginsRemoved(loggedFlyoutMargins());
        EXPECT_TRUE((QRegion(content) - takesThePointer(*window)).isEmpty());
    } else {
        ADD_FAILURE() << "no flyout window at its frame";
    }
    key(QStringLiteral("Escape"));

    // Hidden into its edge, the dock leaves the notch, which takes the pointer on its whole base.
    ASSERT_NO_FATAL_FAILURE(stop());
    state.appearance.autoHidesDock = true;
    FileStatePersistence(statePath()).save(state);
    moveTo(QPointF(1300, 400));
    ASSERT_NO_FATAL_FAILURE(start());
    std::optional<quint32> notch;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QString& id : visibleWindows()) {
                const std::optional<QRect> frame = X11Window::geometryOnScreen(id.toUInt());
                if (frame && frame->left() == 0 && frame->width() < 60 && frame->height() > 20)
                    notch = id.toUInt();
            }
            return notch.has_value();
        },
        kProgramTimeoutMs))
        << debugLog().toStdString();
    const QRect notchFrame = *X11Window::geometryOnScreen(*notch);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (QRegion(QRect(QPoint(), notchFrame.size())) - takesThePointer(*notch)).isEmpty(); }, kProgramTimeoutMs))
        << "the notch's base";
    expectInputShapesHonoured("the notch");
}

} // namespace
} // namespace dock_pointer_end_to_end
