// The built program with odd things in place of the files it keeps in the user's folders: a
// FIFO as the state file or as the settings file does not hold up the start (the dock shows
// and "--quit" ends it), a change made in the dock started past a FIFO state file is saved in a
// new state file with the FIFO moved aside, a settings file linked to a device node is never
// written through, and
// a state file another program puts in place while the dock runs is kept beside the dock's own.

#include "ProgramChild.h"

#include "store/coding/EnumCoding.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kFifoChildVariable = "PELLORIN_USER_FILES_FIFO_CHILD";
constexpr auto kDeviceChildVariable = "PELLORIN_USER_FILES_DEVICE_CHILD";
constexpr auto kOutsideChildVariable = "PELLORIN_USER_FILES_OUTSIDE_CHILD";

const QStringList kTools{QStringLiteral("xdotool"), QStringLiteral("xprop"), QStringLiteral("dbus-daemon")};

bool isFifo(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

bool isCharacterDevice(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISCHR(status.st_mode);
}

// A character device node like /dev/null's at `path`; false when the system does not let this
// user make one.
bool makeDeviceNode(const QString& path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

TEST(UserFilesEndToEndTest, AFifoAsTheStateOrSettingsFileDoesNotHoldTheDock)
{
    runProgramChild(kFifoChildVariable, "UserFilesFifoEndToEndChild", kTools);
}

TEST(UserFilesEndToEndTest, ASettingsFileLinkedToADeviceIsNeverWrittenThrough)
{
    const QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    if (!makeDeviceNode(scratch.filePath(QStringLiteral("node"))))
        GTEST_SKIP() << "this user may not make a device node (mknod needs CAP_MKNOD)";
    runProgramChild(kDeviceChildVariable, "UserFilesDeviceEndToEndChild", kTools);
}

TEST(UserFilesEndToEndTest, AStateFileAnotherProgramPutInPlaceIsKept)
{
    runProgramChild(kOutsideChildVariable, "UserFilesOutsideEndToEndChild", kTools);
}

class UserFilesChild : public ProgramChild {
protected:
    // All that the program has written so far, in every run.
    QByteArray said()
    {
        heard_ += QByteArray::fromStdString(output());
        return heard_;
    }

    QString settingsPath() const { return home.path() + QStringLiteral("/config/Pellorin/Pellorin.conf"); }

    // Starts the program and waits until its dock stands on the screen.
    void startDock()
    {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(waitForDockAtRest());
    }

    // Ends the running program as a user would, with "pellorin --quit".
    void quitDock()
    {
        QProcess quit;
        launch(quit, {QStringLiteral("--quit")});
        ASSERT_TRUE(quit.waitForFinished(kProgramTimeoutMs)) << quit.readAll().toStdString();
        EXPECT_EQ(quit.exitCode(), 0) << quit.readAll().toStdString();
        ASSERT_TRUE(pellorin.waitForFinished(kProgramTimeoutMs)) << said().toStdString();
        EXPECT_EQ(pellorin.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(pellorin.exitCode(), 0) << said().toStdString();
    }

private:
    QByteArray heard_;
};

class UserFilesFifoEndToEndChild : public UserFilesChild {
public:
    void TestBody() override;
};

const bool fifoChildRegistered = registerChildTest<UserFilesFifoEndToEndChild>(
    kFifoChildVariable, "UserFilesFifoEndToEndChild", __FILE__, __LINE__);

void UserFilesFifoEndToEndChild::TestBody()
{
    // A FIFO that nobody writes to as the state file: opening it to read would wait for ever.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(statePath()).constData(), 0600), 0);
    ASSERT_NO_FATAL_FAILURE(startDock());
    EXPECT_TRUE(said().contains("State file is not a regular file; starting fresh")) << said().toStdString();

    // The user starts the focus task from the card's badge: it is saved in a new state file,
    // and the first save of the run has moved the FIFO aside as it is.
    ASSERT_FALSE(startFocusFromBadge().isEmpty());
    ASSERT_NO_FATAL_FAILURE(quitDock());
    EXPECT_TRUE(QFileInfo(statePath()).isFile() && !QFileInfo(statePath()).isSymLink());
    const std::optional<AppState> saved = savedState();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->focusTimer.phase.kind, FocusTimer::Phase::Kind::running);
    const QDir folder(QFileInfo(statePath()).absolutePath());
    const QStringList aside =
        folder.entryList({QStringLiteral("state.unreadable-*.json")}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    ASSERT_EQ(aside.size(), 1) << folder.entryList().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(isFifo(folder.filePath(aside.front())));
    EXPECT_TRUE(said().contains("Moved the state file that could not be read aside as " + aside.front().toUtf8()))
        << said().toStdString();

    // The same as the settings file (in place of the one the first run saved), with a
    // readable state.
    ASSERT_TRUE(QFile::remove(statePath()));
    FileStatePersistence(statePath()).save(AppState{});
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsPath()).absolutePath()));
    QFile::remove(settingsPath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(settingsPath()).constData(), 0600), 0);
    ASSERT_NO_FATAL_FAILURE(startDock());
    ASSERT_NO_FATAL_FAILURE(quitDock());
    EXPECT_TRUE(isFifo(settingsPath()));
    EXPECT_TRUE(said().contains("Settings file " + QFile::encodeName(settingsPath()) + " is not a regular file"))
        << said().toStdString();
}

