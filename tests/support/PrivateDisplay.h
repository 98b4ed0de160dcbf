#pragma once

// Tests that need a real X server and a window manager, each on an X server of its own.
//
// The test programs run on the offscreen platform, side by side on the one X server of the test
// run, where other tests' windows would take the focus or clicks and the load slows a window
// manager started there. Such a test runs this same program again on an X server of its own
// (`runInPrivateDisplay`), with the xcb platform and only a child test selected: a test
// registered only in the child (`registerChildTest`), so the test run never lists it. The child
// starts openbox on its own server (`startWindowManager`), or the window manager that
// PELLORIN_TEST_WINDOW_MANAGER names (`testWindowManager`).
//
// Header only: the child's side reads the window manager's answers through the platform
// library, which not every test program links.

#include "platform/X11Window.h"
#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <iostream>

namespace pellorin::test {

// The window manager a child starts: the one PELLORIN_TEST_WINDOW_MANAGER names (openbox, i3,
// fluxbox, xfwm4 or awesome), openbox without it.
inline QString testWindowManager()
{
    const QString named = qEnvironmentVariable("PELLORIN_TEST_WINDOW_MANAGER");
    return named.isEmpty() ? QStringLiteral("openbox") : named;
}

// The first program that is not installed of those a private X server with a window manager
// needs (Xvfb, the window manager) and then of `more`; empty when all are there.
inline QString missingProgram(const QStringList& more = {})
{
    QStringList programs{QStringLiteral("Xvfb"), testWindowManager()};
    programs += more;
    for (const QString& program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return program;
    }
    return {};
}

// Registers `Child` (a test with its own TestBody) as the test `suite`.Checks, in the child
// that `childVariable` set to "1" selects only. Meant for a namespace-scope initialiser.
template <class Child>
bool registerChildTest(const char* childVariable, const char* suite, const char* file, int line)
{
    if (qEnvironmentVariable(childVariable) != QStringLiteral("1"))
        return false;
    ::testing::RegisterTest(suite, "Checks", nullptr, nullptr, file, line,
                            []() -> ::testing::Test* { return new Child; });
    return true;
}

// The screen of a private X server unless a test asks for another.
inline constexpr QSize kPrivateScreen{1920, 1080};

// An X server of this process's own (Xvfb, 24 bits deep, no TCP, and `more` arguments) for as
// long as it lives. The server picks a free display number itself and reports it once it takes
// connections, so two started at once never share one.
class PrivateXServer {
public:
    explicit PrivateXServer(QSize screen = kPrivateScreen, const QStringList& more = {})
    {
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(QStringLiteral("Xvfb"),
                      QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                  QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                                  QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")}
                          + more);
        if (!server_.waitForStarted(30000))
            return;
        // The number comes as one line on the server's standard output when it is ready.
        QByteArray reported;
        const QDeadlineTimer deadline(60000);
        while (!reported.contains('\n') && server_.state() == QProcess::Running && !deadline.hasExpired()) {
            if (server_.bytesAvailable() == 0)
                server_.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
            reported += server_.readAllStandardOutput();
        }
        bool number = false;
        const int display = reported.trimmed().toInt(&number);
        if (reported.contains('\n') && number)
            display_ = QStringLiteral(":%1").arg(display);
    }

    ~PrivateXServer()
    {
        if (server_.state() == QProcess::NotRunning)
            return;
        server_.terminate();
        if (!server_.waitForFinished(10000)) {
            server_.kill();
            server_.waitForFinished(10000);
        }
    }

    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // The server's display name (":N"); empty when it did not come up.
    QString display() const { return display_; }
    QString errorString() const { return server_.errorString(); }

private:
    QProcess server_;
    QString display_;
};

// Runs this test program again on an X server of its own (PrivateXServer, `screen` large, started
// with `serverArguments` besides its own),
// with the xcb platform, `childVariable` set to "1" and only the tests of `suite` selected.
// The child's output goes to this program's standard output as it comes. Fails the calling
// test unless the child ends within `timeoutMs` with status 0, having passed its one test and
// skipped none.
inline void runInPrivateDisplay(const char* childVariable, const char* suite, QSize screen = kPrivateScreen,
                                int timeoutMs = 180000, const QStringList& serverArguments = {})
{
    const PrivateXServer server(screen, serverArguments);
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not come up: " << server.errorString().toStdString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.remove(QStringLiteral("XAUTHORITY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.*").arg(QString::fromLatin1(suite))});
    ASSERT_TRUE(child.waitForStarted()) << "the child did not start: " << child.errorString().toStdString();

    QByteArray output;
    const auto forward = [&] {
        const QByteArray more = child.readAll();
        output += more;
        std::cout << more.toStdString() << std::flush;
    };
    const QDeadlineTimer deadline(timeoutMs);
    bool finished = false;
    while (!finished && !deadline.hasExpired()) {
        finished = child.waitForFinished(int(qMin<qint64>(deadline.remainingTime(), 1000)));
        forward();
    }
    ASSERT_TRUE(finished) << "the child did not finish within " << timeoutMs << " ms (its output is above)";
    const QString text = QString::fromLocal8Bit(output);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "the child crashed (its output is above)";
    EXPECT_EQ(child.exitCode(), 0) << "the child failed (its output is above)";
    EXPECT_TRUE(text.contains(QStringLiteral("[  PASSED  ] 1 test"))) << "the child passed no test";
    EXPECT_FALSE(text.contains(QStringLiteral("[  SKIPPED ]"))) << "the child skipped its test";
}

// Whether the window manager takes new windows in: openbox announces itself before it is ready
// and loses windows mapped in between, so a probe is shown until one is taken in (every window
// manager here lists the windows it manages in _NET_CLIENT_LIST_STACKING).
inline bool windowManagerManagesWindows(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QWidget probe;
        probe.setGeometry(0, 0, 10, 10);
        probe.show();
        const auto id = quint32(probe.winId());
        if (QTest::qWaitFor([&] { return X11Window::stackingOrder().contains(id); }, 1000))
            return true;
    }
    return false;
}

