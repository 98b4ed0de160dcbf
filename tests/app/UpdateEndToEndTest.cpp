// Updates in the built program, run from a release folder of its own against a local update
// server (UpdateReleaseFixture.h): a critical update veils the dock's cards, is put in place in
// the background for the next start, still veils the dock after a restart in which the server
// fails, and a click on the veil starts the new build in place of the running one. A required
// update stored by an earlier run veils the dock at start, and the veil's check downloads,
// installs and starts it. An ordinary update waits for somebody at the computer, and its
// panel's "Install now" installs and starts it without the panel coming back.

#include "ProgramChild.h"
#include "UpdateReleaseFixture.h"
#include "dock/AnimationClock.h"
#include "platform/UserIdle.h"
#include "support/StoreFixtures.h"
#include "support/WaitPast.h"
#include "updates/PanelButton.h"
#include "updates/PresenceWait.h"
#include "updates/UpdateAvailableView.h"
#include "updates/Updater.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <cmath>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kUpdateChildVariable = "PELLORIN_UPDATE_END_TO_END_CHILD";
constexpr auto kUpdateInstallChildVariable = "PELLORIN_UPDATE_INSTALL_END_TO_END_CHILD";
constexpr auto kUpdatePanelChildVariable = "PELLORIN_UPDATE_PANEL_END_TO_END_CHILD";
constexpr auto kUpdateRefusedChildVariable = "PELLORIN_UPDATE_REFUSED_END_TO_END_CHILD";
constexpr int kUpdateTimeoutMs = kProgramTimeoutMs;

TEST(UpdateEndToEndTest, ACriticalUpdateVeilsTheDockUntilItsNewBuildStarts)
{
    if (kUpdateTestProgram.isEmpty())
        GTEST_SKIP() << "the update test program's path was not given to the build";
    runProgramChild(kUpdateChildVariable, "UpdateEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

TEST(UpdateEndToEndTest, TheVeilsCheckInstallsAStoredRequiredUpdateAndStartsIt)
{
    if (kUpdateTestProgram.isEmpty())
        GTEST_SKIP() << "the update test program's path was not given to the build";
    runProgramChild(kUpdateInstallChildVariable, "UpdateInstallEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

TEST(UpdateEndToEndTest, AnOrdinaryUpdateWaitsForSomebodyAndInstallNowStartsIt)
{
    if (kUpdateTestProgram.isEmpty())
        GTEST_SKIP() << "the update test program's path was not given to the build";
    runProgramChild(kUpdatePanelChildVariable, "UpdatePanelEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

TEST(UpdateEndToEndTest, ARefusedUpdateIsNeverAnnounced)
{
    if (kUpdateTestProgram.isEmpty())
        GTEST_SKIP() << "the update test program's path was not given to the build";
    runProgramChild(kUpdateRefusedChildVariable, "UpdateRefusedEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

class UpdateEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    // A dock with the privacy card alone; the middle of the card, which the veil covers.
    QPointF dockWithOneCard()
    {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
        FileStatePersistence(statePath()).save(withCards({DockCard::privacy}));
        constexpr double scale = 0.375;
        constexpr double cardHeight = 84.674;
        const double dockTop = (1080 - std::ceil((cardHeight + 22 + 18 + 117) * scale)) / 2;
        return {12 + std::ceil((190.674 + 22) * scale) / 2.0, dockTop + (11 + cardHeight / 2) * scale};
    }

    // Clicks the veil at `at` once the dock stands at rest and the program's `checks`-th check
    // has ended (a click during a check joins it rather than starting one), then waits until
    // the new build has written its marker and the old one has quit.
    void clickVeilAndWaitForStart(QPointF at, int checks)
    {
        ASSERT_NO_FATAL_FAILURE(waitForDockAtRest());
        ASSERT_TRUE(logged(QStringLiteral("update check ended"), checks)) << debugLog().toStdString() << output();
        click(at);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !release.markerText().isEmpty(); }, kUpdateTimeoutMs))
            << debugLog().toStdString() << output();
        EXPECT_EQ(release.markerText(), release.root + QStringLiteral("/current/bin/pellorin")) << output();
        EXPECT_TRUE(pellorin.waitForFinished(kUpdateTimeoutMs)) << "the old build did not quit";
        EXPECT_EQ(pellorin.exitCode(), 0) << output();
    }

    void SetUp() override
    {
        ProgramChild::SetUp();
        ASSERT_TRUE(release.make(home.path() + QStringLiteral("/Pellorin"))) << release.error.toStdString();
        release.pointAtFeed(home.path() + QStringLiteral("/config"));
        program = release.program();
    }

    bool logged(const QString& line, int times = 1)
    {
        return QTest::qWaitFor([&] { return debugLog().count(line) >= times; }, kUpdateTimeoutMs);
    }

    // Starts the program and waits until the window manager manages its dock.
    void startDock()
    {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(QTest::qWaitFor([&] { return windowManaged(); }, kUpdateTimeoutMs))
            << output();
    }

    UpdateReleaseFixture release;
};

const bool updateChildRegistered =
    registerChildTest<UpdateEndToEndChild>(kUpdateChildVariable, "UpdateEndToEndChild", __FILE__, __LINE__);

void UpdateEndToEndChild::TestBody()
{
    const QPointF onCard = dockWithOneCard();

    // The check at start finds the critical build: the veil goes up and the build is put in
    // place for the next start, nothing started yet.
    release.offer(QStringLiteral("1.7.2"), QStringLiteral("172"), true);
    ASSERT_NO_FATAL_FAILURE(startDock());
    ASSERT_TRUE(logged(QStringLiteral("update veil shown 1.7.2"))) << debugLog().toStdString() << output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return release.currentBuild() == QStringLiteral("172"); }, kUpdateTimeoutMs))
        << output();
    EXPECT_TRUE(QFileInfo::exists(release.program())); // the running build stays
    EXPECT_TRUE(release.markerText().isEmpty());

    // After a restart of the same build, with the server failing, the veil is still up.
    ASSERT_NO_FATAL_FAILURE(stop(kUpdateTimeoutMs));
    release.server.serve("/feed.json", {.status = 500, .body = "down"});
    ASSERT_NO_FATAL_FAILURE(startDock());
    ASSERT_TRUE(logged(QStringLiteral("update veil shown 1.7.2"), 2)) << debugLog().toStdString() << output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return release.server.requests().size() >= 4; }, kUpdateTimeoutMs));

    // A click on the veil checks again, finds the build in place and starts it instead.
    release.offer(QStringLiteral("1.7.2"), QStringLiteral("172"), true);
    clickVeilAndWaitForStart(onCard, 2);
}

