#pragma once

// The shared part of the end-to-end tests, which run the built program: the test itself only
// starts its child on an X server of its own (support/PrivateDisplay.h); the child, a
// ProgramChild, starts openbox and a private session bus, gives the program a fresh home and
// works it.

#include "ProgramPaths.h"

#include "platform/PrivateBus.h"
#include "platform/X11Window.h"
#include "store/FileStatePersistence.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramUnderTest.h"
#include "support/TestMain.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace pellorin::test {

inline const QString kProgram = builtProgramPath();

// Qt's default message pattern, with a mark at the end of each warning that names its category.
// Before its mark, a warning also carries the calls that raised it, so that one met once in many
// runs can be traced from the failed run's output alone.
inline constexpr char kMarkedMessagePattern[] =
    "%{if-category}%{category}: %{endif}%{message}"
    "%{if-warning} [raised at %{backtrace depth=24 separator=\" < \"}] <qt-warning %{category}>%{endif}"
    "%{if-critical} [raised at %{backtrace depth=24 separator=\" < \"}] <qt-critical %{category}>%{endif}"
    "%{if-fatal} <qt-fatal %{category}>%{endif}";

// The lines of `output` (written under kMarkedMessagePattern) that end a warning of Qt's or of
// code that names no category (a message of several lines ends at its mark); the program's own
// categories report what it met (a damaged file, a missing service) and are left out.
inline QStringList qtWarnings(const QString& output)
{
    static const QRegularExpression mark(QStringLiteral(" <qt-(warning|critical|fatal) (default|qt\\.[^>]*)>$"));
    QStringList warnings;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (isPaintingWarning(line) || mark.match(line).hasMatch())
            warnings.append(line);
    }
    return warnings;
}

// Generous: the program under test is built with sanitizers.
inline constexpr int kProgramTimeoutMs = 30000;

// How long a child may take unless its test says otherwise: several times what an end-to-end
// child takes on an idle machine.
inline constexpr int kChildTimeoutMs = 180000;