// In the child: starts the window manager (testWindowManager()) in `windowManager` on the
// child's own X server and waits until it manages windows. Each runs with a home of its own and
// no configuration of the user's: i3 without a bar, fluxbox with its defaults, xfwm4 without
// its compositor, awesome with its stock configuration. Generous waits: the machine may be busy with the other tests.
inline void startWindowManager(QProcess& windowManager)
{
    ASSERT_TRUE(X11Window::available()) << "the child needs the xcb platform";
    ASSERT_FALSE(X11Window::windowManagerPresent()) << "the child's X server should be its own";
    const QString name = testWindowManager();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString program = name;
    QStringList arguments;
    static QTemporaryDir home;
    if (name != QStringLiteral("openbox")) {
        ASSERT_TRUE(home.isValid());
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        // No accessibility bus of its own for a GTK window manager.
        environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    }
    if (name == QStringLiteral("openbox")) {
        arguments = {QStringLiteral("--sm-disable")};
    } else if (name == QStringLiteral("i3")) {
        // Without a configuration i3 would start its wizard and a bar; a configuration without
        // the version line is taken for an old one and converted, and the conversion adds a bar,
        // which comes up whenever it is ready and takes a strip of the screen.
        QFile config(home.filePath(QStringLiteral("i3.config")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        config.write("# i3 config file (v4)\nfont pango:monospace 8\n");
        config.close();
        arguments = {QStringLiteral("-c"), config.fileName()};
    } else if (name == QStringLiteral("xfwm4")) {
        arguments = {QStringLiteral("--compositor=off"), QStringLiteral("--sm-client-disable")};
        // xfwm4 reads its settings from xfconf over the session bus and ends without one.
        if (!environment.contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"))) {
            arguments.prepend(program);
            arguments.prepend(QStringLiteral("--"));
            program = QStringLiteral("dbus-run-session");
        }
    } else {
        ASSERT_TRUE(name == QStringLiteral("fluxbox") || name == QStringLiteral("awesome"))
            << "no such window manager for the tests";
    }
    windowManager.setProcessEnvironment(environment);
    windowManager.setProcessChannelMode(QProcess::ForwardedChannels);
    windowManager.start(program, arguments);
    ASSERT_TRUE(windowManager.waitForStarted(10000)) << name.toStdString() << " did not start";
    ASSERT_TRUE(QTest::qWaitFor([] { return X11Window::windowManagerPresent(); }, 30000))
        << name.toStdString() << " did not come up";
    ASSERT_TRUE(windowManagerManagesWindows(30000)) << name.toStdString() << " does not take windows in";
}

// In the child: whether a compositor paints the screen, waiting up to `timeoutMs`. A compositor
// takes its selection (which the panels watch) before it paints its first frame; until then the
// X server shows a see-through window's pixels as they stand, so what a compositor would blend
// shows black. Two probe windows in the screen's corner, out of the window manager's hands (no
// focus, no stacking): one of a known colour under a see-through one, which shows that colour
// only once the windows are composited.
inline bool compositorComposites(int timeoutMs)
{
    const QColor key(20, 200, 120);
    const QRect spot(QGuiApplication::primaryScreen()->geometry().bottomRight() - QPoint(7, 7), QSize(8, 8));
    const Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint;
    QWidget under(nullptr, flags);
    QPalette palette = under.palette();
    palette.setColor(QPalette::Window, key);
    under.setPalette(palette);
    under.setAutoFillBackground(true);
    under.setGeometry(spot);
    under.show();
    QWidget over(nullptr, flags); // made after, so stacked above
    over.setAttribute(Qt::WA_TranslucentBackground);
    over.setGeometry(spot);
    over.show();
    const QPoint at = spot.center();
    return QTest::qWaitFor(
        [&] {
            return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0)
                == key;
        },
        timeoutMs);
}

// The X window of `widget` (created when it has none yet).
inline quint32 idOf(const QWidget& widget)
{
    return quint32(widget.winId());
}

// Runs xdotool with `arguments` on the child's X server; whether it succeeded.
inline bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Moves the pointer to `at` on the screen and clicks the left button there.
inline bool click(QPoint at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

// In the child: a test whose body runs beside openbox, started before it and ended after it.
class WindowManagedTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startWindowManager(windowManager)); }
    void TearDown() override { stopProcess(windowManager); }

    QProcess windowManager;
};

} // namespace pellorin::test