class UpdateInstallEndToEndChild : public UpdateEndToEndChild {
public:
    void TestBody() override;
};

const bool updateInstallChildRegistered = registerChildTest<UpdateInstallEndToEndChild>(
    kUpdateInstallChildVariable, "UpdateInstallEndToEndChild", __FILE__, __LINE__);

void UpdateInstallEndToEndChild::TestBody()
{
    // An earlier run stored the required update; the check at start fails, so nothing is
    // downloaded, and the veil is up from the stored record alone.
    const QPointF onCard = dockWithOneCard();
    QSettings(home.path() + QStringLiteral("/config/Pellorin/Pellorin.conf"), QSettings::IniFormat)
        .setValue(QStringLiteral("RequiredUpdate"), QByteArray(R"({"version":"1.7.2","build":"172"})"));
    release.server.serve("/feed.json", {.status = 500, .body = "down"});
    ASSERT_NO_FATAL_FAILURE(startDock());
    ASSERT_TRUE(logged(QStringLiteral("update veil shown 1.7.2"))) << debugLog().toStdString() << output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return release.server.requests().size() >= 1; }, kUpdateTimeoutMs));
    EXPECT_EQ(release.currentBuild(), QStringLiteral("171"));

    // The veil's check downloads it, puts it in place and starts it.
    release.offer(QStringLiteral("1.7.2"), QStringLiteral("172"), true);
    clickVeilAndWaitForStart(onCard, 1);
    EXPECT_EQ(release.currentBuild(), QStringLiteral("172"));
    EXPECT_TRUE(QFileInfo::exists(release.program())); // the old build stays
}

class UpdatePanelEndToEndChild : public UpdateEndToEndChild {
public:
    void TestBody() override;

protected:
    std::optional<QRect> updatePanel() const
    {
        const QStringList ids = visibleWindows(QStringLiteral("^Update available$"));
        if (ids.isEmpty())
            return std::nullopt;
        return X11Window::geometryOnScreen(ids.constFirst().toUInt());
    }
};

const bool updatePanelChildRegistered = registerChildTest<UpdatePanelEndToEndChild>(
    kUpdatePanelChildVariable, "UpdatePanelEndToEndChild", __FILE__, __LINE__);

