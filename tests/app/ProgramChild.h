#pragma once

// The shared part of the end-to-end tests, which run the built program: the test itself only
// starts its child on an X server of its own (support/PrivateDisplay.h); the child, a
// ProgramChild, starts openbox and a private session bus, gives the program a fresh home and
// works it.

#include "platform/PrivateBus.h"
#include "platform/X11Window.h"
#include "store/FileStatePersistence.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramUnderTest.h"
#include "support/TestMain.h"

#include <QDBusConnectionInterface>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace pellorin::test {

#ifdef PELLORIN_EXECUTABLE
inline const QString kProgram = QStringLiteral(PELLORIN_EXECUTABLE);
#else
inline const QString kProgram;
#endif

// Generous: the program under test is built with sanitizers.
inline constexpr int kProgramTimeoutMs = 30000;

// Runs the child test `suite` on an X server of its own, `screen` large, unless the program or
// one of the tools it needs (those of missingProgram and `tools`) is not there.
inline void runProgramChild(const char* childVariable, const char* suite, const QStringList& tools,
                            QSize screen = QSize(1920, 1080))
{
    if (kProgram.isEmpty())
        GTEST_SKIP() << "the program's path was not given to the build";
    if (const QString missing = missingProgram(tools); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    runInPrivateDisplay(childVariable, suite, 180000, screen);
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
    }

    void TearDown() override
    {
        // A widget that could not be painted shows blank on the screen; Qt says so only on the
        // program's error output.
        (void)output();
        QStringList paintingWarnings;
        for (const QString& line : QString::fromUtf8(everything_).split(QLatin1Char('\n'))) {
            if (isPaintingWarning(line))
                paintingWarnings.append(line);
        }
        EXPECT_TRUE(paintingWarnings.isEmpty())
            << "the program could not paint:\n" << paintingWarnings.join(QLatin1Char('\n')).toStdString();
        if (pellorin.state() != QProcess::NotRunning) {
            pellorin.kill();
            pellorin.waitForFinished(5000);
        }
        stopProcess(windowManager);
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
        return FileStatePersistence(statePath()).load();
    }

    // What the program has written to its output and error since the last call.
    std::string output()
    {
        const QByteArray more = pellorin.readAll();
        everything_ += more;
        return QString::fromUtf8(more).toStdString();
    }

    void launch(QProcess& process, const QStringList& arguments)
    {
        markReleaseNotesSeen();
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
    }

    // A state the test wrote stands for an earlier run that has seen every release note, so
    // What's New does not come up over the screen unless the test's state asks for it (by
    // naming a seen version of its own).
    void markReleaseNotesSeen() const
    {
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

    // The content of the flyout shown last, from the debug log: the panel less its margins.
    std::optional<QRectF> lastFlyout() const
    {
        static const QRegularExpression frame(
            QStringLiteral("flyout show frame=\\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)"));
        std::optional<QRectF> last;
        auto matches = frame.globalMatch(debugLog());
        while (matches.hasNext()) {
            const QRegularExpressionMatch shown = matches.next();
            last = QRectF(shown.captured(1).toDouble(), shown.captured(2).toDouble(), shown.captured(3).toDouble(),
                          shown.captured(4).toDouble())
                       .adjusted(80, 80, -80, -80);
        }
        return last;
    }

    // Clicks `at` until the debug log shows `line` one more time than before.
    void clickUntilLogged(QPointF at, const QString& line)
    {
        const int before = static_cast<int>(debugLog().count(line));
        for (int attempt = 0; attempt < 10 && debugLog().count(line) == before; ++attempt) {
            click(at);
            (void)QTest::qWaitFor([&] { return debugLog().count(line) > before; }, 2000);
        }
        ASSERT_GT(debugLog().count(line), before) << debugLog().toStdString() << output();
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

    // The flyout's content: its window without the transparent margin.
    std::optional<QRectF> flyoutContent() const
    {
        const std::optional<QRect> window = flyoutWindow();
        if (!window)
            return std::nullopt;
        return QRectF(*window).adjusted(80, 80, -80, -80);
    }

    // Whether the window manager has taken one of the program's windows in (it lists it in its
    // stacking order): clicks on the dock reach it only from then on.
    bool windowManaged() const
    {
        const QList<quint32> managed = X11Window::stackingOrder();
        const QStringList ours = visibleWindows();
        return std::any_of(ours.begin(), ours.end(), [&](const QString& id) { return managed.contains(id.toUInt()); });
    }

    // The ids of the program's visible windows whose name matches `namePattern` (all of them
    // when it is empty).
    QStringList visibleWindows(const QString& namePattern = QString()) const
    {
        return runTool(QStringLiteral("xdotool"),
                       {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--pid"), QString::number(pellorin.processId()), QStringLiteral("--name"),
                        namePattern})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The program that launch() starts.
    QString program = kProgram;
    PrivateBus bus;
    QDBusConnection test{QString()};
    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess windowManager;
    QProcess pellorin;

private:
    // All that the program has written so far.
    QByteArray everything_;
};

} // namespace pellorin::test
