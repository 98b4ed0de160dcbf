// A flyout under a real X server and window manager (openbox): it opens beside its anchor,
// takes the keyboard focus, closes on Esc and on a click in another window, its own program's
// or another's, and lets clicks in its transparent margins through to the window below; where
// the focus goes, and when the program hears of it, decides nothing.
//
// The test program runs on the offscreen platform, so the checks run in a child: this same
// program under xvfb-run on an X server of its own, with the xcb platform and only
// FlyoutWindowChild selected, a test that exists only in the child.

#include "flyout/FlyoutController.h"

#include "dock/FlyoutPanel.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutChromeHost.h"
#include "flyout/FlyoutEntrance.h"
#include "platform/X11Window.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "support/AnimationRest.h"
#include "support/PrivateDisplay.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace pellorin;

namespace {

constexpr auto kChildVariable = "PELLORIN_FLYOUT_WINDOW_CHILD";

// An ordinary window that records the presses that reach it.
class Below : public QWidget {
public:
    QList<QPoint> presses;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(40, 60, 160)); }
    void mousePressEvent(QMouseEvent* event) override { presses.append(event->globalPosition().toPoint()); }
};

// A small window of another X client in the screen's corner, which the window manager does not
// manage, that takes the keyboard focus when asked: the flyout loses the focus to another
// program without a press.
class ForeignWindow {
public:
    ForeignWindow() : connection_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(connection_))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        id_ = xcb_generate_id(connection_);
        const uint32_t overrideRedirect = 1;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, id_, screen->root, 1910, 1070, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_OVERRIDE_REDIRECT,
                          &overrideRedirect);
        xcb_map_window(connection_, id_);
        xcb_flush(connection_);
    }
    ~ForeignWindow() { xcb_disconnect(connection_); }
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    quint32 id() const { return id_; }
    void takeFocus()
    {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, id_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t id_ = XCB_WINDOW_NONE;
};

// Reads something of a widget's window each time the widget is painted, as that frame is drawn
// (after the window's own paint, before the widget's).
template <class Reading>
class FramePainted : public QObject {
public:
    FramePainted(QWidget* widget, std::function<Reading()> read) : read_(std::move(read))
    {
        widget->installEventFilter(this);
    }
    std::vector<Reading> frames;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            frames.push_back(read_());
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<Reading()> read_;
};

// The flyout's content: a solid body with a text field.
class Body : public QWidget {
public:
    Body()
    {
        setFixedSize(300, 200);
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        layout->addWidget(field);
    }
    QLineEdit* field;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(60, 160, 60)); }
};

TEST(FlyoutWindow, BehavesUnderARealWindowManager)
{
    if (const QString missing = test::missingProgram({QStringLiteral("xdotool")}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    test::runInPrivateDisplay(kChildVariable, "FlyoutWindowChild");
}

class FlyoutWindowChild : public ::testing::Test {
public:
    void TestBody() override;

protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::startWindowManager(windowManager));

        below = std::make_unique<Below>();
        below->setGeometry(100, 100, 1000, 800);
        below->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::stackingOrder().contains(test::idOf(*below)); }, kTryTimeoutMs));
        below->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::focusWindow() == test::idOf(*below); }, kTryTimeoutMs));
    }

    void TearDown() override { test::stopProcess(windowManager); }

    QProcess windowManager;
    std::unique_ptr<Below> below;
};

const bool childRegistered =
    test::registerChildTest<FlyoutWindowChild>(kChildVariable, "FlyoutWindowChild", __FILE__, __LINE__);