void UpdatePanelEndToEndChild::TestBody()
{
    const QString notes = QStringLiteral("<ul><li>Faster start</li><li>Sharper icons</li></ul>");
    const QString shown = QStringLiteral("update available panel 1.7.2 (172)");
    release.offer(QStringLiteral("1.7.2"), QStringLiteral("172"), false, notes);
    (void)dockWithOneCard();

    // Nobody at the computer: the X server has had no input for longer than presence allows.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            const std::optional<double> idle = UserIdle::secondsSinceInput();
            return idle && *idle >= 16.0;
        },
        60000))
        << "the X server's idle time cannot be read or does not grow";

    // The check at start finds 1.7.2; its panel waits, through more than one presence poll.
    ASSERT_NO_FATAL_FAILURE(startDock());
    ASSERT_TRUE(logged(QStringLiteral("update available waits for presence 1.7.2 (172)")))
        << debugLog().toStdString() << output();
    waitPast(PresenceWait::pollIntervalMs);
    EXPECT_FALSE(debugLog().contains(shown)) << debugLog().toStdString();
    EXPECT_FALSE(updatePanel().has_value());

    // Somebody moves the pointer: the panel comes up.
    moveTo(QPointF(400, 300));
    moveTo(QPointF(420, 310));
    std::optional<QRect> panel;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (panel = updatePanel()).has_value(); }, kUpdateTimeoutMs))
        << debugLog().toStdString() << output();
    EXPECT_EQ(debugLog().count(shown), 1);

    // Where "Install now" is, from the same view laid out here; clicked once the window manager
    // has taken the panel in.
    AnimationClock::setFinishing(true);
    UpdateAvailableView replica(QStringLiteral("1.7.2"), Updater::highlights(notes, 4), {}, {});
    replica.fit();
    PanelButton* install = replica.installButton();
    const QPoint centre = install->mapTo(&replica, install->rect().center());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList ids = visibleWindows(QStringLiteral("^Update available$"));
            panel = updatePanel();
            return !ids.isEmpty() && X11Window::stackingOrder().contains(ids.constFirst().toUInt()) && panel;
        },
        kUpdateTimeoutMs))
        << debugLog().toStdString();
    click(QPointF(panel->topLeft() + centre));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !updatePanel(); }, kUpdateTimeoutMs))
        << debugLog().toStdString() << output();

    // The build is downloaded, put in place and started instead of this one, which quits
    // without the panel having come back for the build being installed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !release.markerText().isEmpty(); }, kUpdateTimeoutMs))
        << debugLog().toStdString() << output();
    EXPECT_EQ(release.markerText(), release.root + QStringLiteral("/current/bin/pellorin"));
    EXPECT_EQ(release.currentBuild(), QStringLiteral("172"));
    EXPECT_TRUE(QFileInfo::exists(release.program())); // the old build stays
    EXPECT_TRUE(pellorin.waitForFinished(kUpdateTimeoutMs)) << "the old build did not quit";
    EXPECT_EQ(pellorin.exitCode(), 0) << output();
    EXPECT_EQ(debugLog().count(shown), 1) << debugLog().toStdString();
}

class UpdateRefusedEndToEndChild : public UpdatePanelEndToEndChild {
public:
    void TestBody() override;
};

const bool updateRefusedChildRegistered = registerChildTest<UpdateRefusedEndToEndChild>(
    kUpdateRefusedChildVariable, "UpdateRefusedEndToEndChild", __FILE__, __LINE__);

void UpdateRefusedEndToEndChild::TestBody()
{
    // An ordinary update whose download is not the archive the feed signed.
    release.offer(QStringLiteral("1.7.2"), QStringLiteral("172"), false, QStringLiteral("<p>Faster</p>"));
    release.server.serve("/release-172.tar.gz", {.body = "not the archive"});
    (void)dockWithOneCard();
    ASSERT_NO_FATAL_FAILURE(startDock());
    ASSERT_TRUE(logged(QStringLiteral("update install refused 172"))) << debugLog().toStdString() << output();

    // Somebody moves the pointer: no panel offers what will not come, through more than one
    // presence poll after the move.
    moveTo(QPointF(400, 300));
    moveTo(QPointF(420, 310));
    waitPast(PresenceWait::pollIntervalMs);
    EXPECT_FALSE(updatePanel().has_value());
    EXPECT_FALSE(debugLog().contains(QStringLiteral("update available"))) << debugLog().toStdString();
    EXPECT_EQ(release.currentBuild(), QStringLiteral("171"));
}

} // namespace
