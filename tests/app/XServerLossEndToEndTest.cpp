// The built program on an X server of the test's own that goes away without a stop signal, as
// a logout that ends the display does: a change made just before is still in the state file.

#include "ProgramPaths.h"

#include "platform/PrivateBus.h"
#include "store/FileStatePersistence.h"
#include "support/PrivateDisplay.h"
#include "support/ProgramUnderTest.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

const QString kProgram = builtProgramPath();

// Generous: the program is built with sanitizers and the machine may be busy.
constexpr int kXServerLossTimeoutMs = 30000;

TEST(XServerLossEndToEndTest, AChangeJustBeforeTheXServerGoesAwayIsWritten)
{
    if (kProgram.isEmpty())
        GTEST_SKIP() << "the program's path was not given to the build";
    if (const QString missing = missingProgram({QStringLiteral("dbus-daemon")}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";

    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());

    // An X server for the program alone; it prints the display it took.
    QProcess display;
    display.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                           QStringLiteral("-screen"), QStringLiteral("0"),
                                           QStringLiteral("1280x800x24")});
    ASSERT_TRUE(display.waitForStarted(kXServerLossTimeoutMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.canReadLine(); }, kXServerLossTimeoutMs));
    const QString number = QString::fromLatin1(display.readLine()).trimmed();
    ASSERT_FALSE(number.isEmpty());

    // A focus countdown that ran out while the program was not running: its first tick, a
    // second after the start, completes the task and schedules a save.
    AppState state;
    FocusTask task;
    task.id = QUuid::createUuid();
    task.title = QStringLiteral("Write the report");
    task.durationSeconds = 1500;
    task.status = TaskStatus::doing;
    state.tasks = {task};
    state.focusTaskID = task.id;
    state.focusTimer.duration = 1500;
    state.focusTimer.phase = FocusTimer::Phase::running(Date::now().addingSeconds(-60));
    // Every release note seen: the launch writes nothing of its own before the tick.
    state.seenReleaseNotesVersion = QStringLiteral("9999");
    const QString statePath = home.path() + QStringLiteral("/data/Pellorin/state.json");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath).absolutePath()));
    FileStatePersistence(statePath).save(state);

    QProcessEnvironment environment = programEnvironment(home.path(), bus.address());
    environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + number);
    environment.remove(QStringLiteral("XAUTHORITY"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("persistence.debug=true"));
    QProcess pellorin;
    pellorin.setProcessEnvironment(environment);
    pellorin.setProcessChannelMode(QProcess::MergedChannels);
    pellorin.start(kProgram, {});
    ASSERT_TRUE(pellorin.waitForStarted(kXServerLossTimeoutMs));

    // The X server goes away as soon as the change is made, well within the save's delay.
    QByteArray output;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            output += pellorin.readAll();
            return output.contains("Save scheduled");
        },
        kXServerLossTimeoutMs))
        << output.toStdString();
    display.kill();
    ASSERT_TRUE(display.waitForFinished(kXServerLossTimeoutMs));

    ASSERT_TRUE(pellorin.waitForFinished(kXServerLossTimeoutMs)) << output.toStdString();
    output += pellorin.readAll();
    EXPECT_TRUE(output.contains("The X11 connection broke")) << output.toStdString();
    EXPECT_NE(pellorin.exitCode(), 0);
    const std::optional<AppState> saved = FileStatePersistence(statePath).load();
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->tasks.size(), 1u);
    EXPECT_EQ(saved->tasks.front().status, TaskStatus::done) << output.toStdString();
}

} // namespace
