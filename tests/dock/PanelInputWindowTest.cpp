// Where the panels take the pointer on a plain X11 desktop, and their tooltips. Without a
// compositor a panel shows only the bodies it paints (its bounding shape), and the X server
// gives a window the pointer only inside its bounding shape; the panel's input stand-in takes
// it in the rest of the panel's input shape, so that hovering and clicks reach the widgets
// there too, while the margins outside the input shape still let clicks through. A panel that
// never becomes active still shows its widgets' tooltips.
//
// Runs in a child on an X server of its own with openbox (see support/PrivateDisplay.h).

#include "dock/CalloutPanel.h"
#include "dock/DockPanel.h"
#include "dock/FlyoutPanel.h"
#include "dock/PanelOutline.h"
#include "platform/X11Window.h"
#include "support/PrivateDisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <QThread>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using pellorin::CalloutPanel;
using pellorin::DockPanel;
using pellorin::FloatingPanel;
using pellorin::FlyoutPanel;
using pellorin::PanelOutline;
using pellorin::test::click;
using pellorin::test::idOf;
using pellorin::test::missingProgram;
using pellorin::test::registerChildTest;
using pellorin::test::runInPrivateDisplay;
using pellorin::test::startWindowManager;
using pellorin::test::stopProcess;
using pellorin::test::xdotool;
namespace X11Window = pellorin::X11Window;

namespace panel_input_window {
namespace {

constexpr auto kChildVariable = "PELLORIN_PANEL_INPUT_CHILD";

// Records the presses that reach it.
class PressRecorder : public QWidget {
public:
    QList<QPoint> presses;

protected:
    void mousePressEvent(QMouseEvent* event) override { presses.append(event->position().toPoint()); }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(40, 160, 60)); }
};

// Like the settings handle: a frame that takes hovering and clicks all over, though it paints
// only a short line along its top.
class LineInFrame : public PressRecorder {
public:
    static constexpr QRectF kLine{20, 0, 80, 8};

    LineInFrame()
    {
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setToolTip(QStringLiteral("the frame's tooltip"));
        new PanelOutline(this, [] { return line(); });
    }

    static QPainterPath line()
    {
        QPainterPath path;
        path.addRoundedRect(kLine, 4, 4);
        return path;
    }

    int entered = 0;

protected:
    void enterEvent(QEnterEvent*) override { ++entered; }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(line(), QColor(120, 120, 120));
    }
};

// The panel's content: the frame at kFrame in a transparent margin.
constexpr QRect kFrame(30, 30, 120, 80);
constexpr QSize kPanelSize(180, 140);

struct Content {
    QWidget* root;
    LineInFrame* frame;
};

Content makeContent()
{
    auto* root = new QWidget;
    root->setAttribute(Qt::WA_NoSystemBackground);
    auto* frame = new LineInFrame;
    frame->setParent(root);
    frame->setGeometry(kFrame);
    return {root, frame};
}

// A tooltip with `text` is up, mapped on the X server.
bool tooltipShows(const QString& text)
{
    if (QToolTip::text() != text)
        return false;
    const QList<quint32> windows = X11Window::rootChildren();
    return std::any_of(windows.begin(), windows.end(), [](quint32 window) {
        return X11Window::viewable(window)
            && X11Window::typeNames(window).contains(QStringLiteral("_NET_WM_WINDOW_TYPE_TOOLTIP"));
    });
}

// Whether `holds` (a question to the X server) comes true within the test's cap, asked again
// without running the program's events, so that nothing the program has queued runs between.
bool serverBecomes(const std::function<bool()>& holds)
{
    QElapsedTimer waiting;
    waiting.start();
    while (!holds()) {
        if (waiting.elapsed() > kTryTimeoutMs)
            return false;
        QThread::msleep(2);
    }
    return true;
}

void moveTo(QPoint at)
{
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}));
}

TEST(PanelInputWindow, TransparentPartsTakeThePointerAndTooltipsShow)
{
    if (const QString missing = missingProgram({QStringLiteral("xdotool")}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    runInPrivateDisplay(kChildVariable, "PanelInputWindowChild");
}

class PanelInputWindowChild : public ::testing::Test {
public:
    void TestBody() override;

protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startWindowManager(windowManager)); }
    void TearDown() override { stopProcess(windowManager); }

    QProcess windowManager;
};

const bool childRegistered =
    registerChildTest<PanelInputWindowChild>(kChildVariable, "PanelInputWindowChild", __FILE__, __LINE__);

