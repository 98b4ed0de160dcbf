// The panels under a real X server and window manager (openbox): focus, workspaces,
// taskbar, levels, off-screen positions and click-through margins, checked through the X
// server's own answers and input sent with xdotool.
//
// The checks run in a child on an X server of its own (see support/PrivateDisplay.h): the
// shared one of the test run has other tests' windows on it, which would take the focus or
// clicks.

#include "dock/CalloutPanel.h"
#include "dock/DockPanel.h"
#include "dock/FlyoutPanel.h"
#include "platform/X11Window.h"
#include "support/PrivateDisplay.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

using pellorin::CalloutPanel;
using pellorin::DockPanel;
using pellorin::FloatingPanel;
using pellorin::FlyoutPanel;
using pellorin::test::click;
using pellorin::test::idOf;
using pellorin::test::missingProgram;
using pellorin::test::registerChildTest;
using pellorin::test::runInPrivateDisplay;
using pellorin::test::startWindowManager;
using pellorin::test::stopProcess;
using pellorin::test::xdotool;
namespace X11Window = pellorin::X11Window;

namespace {

constexpr auto kPanelWindowChildVariable = "PELLORIN_PANEL_WINDOW_CHILD";
constexpr quint32 kAllDesktops = 0xFFFFFFFF;

// A window in one colour (only inside `paintedArea` when that is set, clear around it) that
// records the presses, keys and hides that reach it.
class EventRecorder : public QWidget {
public:
    explicit EventRecorder(QColor colour, QRect paintedArea = {})
        : colour_(colour), paintedArea_(paintedArea)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

    QList<QPoint> presses;
    QList<int> keys;
    int hides = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), paintedArea_.isNull() ? colour_ : QColor(Qt::transparent));
        if (!paintedArea_.isNull())
            painter.fillRect(paintedArea_, colour_);
    }
    void mousePressEvent(QMouseEvent* event) override { presses.append(event->globalPosition().toPoint()); }
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
    void hideEvent(QHideEvent*) override { ++hides; }

private:
    QColor colour_;
    QRect paintedArea_;
};

const QColor kBelowPanelColour(40, 60, 160);
const QColor kDockColour(200, 40, 40);

// The colour the screen shows at `at`, as composited.
QColor colourOnScreen(QPoint at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

// The dock's margin shows the window below (neither black nor the panel), its content its own
// colour.
void expectMarginsSeeThrough(QPoint margin, QPoint content)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return colourOnScreen(margin) == kBelowPanelColour; }, kTryTimeoutMs))
        << "the margin shows " << colourOnScreen(margin).name().toStdString();
    // A panel out of the window manager's hands is shown at once: its first frame may be on its
    // way.
    EXPECT_TRUE(QTest::qWaitFor([&] { return colourOnScreen(content) == kDockColour; }, kTryTimeoutMs))
        << "the content shows " << colourOnScreen(content).name().toStdString();
}

// Shows a panel and waits until the window manager has taken it in (or, for a panel out of its
// hands, until it is mapped).
void showStacked(QWidget& panel)
{
    panel.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::viewable(idOf(panel)); }, kTryTimeoutMs));
    if (X11Window::overrideRedirect(idOf(panel)))
        return;
    ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::stackingOrder().contains(idOf(panel)); }, kTryTimeoutMs));
}

// Where the window (through its frame) stands among the root's children, bottom first.
qsizetype stackIndex(const QWidget& window)
{
    return X11Window::rootChildren().indexOf(X11Window::rootChildOf(idOf(window)));
}

// Whether `upper` stands above `lower` on the screen.
bool stackedAbove(const QWidget& upper, const QWidget& lower)
{
    return stackIndex(upper) > stackIndex(lower);
}

bool hasAbove(const QWidget& panel)
{
    return X11Window::stateNames(idOf(panel)).contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
}

// Waits until the window manager has handled all that reached it before now (a press it took
// to focus a window, a move it may pull back): it answers requests in order, so once it has
// answered a change of `panel`'s level made now, and the change back, it has handled them.
void waitForWindowManager(FloatingPanel& panel)
{
    const FloatingPanel::Level level = panel.level();
    for (const FloatingPanel::Level step :
         {level == FloatingPanel::Level::floating ? FloatingPanel::Level::normal : FloatingPanel::Level::floating,
          level}) {
        panel.setLevel(step);
        const bool above = step == FloatingPanel::Level::floating;
        ASSERT_TRUE(QTest::qWaitFor([&] { return hasAbove(panel) == above; }, kTryTimeoutMs));
    }
}

// Shows a panel and waits until the window manager has also taken over what the panel asks
// once it is mapped (its states and shapes again).
void showSettled(FloatingPanel& panel)
{
    ASSERT_NO_FATAL_FAILURE(showStacked(panel));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.windowHandle()->isExposed(); }, kTryTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(waitForWindowManager(panel));
}

