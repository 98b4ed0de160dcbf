// A flyout under a real X server and window manager (openbox): it opens beside its anchor,
// takes the keyboard focus, closes on Esc and on a click in another window, and lets clicks
// in its transparent margins through to the window below.
//
// The test program runs on the offscreen platform, so the checks run in a child: this same
// program under xvfb-run on an X server of its own, with the xcb platform and only
// FlyoutWindowChild selected, a test that exists only in the child.

#include "flyout/FlyoutController.h"

#include "platform/X11Window.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "support/AnimationRest.h"
#include "support/PrivateDisplay.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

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
        ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::stackingOrder().contains(test::idOf(*below)); }, 5000));
        below->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::focusWindow() == test::idOf(*below); }, 5000));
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

    // Opens beside the anchor, takes the focus, and its field takes typing once it settles.
    controller.show();
    ASSERT_TRUE(controller.panel());
    const quint32 panelId = test::idOf(*controller.panel());
    EXPECT_TRUE(QTest::qWaitFor([&] { return X11Window::focusWindow() == panelId; }, 5000))
        << "the flyout takes the focus";
    EXPECT_TRUE(QTest::qWaitFor([&] { return X11Window::geometryOnScreen(panelId) == QRect(220, 220, 460, 360); },
                                5000))
        << "the content's left edge stands on the anchor, centred on it";
    ASSERT_TRUE(test::animationsAtRest()) << "the entrance ends";
    ASSERT_TRUE(body);
    ASSERT_TRUE(test::click(body->field->mapToGlobal(body->field->rect().center())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return body && body->field->hasFocus(); }, 5000));
    ASSERT_TRUE(test::xdotool({QStringLiteral("type"), QStringLiteral("abc")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return body->field->text() == QStringLiteral("abc"); }, 5000));

    ASSERT_TRUE(test::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dismissed.size() == 1; }, 5000));
    EXPECT_EQ(dismissed.at(0).at(0).toString(), "esc");
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.panel() == nullptr; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !X11Window::viewable(panelId); }, 5000));

    // A click in the transparent margin reaches the window below, which closes the flyout.
    controller.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::focusWindow() == test::idOf(*controller.panel()); }, 5000));
    ASSERT_TRUE(test::animationsAtRest()) << "the entrance ends";
    const QPoint margin(240, 240);
    ASSERT_TRUE(test::click(margin));
    EXPECT_TRUE(QTest::qWaitFor([&] { return below->presses.contains(margin); }, 5000))
        << "the press in the margin falls through";
    ASSERT_TRUE(QTest::qWaitFor([&] { return dismissed.size() == 2; }, 5000));
    EXPECT_TRUE(dismissed.at(1).at(0).toString().startsWith(QStringLiteral("local click in ")))
        << dismissed.at(1).at(0).toString().toStdString();
    EXPECT_EQ(dismissed.size(), 2) << "one click, one dismissal";
}

} // namespace