void PanelInputWindowChild::TestBody()
{
    ASSERT_FALSE(X11Window::compositorPresent());
    // An ordinary window under the panels, active.
    PressRecorder below;
    below.setGeometry(0, 0, 1900, 1000);
    below.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::viewable(idOf(below)); }, kTryTimeoutMs));
    ASSERT_TRUE(click(QPoint(1800, 900)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return below.isActiveWindow(); }, kTryTimeoutMs));

    struct Case {
        const char* name;
        std::function<FloatingPanel*(QWidget*)> make;
    };
    const std::vector<Case> cases{
        {"FloatingPanel", [](QWidget* content) { return new FloatingPanel(content); }},
        {"DockPanel", [](QWidget* content) { return new DockPanel(content); }},
        {"CalloutPanel", [](QWidget* content) { return new CalloutPanel(content); }},
        {"FlyoutPanel", [](QWidget* content) { return new FlyoutPanel(content); }},
    };
    int column = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const Content content = makeContent();
        std::unique_ptr<FloatingPanel> panel(each.make(content.root));
        const QRect frame(QPoint(100 + 300 * column++, 200), kPanelSize);
        panel->setGeometry(frame);
        panel->setInputShape(kFrame);
        panel->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::geometryOnScreen(idOf(*panel)) == frame; }, kTryTimeoutMs));
        const QPoint origin = frame.topLeft() + kFrame.topLeft();

        // The panel shows the line alone; its stand-in takes the pointer in the rest of the frame.
        EXPECT_EQ(X11Window::serverShape(idOf(*panel), X11Window::ShapeKind::bounding).boundingRect(),
                  LineInFrame::kLine.toRect().translated(kFrame.topLeft()));
        QList<quint32> standIns;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                standIns = X11Window::inputStandInsOf(idOf(*panel));
                return standIns.size() == 1 && X11Window::geometryOnScreen(standIns.front()) == frame;
            },
            kTryTimeoutMs));
        const QRegion takesThePointer =
            (X11Window::serverShape(idOf(*panel), X11Window::ShapeKind::bounding)
             & X11Window::serverShape(idOf(*panel), X11Window::ShapeKind::input))
            + X11Window::serverShape(standIns.front(), X11Window::ShapeKind::input);
        EXPECT_EQ(takesThePointer, QRegion(kFrame));

        // Resting 4 px below the line, in the frame's transparent part: the frame is hovered and
        // shows its tooltip, though the panel is not active.
        moveTo(origin + QPoint(60, 40));
        moveTo(origin + QPoint(60, 12));
        EXPECT_TRUE(QTest::qWaitFor([&] { return content.frame->entered > 0; }, kTryTimeoutMs)) << "no hover";
        EXPECT_TRUE(QTest::qWaitFor([&] { return tooltipShows(content.frame->toolTip()); }, 10000))
            << "no tooltip";
        QToolTip::hideText();

        // Clicks anywhere in the frame reach it: inside its lower-left corner, below the line
        // and on it.
        for (const QPoint at : {QPoint(6, 74), QPoint(60, 12), QPoint(60, 4)}) {
            const qsizetype before = content.frame->presses.size();
            ASSERT_TRUE(click(origin + at));
            EXPECT_TRUE(QTest::qWaitFor([&] { return content.frame->presses.size() > before; }, kTryTimeoutMs))
                << "no press at " << at.x() << "," << at.y();
            if (content.frame->presses.size() > before) {
                EXPECT_EQ(content.frame->presses.last(), at);
            }
        }
        // A click in the margin reaches the window below.
        qsizetype before = below.presses.size();
        ASSERT_TRUE(click(frame.topLeft() + QPoint(10, 10)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return below.presses.size() > before; }, kTryTimeoutMs)) << "margin";

        // Moved, the stand-in follows; hidden, it goes.
        const QRect moved = frame.translated(0, 400);
        panel->setGeometry(moved);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QList<quint32> now = X11Window::inputStandInsOf(idOf(*panel));
                return now.size() == 1 && X11Window::geometryOnScreen(now.front()) == moved;
            },
            kTryTimeoutMs));
        const qsizetype pressed = content.frame->presses.size();
        ASSERT_TRUE(click(moved.topLeft() + kFrame.topLeft() + QPoint(6, 74)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return content.frame->presses.size() > pressed; }, kTryTimeoutMs)) << "moved";

        // Told to let the pointer through (a flyout fading out), or hidden, it does so at once,
        // before the program's events run again: a busy program's queued steps are not waited
        // for. Only the window manager's part (its frame following the panel's input shape, or
        // the frame unmapped) is waited for, without running the events.
        const QPoint inTheFrame = moved.topLeft() + kFrame.topLeft() + QPoint(6, 74);
        panel->setIgnoresMouseEvents(true);
        EXPECT_TRUE(X11Window::inputStandInsOf(idOf(*panel)).isEmpty()) << "the stand-in stays";
        ASSERT_TRUE(serverBecomes([&] {
            return X11Window::serverShape(X11Window::rootChildOf(idOf(*panel)), X11Window::ShapeKind::input).isEmpty();
        })) << "the window manager's frame keeps taking the pointer";
        before = below.presses.size();
        ASSERT_TRUE(click(inTheFrame));
        EXPECT_TRUE(QTest::qWaitFor([&] { return below.presses.size() > before; }, kTryTimeoutMs)) << "ignoring";
        panel->setIgnoresMouseEvents(false);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return X11Window::inputStandInsOf(idOf(*panel)).size() == 1; }, kTryTimeoutMs));

        const quint32 topLevel = X11Window::rootChildOf(idOf(*panel));
        panel->hide();
        EXPECT_TRUE(X11Window::inputStandInsOf(idOf(*panel)).isEmpty()) << "the stand-in stays";
        ASSERT_TRUE(serverBecomes([&] { return !X11Window::viewable(topLevel); }));
        before = below.presses.size();
        ASSERT_TRUE(click(inTheFrame));
        EXPECT_TRUE(QTest::qWaitFor([&] { return below.presses.size() > before; }, kTryTimeoutMs)) << "hidden";
    }
}

} // namespace
} // namespace panel_input_window