class UserFilesDeviceEndToEndChild : public UserFilesChild {
public:
    void TestBody() override;
};

const bool deviceChildRegistered = registerChildTest<UserFilesDeviceEndToEndChild>(
    kDeviceChildVariable, "UserFilesDeviceEndToEndChild", __FILE__, __LINE__);

void UserFilesDeviceEndToEndChild::TestBody()
{
    // The settings file is a link to a device node of the test's own. The dock records the end
    // of its update check at the start in the settings: that save must not replace the node.
    const QString node = home.path() + QStringLiteral("/node");
    ASSERT_TRUE(makeDeviceNode(node));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsPath()).absolutePath()));
    ASSERT_TRUE(QFile::link(node, settingsPath()));
    FileStatePersistence(statePath()).save(AppState{});

    ASSERT_NO_FATAL_FAILURE(startDock());
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("update check ended")); },
                                kProgramTimeoutMs))
        << debugLog().toStdString();
    // Quitting waits for the settings writes under way.
    ASSERT_NO_FATAL_FAILURE(quitDock());
    EXPECT_TRUE(isCharacterDevice(node));
    EXPECT_EQ(QFileInfo(settingsPath()).symLinkTarget(), node);
    EXPECT_FALSE(QFileInfo::exists(node + QStringLiteral(".lock")));
}

class UserFilesOutsideEndToEndChild : public UserFilesChild {
public:
    void TestBody() override;
};

const bool outsideChildRegistered = registerChildTest<UserFilesOutsideEndToEndChild>(
    kOutsideChildVariable, "UserFilesOutsideEndToEndChild", __FILE__, __LINE__);

void UserFilesOutsideEndToEndChild::TestBody()
{
    // The dock starts on file A: one task of 25 minutes, not started.
    AppState a;
    FocusTask task;
    task.id = QUuid::createUuid();
    task.title = QStringLiteral("Dock's own task");
    task.durationSeconds = 1500;
    a.tasks = {task};
    a.focusTaskID = task.id;
    a.focusTimer = FocusTimer::resetTo(&a.tasks.front());
    a.appearance.hiddenCards.clear();
    for (const DockCard card : allCases<DockCard>())
        if (card != DockCard::focus)
            a.appearance.hiddenCards.insert(card);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(a);
    ASSERT_NO_FATAL_FAILURE(startDock());

    // Another program renames its own file B over it.
    AppState b = a;
    b.tasks.front().title = QStringLiteral("Another program's task");
    const QString elsewhere = home.path() + QStringLiteral("/elsewhere.json");
    FileStatePersistence(elsewhere).save(b);
    QByteArray bBytes;
    {
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bBytes = file.readAll();
    }
    ASSERT_EQ(::rename(QFile::encodeName(elsewhere).constData(), QFile::encodeName(statePath()).constData()), 0);

    // The user starts the focus task from the card's badge, then quits.
    ASSERT_FALSE(startFocusFromBadge().isEmpty());
    ASSERT_NO_FATAL_FAILURE(quitDock());

    // The dock's change is in the state file; B is kept beside it.
    const std::optional<AppState> saved = savedState();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->tasks.front().title, QStringLiteral("Dock's own task"));
    EXPECT_EQ(saved->focusTimer.phase.kind, FocusTimer::Phase::Kind::running);
    const QDir folder(QFileInfo(statePath()).absolutePath());
    const QStringList kept = folder.entryList({QStringLiteral("state.outside-*.json")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << folder.entryList().join(QLatin1Char(' ')).toStdString();
    QFile outside(folder.filePath(kept.front()));
    ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
    EXPECT_EQ(outside.readAll(), bBytes);
    EXPECT_TRUE(said().contains("kept that version as " + kept.front().toUtf8())) << said().toStdString();
}

} // namespace