// Runs the child test `suite` on an X server of its own, `screen` large, unless the program or
// one of the tools it needs (those of missingProgram and `tools`) is not there; it fails unless
// the child ends within `timeoutMs`.
inline void runProgramChild(const char* childVariable, const char* suite, const QStringList& tools,
                            QSize screen = kPrivateScreen, int timeoutMs = kChildTimeoutMs)
{
    if (kProgram.isEmpty())
        GTEST_SKIP() << "the program's path was not given to the build";
    if (const QString missing = missingProgram(tools); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    runInPrivateDisplay(childVariable, suite, screen, timeoutMs);
}

class ProgramChild : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning()) << "the private session bus did not start";
        ASSERT_NO_FATAL_FAILURE(startWindowManager(windowManager));
        test = bus.connect(QStringLiteral("end to end"));
        ASSERT_TRUE(test.isConnected());
        ASSERT_TRUE(home.isValid());
        environment = programEnvironment(home.path(), bus.address());
        // Qt's own output as it is, each warning marked at its end with its category, so that
        // TearDown tells Qt's warnings from the program's own reports.
        environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QString::fromLatin1(kMarkedMessagePattern));
        // A session has a runtime folder of the user's own (Qt warns without one).
        const QString runtime = home.path() + QStringLiteral("/runtime");
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    }

    void TearDown() override
    {
        // A widget that could not be painted shows blank on the screen, an animation without a
        // target or a timer in the wrong thread does nothing: Qt says so only as a warning on
        // the program's error output. Any warning of Qt's fails the test.
        (void)output();
        const QStringList warnings = qtWarnings(QString::fromUtf8(everything_));
        EXPECT_TRUE(warnings.isEmpty()) << "Qt warned:\n" << warnings.join(QLatin1Char('\n')).toStdString();
        if (pellorin.state() != QProcess::NotRunning) {
            pellorin.kill();
            pellorin.waitForFinished(5000);
        }
        stopProcess(windowManager);
        stopProcess(notificationServer);
    }

    // Starts python-dbusmock's notification server on the private session bus and waits until
    // it has its name; it ends with the test.
    void startNotificationServer()
    {
        QProcessEnvironment mockEnvironment = QProcessEnvironment::systemEnvironment();
        mockEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        notificationServer.setProcessEnvironment(mockEnvironment);
        notificationServer.start(QStringLiteral("/usr/bin/python3"),
                                 {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"),
                                  QStringLiteral("--template"), QStringLiteral("notification_daemon")});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return test.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")); },
            kProgramTimeoutMs));
    }

    QString statePath() const { return home.path() + QStringLiteral("/data/Pellorin/state.json"); }

    QString debugLog() const
    {
        QFile file(home.path() + QStringLiteral("/state/Pellorin/debug.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    std::optional<AppState> savedState() const
    {
        if (!QFile::exists(statePath()))
            return std::nullopt;
        try {
            return FileStatePersistence(statePath()).load();
        } catch (const PersistenceError&) {
            return std::nullopt; // no state file yet: a FIFO in its place, say
        }
    }

    // What the program has written to its output and error since the last call.
    std::string output()
    {
        const QByteArray more = pellorin.isOpen() ? pellorin.readAll() : QByteArray();
        everything_ += more;
        return QString::fromUtf8(more).toStdString();
    }

    // Starts the program with `arguments`, in the test's environment or in `in`.
    void launch(QProcess& process, const QStringList& arguments) { launch(process, arguments, environment); }
    void launch(QProcess& process, const QStringList& arguments, const QProcessEnvironment& in)
    {
        markReleaseNotesSeen();
        // What the program said in its last run is kept before a new run starts afresh.
        if (&process == &pellorin)
            (void)output();
        process.setProcessEnvironment(in);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
    }

    // A state the test wrote stands for an earlier run that has seen every release note, so
    // What's New does not come up over the screen unless the test's state asks for it (by
    // naming a seen version of its own).
    void markReleaseNotesSeen() const
    {
        // Only a state file: a test may put a FIFO in its place, which a read would wait on.
        if (!QFileInfo(statePath()).isFile())
            return;
        QFile file(statePath());
        if (!file.open(QIODevice::ReadOnly))
            return;
        QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        file.close();
        if (!document.isObject() || document.object().contains(QLatin1String("seenReleaseNotesVersion")))
            return;
        QJsonObject root = document.object();
        root.insert(QLatin1String("seenReleaseNotesVersion"), QStringLiteral("9999"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QJsonDocument(root).toJson());
    }

    // Starts the program and waits until it has taken its name on the bus.
    void start()
    {
        launch(pellorin, {});
        ASSERT_TRUE(pellorin.waitForStarted(kProgramTimeoutMs));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return test.interface()->isServiceRegistered(QStringLiteral("app.pellorin.Pellorin")); },
            kProgramTimeoutMs))
            << output();
    }

    // Asks the program to quit as the session does (SIGTERM) and waits until it has ended,
    // its state saved.
    void stop(int capMs = kProgramTimeoutMs)
    {
        pellorin.terminate();
        ASSERT_TRUE(pellorin.waitForFinished(capMs)) << output();
    }

    // Clicks the left button at `at` on the screen, rounded to whole pixels.
    static void click(QPointF at) { pellorin::test::click(at.toPoint()); }

    // The state file's text, empty while there is none.
    QString stateText() const
    {
        QFile file(statePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // A picture of `area` of the screen.
    static QImage shot(const QRect& area)
    {
        return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    }

    // The line a flyout last logged its place with: shown or laid out.
    QString lastFlyoutLine() const
    {
        const QString log = debugLog();
        const qsizetype shown = log.lastIndexOf(QStringLiteral("flyout show frame="));
        const qsizetype laidOut = log.lastIndexOf(QStringLiteral("flyout relayout frame="));
        return laidOut > shown ? QStringLiteral("flyout relayout frame=") : QStringLiteral("flyout show frame=");
    }

    // The "content=(x, y, w, h)" of the last flyout line that begins with `prefix` and its frame.
    std::optional<QRectF> loggedContent(const QString& prefix) const
    {
        const QString number = QStringLiteral("([-0-9.]+)");
        const QString rect = QStringLiteral("\\(%1, %1, %1, %1\\)").arg(number);
        return lastLoggedRect(QRegularExpression(QRegularExpression::escape(prefix)
                                                 + QStringLiteral("\\([^)]*\\) content=") + rect));
    }

    // The rectangle of the last debug log line that holds `prefix` followed by "(x, y, w, h)".
    std::optional<QRectF> loggedRect(const QString& prefix) const
    {
        return lastLoggedRect(QRegularExpression(QRegularExpression::escape(prefix)
                                                 + QStringLiteral("\\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)")));
    }

    // The rectangle in the first four captures of the last debug log line `pattern` matches.
    std::optional<QRectF> lastLoggedRect(const QRegularExpression& pattern) const
    {
        std::optional<QRectF> last;
        auto matches = pattern.globalMatch(debugLog());
        while (matches.hasNext()) {
            const QRegularExpressionMatch found = matches.next();
            last = QRectF(found.captured(1).toDouble(), found.captured(2).toDouble(), found.captured(3).toDouble(),
                          found.captured(4).toDouble());
        }
        return last;
    }

    // The panel of the flyout shown or laid out last, as the debug log gives it: its window,
    // which keeps to the screen.
    std::optional<QRect> loggedFlyoutPanel() const
    {
        const std::optional<QRectF> frame = loggedRect(lastFlyoutLine());
        return frame ? std::optional<QRect>(frame->toRect()) : std::nullopt;
    }

    // The content of the flyout shown or laid out last (the bubble's box inside the panel's
    // transparent margins, on the screen), as the debug log gives it.
    std::optional<QRect> loggedFlyoutContent() const
    {
        const std::optional<QRectF> content = loggedContent(lastFlyoutLine());
        return content ? std::optional<QRect>(content->toRect()) : std::nullopt;
    }

    // The content of the flyout shown last, from the debug log.
    std::optional<QRectF> lastFlyout() const { return loggedContent(QStringLiteral("flyout show frame=")); }

    // Whether one of the program's windows that the window manager has taken in (or that it
    // leaves alone: an override-redirect panel) stands at `frame` on the screen: it has come to
    // rest where the program put it.
    bool windowAtRest(const QRect& frame) const
    {
        const QList<quint32> managed = X11Window::stackingOrder();
        const QStringList ours = visibleWindows();
        return std::any_of(ours.begin(), ours.end(), [&](const QString& id) {
            return (managed.contains(id.toUInt()) || X11Window::overrideRedirect(id.toUInt()))
                   && X11Window::geometryOnScreen(id.toUInt()) == frame;
        });
    }

    // Waits until the dock stands managed where the program last placed it.
    void waitForDockAtRest()
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const std::optional<QRectF> dock = loggedRect(QStringLiteral("dock placed frame="));
                return dock && windowAtRest(dock->toRect());
            },
            kProgramTimeoutMs))
            << debugLog().toStdString() << output();
    }

    // A point across the middle of the card `kind` (its raw name), `down` of its length from its
    // top, once the dock is at rest, as the program placed it.
    QPointF cardCentre(const QString& kind, double down = 0.5)
    {
        waitForDockAtRest();
        const std::optional<QRectF> card = loggedRect(QStringLiteral("dock card %1 at=").arg(kind));
        EXPECT_TRUE(card.has_value()) << kind.toStdString() << " is not on the dock: " << debugLog().toStdString();
        return card ? QPointF(card->center().x(), card->top() + card->height() * down) : QPointF();
    }

    // Clicks the card `kind` (`down` of its length from its top) once the dock is at rest and
    // waits until the dock has taken the click.
    void clickCard(const QString& kind, double down = 0.5)
    {
        const QPointF at = cardCentre(kind, down);
        const QString clicked = QStringLiteral("card click ") + kind;
        const qsizetype before = debugLog().count(clicked);
        click(at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().count(clicked) > before; }, kProgramTimeoutMs))
            << debugLog().toStdString() << output();
    }

    // Clicks the focus card's bolt badge, which starts the focus task, and waits until the
    // state file says the countdown runs; the badge's rectangle on the screen (empty when it
    // is not on the dock).
    QRectF startFocusFromBadge()
    {
        const std::optional<QRectF> badge = placedOnCard(QStringLiteral("bolt badge"), QStringLiteral("focus"));
        EXPECT_TRUE(badge) << debugLog().toStdString();
        if (!badge)
            return {};
        click(badge->center());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const std::optional<AppState> now = savedState();
                return now && now->focusTimer.phase.kind == FocusTimer::Phase::Kind::running;
            },
            kProgramTimeoutMs))
            << output();
        return *badge;
    }

    // Where on the screen the widget `name` of the card `kind` stands once the dock is at rest
    // and the widget's place, which it writes a turn after it is shown or moved, lies on the
    // card as the dock placed it (nothing when it never does).
    std::optional<QRectF> placedOnCard(const QString& name, const QString& kind)
    {
        waitForDockAtRest();
        const QString prefix = name + QStringLiteral(" placed at=");
        std::optional<QRectF> onScreen;
        const bool placed = QTest::qWaitFor(
            [&] {
                const std::optional<QRectF> dock = loggedRect(QStringLiteral("dock placed frame="));
                const std::optional<QRectF> card = loggedRect(QStringLiteral("dock card %1 at=").arg(kind));
                const std::optional<QRectF> widget = loggedRect(prefix);
                if (!dock || !card || !widget)
                    return false;
                onScreen = widget->translated(dock->topLeft());
                return card->adjusted(-1, -1, 1, 1).contains(onScreen->center());
            },
            kProgramTimeoutMs);
        return placed ? onScreen : std::nullopt;
    }

    // Clicks the card `kind` and waits until its flyout stands at rest, managed where the
    // program placed it; the flyout's panel.
    QRect openFlyout(const QString& kind, double down = 0.5)
    {
        const qsizetype shown = debugLog().count(QStringLiteral("flyout show frame="));
        clickCard(kind, down);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return debugLog().count(QStringLiteral("flyout show frame=")) > shown; }, kProgramTimeoutMs))
            << debugLog().toStdString();
        return flyoutAtRest();
    }

    // Waits until the flyout shown or laid out last stands managed where the program put it
    // and its entrance has ended (its controls stand where they stay); its panel (an empty
    // rectangle when it does not come to rest).
    QRect flyoutAtRest()
    {
        std::optional<QRect> panel;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QString log = debugLog();
                if (log.lastIndexOf(QStringLiteral("flyout settled")) < log.lastIndexOf(QStringLiteral("flyout show frame=")))
                    return false;
                panel = loggedFlyoutPanel();
                return panel && windowAtRest(*panel);
            },
            kProgramTimeoutMs))
            << debugLog().toStdString();
        return panel.value_or(QRect());
    }

    // Where on the screen the flyout's widget `name` stands, as the program placed it, once the
    // flyout is at rest.
    std::optional<QRectF> placedInFlyout(const QString& name)
    {
        const QRect panel = flyoutAtRest();
        const QString prefix = name + QStringLiteral(" placed at=");
        if (!QTest::qWaitFor([&] { return loggedRect(prefix).has_value(); }, kProgramTimeoutMs))
            return std::nullopt;
        return loggedRect(prefix)->translated(panel.topLeft());
    }

    // Posts the program's distributed notification `name` on the session bus, as another
    // program does.
    void postNotification(const QString& name) const
    {
        QProcess script;
        script.setProcessEnvironment(environment);
        script.start(QStandardPaths::findExecutable(QStringLiteral("dbus-send")),
                     {QStringLiteral("--session"), QStringLiteral("--type=signal"),
                      QStringLiteral("/app/pellorin/Pellorin"), QStringLiteral("app.pellorin.Pellorin.") + name});
        ASSERT_TRUE(script.waitForFinished(kProgramTimeoutMs));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    }

    // Sends the hook `name`, with `object` as its argument, from the test's own connection to
    // the private session bus.
    void sendHook(const QString& name, const std::optional<QString>& object = std::nullopt)
    {
        QDBusMessage message = QDBusMessage::createSignal(QStringLiteral("/app/pellorin/Pellorin"),
                                                          QStringLiteral("app.pellorin.Pellorin"), name);
        if (object)
            message << *object;
        ASSERT_TRUE(test.send(message));
    }

    // Presses and releases the key `name` (an xdotool key name).
    static void key(const QString& name) { runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), name}); }

    // Moves the pointer to `at` on the screen, rounded to whole pixels.
    static void moveTo(QPointF at)
    {
        runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(qRound(at.x())),
                                            QString::number(qRound(at.y()))});
    }

    // The flyout's window: the largest of the program's windows standing beside the dock.
    std::optional<QRect> flyoutWindow() const
    {
        std::optional<QRect> largest;
        for (const QString& id : visibleWindows()) {
            const std::optional<QRect> frame = X11Window::geometryOnScreen(id.toUInt());
            if (frame && frame->x() > 0 && (!largest || frame->height() > largest->height()))
                largest = frame;
        }
        return largest;
    }

    // The flyout's content: its window without the transparent margin, whose part on each side
    // the program logged (less than 80 where the window keeps to the screen).
    std::optional<QRectF> flyoutContent() const
    {
        const std::optional<QRect> window = flyoutWindow();
        if (!window)
            return std::nullopt;
        return QRectF(window->marginsRemoved(loggedFlyoutMargins()));
    }

    // The transparent margin the flyout shown or laid out last has on each side of its window.
    QMargins loggedFlyoutMargins() const
    {
        const std::optional<QRect> panel = loggedFlyoutPanel();
        const std::optional<QRect> content = loggedFlyoutContent();
        if (!panel || !content)
            return {80, 80, 80, 80};
        return {content->left() - panel->left(), content->top() - panel->top(), panel->right() - content->right(),
                panel->bottom() - content->bottom()};
    }

    // Whether the window manager has taken one of the program's windows in (it lists it in its
    // stacking order), or one that it leaves alone (override-redirect) is mapped: clicks on the
    // dock reach it only from then on.
    bool windowManaged() const
    {
        const QList<quint32> managed = X11Window::stackingOrder();
        const QStringList ours = visibleWindows();
        return std::any_of(ours.begin(), ours.end(), [&](const QString& id) {
            return managed.contains(id.toUInt()) || X11Window::overrideRedirect(id.toUInt());
        });
    }

    // The ids of the program's visible windows whose name matches `namePattern` (all of them
    // when it is empty). xdotool walks the whole tree of windows and ends at a BadWindow error,
    // its list unprinted, when a window (of any client) is destroyed under it: such a search is
    // made again, since its empty answer would say that the program shows no window.
    QStringList visibleWindows(const QString& namePattern = QString()) const
    {
        QElapsedTimer searching;
        searching.start();
        do {
            QProcess search;
            search.start(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--pid"), QString::number(pellorin.processId()), QStringLiteral("--name"),
                          namePattern});
            if (!search.waitForFinished(10000))
                return {};
            if (!search.readAllStandardError().contains("BadWindow"))
                return QString::fromUtf8(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        } while (searching.elapsed() < kProgramTimeoutMs);
        return {};
    }

    // The program that launch() starts.
    QString program = kProgram;
    PrivateBus bus;
    QDBusConnection test{QString()};
    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess windowManager;
    QProcess notificationServer;
    QProcess pellorin;

private:
    // All that the program has written so far.
    QByteArray everything_;
};

} // namespace pellorin::test
