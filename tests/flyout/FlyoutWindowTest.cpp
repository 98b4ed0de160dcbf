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

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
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

quint32 idOf(const QWidget& widget)
{
    return quint32(widget.winId());
}

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool click(QPoint at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

TEST(FlyoutWindow, BehavesUnderARealWindowManager)
{
    for (const char* program : {"xvfb-run", "Xvfb", "xauth", "openbox", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            GTEST_SKIP() << program << " is not installed";
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("xvfb-run"),
                {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1920x1080x24 -nolisten tcp"),
                 QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=FlyoutWindowChild.*")});
    ASSERT_TRUE(child.waitForStarted());
    const bool finished = child.waitForFinished(180000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(finished) << "the child did not finish:\n" << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("[  SKIPPED ]"))) << output.toStdString();
}

class FlyoutWindowChild : public ::testing::Test {
public:
    void TestBody() override;

protected:
    void SetUp() override
    {
        ASSERT_TRUE(X11Window::available()) << "the child needs the xcb platform";
        ASSERT_FALSE(X11Window::windowManagerPresent()) << "the child's X server should be its own";
        windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(QTest::qWaitFor([] { return X11Window::windowManagerPresent(); }, 10000))
            << "openbox did not come up";
        // openbox announces itself before it takes windows in: show a probe until it does.
        bool managed = false;
        for (int attempt = 0; attempt < 20 && !managed; ++attempt) {
            QWidget probe;
            probe.setGeometry(0, 0, 10, 10);
            probe.show();
            managed = QTest::qWaitFor([&] { return X11Window::stackingOrder().contains(idOf(probe)); }, 500);
        }
        ASSERT_TRUE(managed) << "openbox does not take windows in";

        below = std::make_unique<Below>();
        below->setGeometry(100, 100, 1000, 800);
        below->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::stackingOrder().contains(idOf(*below)); }, 5000));
        below->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::focusWindow() == idOf(*below); }, 5000));
    }

    void TearDown() override
    {
        if (windowManager.state() != QProcess::NotRunning) {
            windowManager.terminate();
            if (!windowManager.waitForFinished(5000))
                windowManager.kill();
        }
    }

    QProcess windowManager;
    std::unique_ptr<Below> below;
};

const bool childRegistered = [] {
    if (qEnvironmentVariable(kChildVariable) != QStringLiteral("1"))
        return false;
    ::testing::RegisterTest("FlyoutWindowChild", "Checks", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new FlyoutWindowChild; });
    return true;
}();

void FlyoutWindowChild::TestBody()
{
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
    const quint32 panelId = idOf(*controller.panel());
    EXPECT_TRUE(QTest::qWaitFor([&] { return X11Window::focusWindow() == panelId; }, 5000))
        << "the flyout takes the focus";
    EXPECT_TRUE(QTest::qWaitFor([&] { return X11Window::geometryOnScreen(panelId) == QRect(220, 220, 460, 360); },
                                5000))
        << "the content's left edge stands on the anchor, centred on it";
    QTest::qWait(1000);
    ASSERT_TRUE(body);
    ASSERT_TRUE(click(body->field->mapToGlobal(body->field->rect().center())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return body && body->field->hasFocus(); }, 5000));
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("abc")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return body->field->text() == QStringLiteral("abc"); }, 5000));

    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dismissed.size() == 1; }, 5000));
    EXPECT_EQ(dismissed.at(0).at(0).toString(), "esc");
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.panel() == nullptr; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !X11Window::viewable(panelId); }, 5000));

    // A click in the transparent margin reaches the window below, which closes the flyout.
    controller.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::focusWindow() == idOf(*controller.panel()); }, 5000));
    QTest::qWait(1000);
    const QPoint margin(240, 240);
    ASSERT_TRUE(click(margin));
    EXPECT_TRUE(QTest::qWaitFor([&] { return below->presses.contains(margin); }, 5000))
        << "the press in the margin falls through";
    ASSERT_TRUE(QTest::qWaitFor([&] { return dismissed.size() == 2; }, 5000));
    EXPECT_TRUE(dismissed.at(1).at(0).toString().startsWith(QStringLiteral("local click in ")))
        << dismissed.at(1).at(0).toString().toStdString();
    EXPECT_EQ(dismissed.size(), 2) << "one click, one dismissal";
}

} // namespace