void FlyoutWindowChild::TestBody()
{
    AnimationClock::install();
    AppStore store(std::make_unique<InMemoryStatePersistence>(), [] { return Date(); });
    QPointer<Body> body;
    FlyoutController controller(store, [&](FlyoutController&) {
        body = new Body;
        return body.data();
    });
    controller.setAnchor([] { return FlyoutAnchor{QPointF(300, 400), DockEdge::left}; });
    QSignalSpy dismissed(&controller, &FlyoutController::dismissed);

    // The entrance waits for the panel's first frame on the screen: while the window manager is
    // held the panel is not mapped, and however long that lasts the flyout has not begun to come
    // in (a busy machine would otherwise show it whole at once); it comes in from its start once
    // the panel shows.
    {
        test::StillAnimations still;
        FlyoutController held(store, [](FlyoutController&) { return new Body; });
        held.setAnchor([] { return FlyoutAnchor{QPointF(300, 400), DockEdge::left}; });
        ASSERT_EQ(::kill(pid_t(windowManager.processId()), SIGSTOP), 0);
        held.show();
        QCoreApplication::processEvents();
        // Longer than the whole entrance.
        still.advance(3000);
        const bool shownUnmapped = held.chrome().shown();
        const double progressUnmapped = held.panel()->findChild<FlyoutChromeHost*>()->entrance().progress();
        ASSERT_EQ(::kill(pid_t(windowManager.processId()), SIGCONT), 0);
        EXPECT_FALSE(shownUnmapped);
        EXPECT_EQ(progressUnmapped, 0) << "the entrance ran before the panel was on the screen";
        ASSERT_TRUE(QTest::qWaitFor([&] { return held.chrome().shown(); }, kTryTimeoutMs));
        EXPECT_TRUE(held.panel()->windowHandle()->isExposed());
        const FlyoutEntrance& entrance = held.panel()->findChild<FlyoutChromeHost*>()->entrance();
        EXPECT_EQ(entrance.progress(), 0);
        still.advance(100);
        EXPECT_GT(entrance.progress(), 0);
        EXPECT_LT(entrance.progress(), 1) << "it comes in on its spring";
        ASSERT_TRUE(still.settle());
        EXPECT_EQ(entrance.progress(), 1);
        held.dismiss(QStringLiteral("programmatic"));
        ASSERT_TRUE(still.settle());
        ASSERT_TRUE(QTest::qWaitFor([&] { return held.panel() == nullptr; }, kTryTimeoutMs));
    }

    // Without a compositor the window shows only the bubble the entrance draws, and its shape
    // moves with the drawing: each frame of the spring is painted with the shape of the bubble
    // it draws, from 93 % of the bubble's size 18 points towards the dock to the bubble at rest
    // (a shape a frame late shows a strip of the last frame's bubble beside the new one).
    {
        test::StillAnimations still;
        FlyoutController carded(store, [](FlyoutController&) { return new FlyoutCard(300, new Body); });
        carded.setAnchor([] { return FlyoutAnchor{QPointF(300, 400), DockEdge::left}; });
        carded.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return carded.chrome().shown(); }, kTryTimeoutMs));
        FlyoutPanel* panel = carded.panel();
        ASSERT_TRUE(panel->opaque()) << "no compositor runs";
        const auto* host = panel->findChild<FlyoutChromeHost*>();
        FlyoutEntrance& entrance = host->entrance();
        const QRectF atRest(QPointF(host->mapTo(panel, QPoint(0, 0))), QSizeF(host->size()));
        // The entrance's progress and the panel's shape as each frame is drawn.
        FramePainted<std::pair<double, QRect>> painted(&entrance, [&] {
            return std::pair(entrance.progress(), panel->boundingShape().boundingRect());
        });
        // A window that cannot be see-through cannot fade in: the bubble shows in its own colour
        // from the first frame (in the padding above the content, which comes in later), not
        // as the neutral backdrop under a faint bubble, an empty box of another grey.
        const auto colourAt = [](QPoint at) {
            return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
        };
        const auto inThePadding = [&](const QRectF& bubble) {
            return panel->mapToGlobal(QPointF(bubble.center().x(), bubble.top() + 8).toPoint());
        };
        const QColor belowColour = colourAt(inThePadding(atRest));
        std::optional<QColor> early;
        int steps = 0;
        while (entrance.covering() && steps < 40) {
            const std::size_t before = painted.frames.size();
            still.advance(20);
            ++steps;
            if (!entrance.covering())
                break;
            ASSERT_TRUE(QTest::qWaitFor([&] { return painted.frames.size() > before; }, kTryTimeoutMs));
            const auto [p, shape] = painted.frames.back();
            SCOPED_TRACE("at " + std::to_string(p));
            if (p <= 0) {
                EXPECT_FALSE(shape.intersects(panel->rect())) << "nothing drawn, nothing shown";
                continue;
            }
            const double scale = 0.93 + 0.07 * p;
            const QRectF drawn(atRest.left() - 18 * (1 - p), atRest.center().y() - scale * atRest.height() / 2,
                               scale * atRest.width(), scale * atRest.height());
            EXPECT_LE(std::abs(shape.left() - drawn.left()), 2);
            EXPECT_LE(std::abs(shape.right() + 1 - drawn.right()), 2);
            EXPECT_LE(std::abs(shape.top() - drawn.top()), 2);
            EXPECT_LE(std::abs(shape.bottom() + 1 - drawn.bottom()), 2);
            if (!early && p < 0.5) {
                const QPoint at = inThePadding(drawn);
                // Once the frame is on the screen.
                EXPECT_TRUE(QTest::qWaitFor([&] { return colourAt(at) != belowColour; }, kTryTimeoutMs));
                early = colourAt(at);
            }
        }
        EXPECT_GE(steps, 5) << "the entrance moves in steps";
        ASSERT_TRUE(still.settle());
        ASSERT_TRUE(early) << "no frame early in the entrance";
        const QColor resting = colourAt(inThePadding(atRest));
        EXPECT_LE(std::abs(early->red() - resting.red()) + std::abs(early->green() - resting.green()) +
                      std::abs(early->blue() - resting.blue()),
                  9)
            << "early " << early->name().toStdString() << ", at rest " << resting.name().toStdString();
        // The live bubble at rest, read on the next turn.
        const auto restingShape = [&] {
            return QRectF(panel->boundingShape().boundingRect()).adjusted(-2, -2, 2, 2).contains(atRest);
        };
        EXPECT_TRUE(QTest::qWaitFor(restingShape, kTryTimeoutMs));
        carded.dismiss(QStringLiteral("programmatic"));
        ASSERT_TRUE(still.settle());
        ASSERT_TRUE(QTest::qWaitFor([&] { return carded.panel() == nullptr; }, kTryTimeoutMs));
    }

    // Opens beside the anchor, takes the focus, and its field takes typing once it settles.
    controller.show();
    ASSERT_TRUE(controller.panel());
    const quint32 panelId = test::idOf(*controller.panel());
    EXPECT_TRUE(QTest::qWaitFor([&] { return X11Window::focusWindow() == panelId; }, kTryTimeoutMs))
        << "the flyout takes the focus";
    EXPECT_TRUE(QTest::qWaitFor([&] { return X11Window::geometryOnScreen(panelId) == QRect(220, 220, 460, 360); },
                                kTryTimeoutMs))
        << "the content's left edge stands on the anchor, centred on it";
    ASSERT_TRUE(test::animationsAtRest()) << "the entrance ends";
    ASSERT_TRUE(body);
    ASSERT_TRUE(test::click(body->field->mapToGlobal(body->field->rect().center())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return body && body->field->hasFocus(); }, kTryTimeoutMs));
    ASSERT_TRUE(test::xdotool({QStringLiteral("type"), QStringLiteral("abc")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return body->field->text() == QStringLiteral("abc"); }, kTryTimeoutMs));

    ASSERT_TRUE(test::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dismissed.size() == 1; }, kTryTimeoutMs));
    EXPECT_EQ(dismissed.at(0).at(0).toString(), "esc");
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.panel() == nullptr; }, kTryTimeoutMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !X11Window::viewable(panelId); }, kTryTimeoutMs));

    // A click in the transparent margin reaches the window below, which closes the flyout.
    controller.show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return controller.panel() && X11Window::focusWindow() == test::idOf(*controller.panel()); }, kTryTimeoutMs));
    ASSERT_TRUE(test::animationsAtRest()) << "the entrance ends";
    const QPoint margin(240, 240);
    ASSERT_TRUE(test::click(margin));
    EXPECT_TRUE(QTest::qWaitFor([&] { return below->presses.contains(margin); }, kTryTimeoutMs))
        << "the press in the margin falls through";
    ASSERT_TRUE(QTest::qWaitFor([&] { return dismissed.size() == 2; }, kTryTimeoutMs));
    EXPECT_TRUE(dismissed.at(1).at(0).toString().startsWith(QStringLiteral("local click in ")))
        << dismissed.at(1).at(0).toString().toStdString();
    EXPECT_EQ(dismissed.size(), 2) << "one click, one dismissal";

    // The same click, with the window below taking no focus: the flyout keeps the focus
    // through the press, unless another program takes it first. Either way the press in the
    // program's own window decides.
    below->hide();
    Below still;
    still.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    still.setAttribute(Qt::WA_ShowWithoutActivating);
    still.setGeometry(100, 100, 1000, 800);
    still.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::stackingOrder().contains(test::idOf(still)); }, kTryTimeoutMs));
    ForeignWindow foreign;
    ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::viewable(foreign.id()); }, kTryTimeoutMs));
    for (const bool focusFirst : {false, true}) {
        SCOPED_TRACE(focusFirst ? "the focus goes before the press" : "the press comes first");
        const qsizetype before = dismissed.size();
        controller.show();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return controller.panel() && X11Window::focusWindow() == test::idOf(*controller.panel()); }, kTryTimeoutMs));
        ASSERT_TRUE(test::animationsAtRest()) << "the entrance ends";
        ASSERT_TRUE(test::xdotool({QStringLiteral("mousemove"), QString::number(margin.x()),
                                   QString::number(margin.y())}));
        if (focusFirst) {
            foreign.takeFocus();
            ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::focusWindow() == nullptr; }, kTryTimeoutMs))
                << "the program hears of the lost focus";
        }
        const qsizetype pressesBefore = still.presses.size();
        ASSERT_TRUE(test::click(margin));
        EXPECT_TRUE(QTest::qWaitFor([&] { return still.presses.size() > pressesBefore; }, kTryTimeoutMs))
            << "the press in the margin falls through";
        ASSERT_TRUE(QTest::qWaitFor([&] { return dismissed.size() > before; }, kTryTimeoutMs));
        EXPECT_EQ(dismissed.at(before).at(0).toString(),
                  QStringLiteral("local click in ") + QLatin1String(still.metaObject()->className()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return controller.panel() == nullptr; }, kTryTimeoutMs));
    }

    // The news of a lost focus can come late. With the window manager held while one flyout
    // gives way to another, the program hears that the first lost the focus while the second
    // still waits for it, and the pointer rests away from the program's windows. That loss is
    // not the second flyout's: it stays open, and the click through its margin is local.
    FlyoutController next(store, [](FlyoutController&) { return new Body; });
    next.setAnchor([] { return FlyoutAnchor{QPointF(300, 400), DockEdge::left}; });
    QSignalSpy nextDismissed(&next, &FlyoutController::dismissed);
    controller.show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return controller.panel() && X11Window::focusWindow() == test::idOf(*controller.panel()); }, kTryTimeoutMs));
    ASSERT_TRUE(test::xdotool({QStringLiteral("mousemove"), QStringLiteral("1500"), QStringLiteral("1000")}));
    ASSERT_EQ(::kill(pid_t(windowManager.processId()), SIGSTOP), 0);
    next.show();
    controller.dismiss(QStringLiteral("programmatic"));
    const bool heard = QTest::qWaitFor([] { return QGuiApplication::focusWindow() == nullptr; }, kTryTimeoutMs);
    ASSERT_EQ(::kill(pid_t(windowManager.processId()), SIGCONT), 0);
    ASSERT_TRUE(heard) << "the program hears of the lost focus";
    EXPECT_TRUE(next.presented()) << nextDismissed.value(0).value(0).toString().toStdString();
    ASSERT_TRUE(next.panel());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return next.panel() && X11Window::focusWindow() == test::idOf(*next.panel()); }, kTryTimeoutMs));
    ASSERT_TRUE(test::animationsAtRest()) << "the entrance ends";

    // Where the focus goes decides nothing, only presses do: another program taking the focus
    // with the pointer away from the program's windows (as a window manager may, late, when the
    // flyout before this one goes) leaves the flyout open.
    foreign.takeFocus();
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::focusWindow() == nullptr; }, kTryTimeoutMs))
        << "the program hears of the lost focus";
    EXPECT_TRUE(next.presented()) << nextDismissed.value(0).value(0).toString().toStdString();

    // A left or right press in another program's window or on the bare desktop closes it, and
    // so does the click through its margin to the program's own window below.
    struct Press {
        QPoint at;
        const char* button;
        QString reason;
    };
    const QPoint foreignWindow(1915, 1075);
    const QPoint desktop(1500, 1000);
    const QString local = QStringLiteral("local click in ") + QLatin1String(still.metaObject()->className());
    for (const Press& press : {Press{foreignWindow, "1", QStringLiteral("global click type=1")},
                               Press{foreignWindow, "3", QStringLiteral("global click type=3")},
                               Press{desktop, "1", QStringLiteral("global click type=1")}, Press{margin, "1", local}}) {
        SCOPED_TRACE(press.reason.toStdString() + " at " + std::to_string(press.at.x()));
        if (!next.presented()) {
            next.show();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return next.panel() && X11Window::focusWindow() == test::idOf(*next.panel()); }, kTryTimeoutMs));
            ASSERT_TRUE(test::animationsAtRest()) << "the entrance ends";
        }
        const qsizetype before = nextDismissed.size();
        ASSERT_TRUE(test::xdotool({QStringLiteral("mousemove"), QString::number(press.at.x()),
                                   QString::number(press.at.y()), QStringLiteral("click"),
                                   QLatin1String(press.button)}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return nextDismissed.size() > before; }, kTryTimeoutMs));
        EXPECT_EQ(nextDismissed.at(before).at(0).toString(), press.reason);
        EXPECT_TRUE(QTest::qWaitFor([&] { return next.panel() == nullptr; }, kTryTimeoutMs));
    }
}

} // namespace