// True when the window stands at `expected` and is still there once the window manager has
// handled all that came before (it would have pulled it back by then).
bool staysAt(FloatingPanel& panel, const QRect& expected)
{
    if (!QTest::qWaitFor([&] { return X11Window::geometryOnScreen(idOf(panel)) == expected; }, kTryTimeoutMs))
        return false;
    waitForWindowManager(panel);
    return X11Window::geometryOnScreen(idOf(panel)) == expected;
}

void expectOnEveryWorkspaceAndNoTaskbar(const QWidget& panel)
{
    const QStringList states = X11Window::stateNames(idOf(panel));
    EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) << states.join(u' ').toStdString();
    EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER"))) << states.join(u' ').toStdString();
    // openbox says "sticky" with the desktop alone and drops the state it does not know.
    EXPECT_EQ(X11Window::desktop(idOf(panel)), kAllDesktops);
}

TEST(PanelWindow, BehaveUnderARealWindowManager)
{
    if (const QString missing = missingProgram({QStringLiteral("xdotool")}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    runInPrivateDisplay(kPanelWindowChildVariable, "PanelWindowChild");
}

class PanelWindowChild : public ::testing::Test {
public:
    void TestBody() override;

protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startWindowManager(windowManager));

        // An ordinary window under the panels, active as the user's own window would be.
        below = std::make_unique<EventRecorder>(kBelowPanelColour);
        below->setGeometry(100, 100, 800, 600);
        showStacked(*below);
        below->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::focusWindow() == idOf(*below); }, kTryTimeoutMs));
    }

    void TearDown() override
    {
        stopProcess(compositor);
        stopProcess(windowManager);
    }

    QProcess windowManager;
    QProcess compositor;
    std::unique_ptr<EventRecorder> below;
};

const bool panelWindowChildRegistered =
    registerChildTest<PanelWindowChild>(kPanelWindowChildVariable, "PanelWindowChild", __FILE__, __LINE__);

void PanelWindowChild::TestBody()
{
    // The dock: never focused, raised by a press, kept where it is put, with margins that
    // let clicks through to the window below.
    auto* dockContent = new EventRecorder(kDockColour, QRect(40, 40, 120, 220));
    DockPanel dock(dockContent);
    dock.setGeometry(850, 200, 200, 300);
    dock.setInputShape(QRect(40, 40, 120, 220), 12);
    ASSERT_NO_FATAL_FAILURE(showSettled(dock));
    {
        SCOPED_TRACE("dock");
        expectOnEveryWorkspaceAndNoTaskbar(dock);
        EXPECT_TRUE(hasAbove(dock));
    }

    ASSERT_TRUE(click(QPoint(950, 350)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dockContent->presses.size() == 1; }, kTryTimeoutMs)) << "the dock takes clicks";
    ASSERT_NO_FATAL_FAILURE(waitForWindowManager(dock));
    EXPECT_EQ(X11Window::focusWindow(), idOf(*below)) << "a click on the dock leaves the focus where it was";
    EXPECT_FALSE(dock.isActiveWindow());

    const QPoint margin(860, 210);
    ASSERT_TRUE(click(margin));
    EXPECT_TRUE(QTest::qWaitFor([&] { return below->presses.contains(margin); }, kTryTimeoutMs))
        << "a click in the dock's margin reaches the window below";
    EXPECT_EQ(dockContent->presses.size(), 1);
    {
        SCOPED_TRACE("without a compositor");
        expectMarginsSeeThrough(margin, QPoint(950, 350));
    }

    // With a compositor the margins are see-through rather than clipped away; the input
    // shape alone passes the clicks on. The owner shows the panel again for the panel to
    // notice.
    if (!QStandardPaths::findExecutable(QStringLiteral("picom")).isEmpty()) {
        SCOPED_TRACE("with a compositor");
        compositor.start(QStringLiteral("picom"),
                         {QStringLiteral("--config"), QStringLiteral("/dev/null"), QStringLiteral("--backend"),
                          QStringLiteral("xrender")});
        ASSERT_TRUE(QTest::qWaitFor([] { return X11Window::compositorPresent(); }, 10000)) << "picom did not come up";
        // Generous: picom paints its first frame well after it takes its selection on a busy machine.
        ASSERT_TRUE(pellorin::test::compositorComposites(30000)) << "picom does not composite";
        dock.hide();
        ASSERT_NO_FATAL_FAILURE(showSettled(dock));
        below->presses.clear();
        ASSERT_TRUE(click(margin));
        EXPECT_TRUE(QTest::qWaitFor([&] { return below->presses.contains(margin); }, kTryTimeoutMs));
        EXPECT_EQ(dockContent->presses.size(), 1);
        expectMarginsSeeThrough(margin, QPoint(950, 350));
        dockContent->hides = 0;
    } else {
        std::cout << "picom is not installed: the panels were checked without a "
                     "compositor only\n";
    }

    // The window manager leaves the dock alone: it neither lists nor frames it.
    EXPECT_TRUE(X11Window::overrideRedirect(idOf(dock)));
    EXPECT_FALSE(X11Window::stackingOrder().contains(idOf(dock)));

    // Floating, the dock stays above a window the window manager raises; a tooltip-like window
    // of the program's shown later stays above the dock.
    ASSERT_TRUE(click(QPoint(300, 300)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return below->presses.contains(QPoint(300, 300)); }, kTryTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(waitForWindowManager(dock));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stackedAbove(dock, *below); }, kTryTimeoutMs))
        << "a raised window came over the floating dock";
    QWidget tip(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    tip.setGeometry(900, 300, 60, 20);
    tip.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::viewable(idOf(tip)); }, kTryTimeoutMs));
    ASSERT_TRUE(click(QPoint(320, 300)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return below->presses.contains(QPoint(320, 300)); }, kTryTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(waitForWindowManager(dock));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stackedAbove(dock, *below); }, kTryTimeoutMs));
    EXPECT_TRUE(stackedAbove(tip, dock)) << "the dock was raised over a tooltip";
    tip.hide();

    // The normal level lets the window below cover the dock; a press on the dock raises it
    // again. Neither change hides the dock.
    dock.setLevel(FloatingPanel::Level::normal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hasAbove(dock); }, kTryTimeoutMs));
    ASSERT_TRUE(click(QPoint(300, 300)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stackedAbove(*below, dock); }, kTryTimeoutMs))
        << "at the normal level the clicked window comes over the dock";
    ASSERT_TRUE(click(QPoint(1000, 300)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stackedAbove(dock, *below); }, kTryTimeoutMs)) << "a press raises the dock";
    EXPECT_EQ(X11Window::focusWindow(), idOf(*below));
    dock.setLevel(FloatingPanel::Level::floating);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasAbove(dock); }, kTryTimeoutMs));
    EXPECT_EQ(dockContent->hides, 0);
    EXPECT_TRUE(X11Window::viewable(idOf(dock)));

    // Partly and wholly off the screen, the dock stays where it is put.
    for (const QRect& frame : {QRect(-150, 200, 200, 300), QRect(-1000, 200, 200, 300), QRect(1900, 1000, 200, 300)}) {
        dock.setGeometry(frame);
        EXPECT_TRUE(staysAt(dock, frame)) << frame.x() << "," << frame.y();
    }

    // The flyout takes the focus and the keys, Esc included.
    auto* flyoutContent = new EventRecorder(QColor(60, 160, 60));
    FlyoutPanel flyout(flyoutContent);
    flyout.setGeometry(1200, 200, 300, 300);
    ASSERT_NO_FATAL_FAILURE(showStacked(flyout));
    flyout.activateWindow();
    flyoutContent->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return X11Window::focusWindow() == idOf(flyout); }, kTryTimeoutMs))
        << "the flyout takes the focus";
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return flyoutContent->keys.contains(Qt::Key_Escape); }, kTryTimeoutMs));
    {
        SCOPED_TRACE("flyout");
        expectOnEveryWorkspaceAndNoTaskbar(flyout);
    }

    // A callout takes clicks but not the focus.
    auto* calloutContent = new EventRecorder(QColor(160, 160, 60));
    CalloutPanel callout(calloutContent);
    callout.setGeometry(1200, 600, 200, 100);
    ASSERT_NO_FATAL_FAILURE(showStacked(callout));
    ASSERT_TRUE(click(QPoint(1300, 650)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return calloutContent->presses.size() == 1; }, kTryTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(waitForWindowManager(callout));
    EXPECT_EQ(X11Window::focusWindow(), idOf(flyout)) << "a click on a callout leaves the focus where it was";
    {
        SCOPED_TRACE("callout");
        expectOnEveryWorkspaceAndNoTaskbar(callout);
    }

    // Shown again at once where no part of it is on the screen, the dock still ends up on
    // every workspace.
    dock.hide();
    dock.setGeometry(-1000, 200, 200, 300);
    dock.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dock.windowHandle()->isExposed(); }, kTryTimeoutMs))
        << "Qt exposes a mapped panel even off the screen";

    // On another workspace the panels still show; the ordinary window does not.
    ASSERT_TRUE(xdotool({QStringLiteral("set_desktop"), QStringLiteral("2")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !X11Window::viewable(idOf(*below)); }, kTryTimeoutMs));
    const std::pair<const char*, QWidget*> panels[] = {{"dock", &dock}, {"flyout", &flyout}, {"callout", &callout}};
    for (const auto& [name, panel] : panels) {
        QWidget* const shown = panel; // a lambda below reads it
        EXPECT_TRUE(QTest::qWaitFor([&] { return X11Window::viewable(idOf(*shown)); }, kTryTimeoutMs)) << name;
    }
}

} // namespace
