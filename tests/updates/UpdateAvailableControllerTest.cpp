/*
 * Feeds an Updater by hand and checks what UpdateAvailableController makes of it. A build that is
 * found and staged starts a presence wait, the poll that finds somebody puts up the panel, and
 * clearing the update ends whichever of the two is there. The buttons and keys of the panel lead
 * back to the updater, whose state is checked in turn. With the idle time at 0 there is no wait,
 * and the panel is up when found() returns.
 */
#include "updates/UpdateAvailableController.h"

#include "support/AnimationRest.h"
#include "updates/FakePresence.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "updates/PanelButton.h"
#include "updates/PanelText.h"
#include "updates/UpdateAvailableView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <gtest/gtest.h>

using namespace pellorin;
using pellorin::test::FakePresence;

// Each test makes its controller as a local, so it is destroyed before the updater, store and
// presence it was given. The presence has to outlive its timers, which take themselves off its
// list when they are destroyed.
class UpdateAvailableControllerTest : public ::testing::Test {
protected:
    void SetUp() override { AnimationClock::install(); }

    // Reports a build that is not critical (the false) and then its staging. The build number
    // alone ties the two calls together.
    void found(const QString& version, const QString& build, const QStringList& highlights = {})
    {
        updater.handleFound(version, build, false, highlights);
        updater.handleStaged(build);
    }

    AppStore store{std::make_unique<InMemoryStatePersistence>()};
    Updater updater;
    FakePresence presence;
    test::FinishedAnimations finished;
};

TEST_F(UpdateAvailableControllerTest, WaitsForSomebodyThenShowsTheUpdate)
{
    UpdateAvailableController controller(updater, store, presence.sources());
    found(QStringLiteral("1.7.2"), QStringLiteral("43"), {QStringLiteral("<b>One</b>"), QStringLiteral("Two")});
    EXPECT_TRUE(controller.isWaiting());
    EXPECT_EQ(controller.panel(), nullptr);
    // The build is already the one being shown while the wait runs, before there is a panel.
    EXPECT_EQ(controller.showing(), QStringLiteral("43"));
    // Still idle for 60 seconds: this poll finds nobody.
    presence.fire();
    EXPECT_EQ(controller.panel(), nullptr);

    presence.idle = 3;
    presence.fire();
    ASSERT_NE(controller.panel(), nullptr);
    EXPECT_FALSE(controller.isWaiting());
    EXPECT_EQ(presence.running(), 0);
    EXPECT_TRUE(controller.panel()->isVisible());
    EXPECT_EQ(controller.panel()->size(), controller.view()->size());
    EXPECT_GT(controller.view()->height(), 200);
    UpdateAvailableView* view = controller.view();
    ASSERT_NE(view, nullptr);
    // The text names the version, 1.7.2, while showing() above answers with the build, 43.
    EXPECT_EQ(view->subtitle()->text(), QStringLiteral("Pellorin 1.7.2 is ready to install."));
    // Feed text is never read as markup.
    ASSERT_EQ(view->highlightLabels().size(), 2);
    EXPECT_EQ(view->highlightLabels()[0]->textFormat(), Qt::PlainText);
    EXPECT_EQ(view->subtitle()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view->highlightLabels()[0]->text(), QStringLiteral("<b>One</b>"));

    // Centred across the primary screen's available area and raised by 6 % of its height.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Floating-point rectangles, because QRect::center() gives whole pixels and would use up
        // the tolerance. The half pixel is for the panel's own whole-pixel position: on an area
        // 1080 high the rise is 64.8.
        const QRectF area(screen->availableGeometry());
        // The view fills the panel, as the equal sizes above show, so adding the panel's position
        // turns the body's rectangle into screen coordinates.
        const QRectF body(view->bodyRect().translated(controller.panel()->pos()));
        EXPECT_NEAR(body.center().x(), area.center().x(), 0.5);
        EXPECT_NEAR(area.center().y() - body.center().y(), 0.06 * area.height(), 0.5);
    }
}

TEST_F(UpdateAvailableControllerTest, ClearingTheUpdateEndsTheWaitOrThePanel)
{
    UpdateAvailableController controller(updater, store, presence.sources());
    found(QStringLiteral("1.7.2"), QStringLiteral("43"));
    ASSERT_TRUE(controller.isWaiting());
    updater.handleNoUpdate();
    EXPECT_FALSE(controller.isWaiting());
    EXPECT_EQ(presence.running(), 0);
    EXPECT_FALSE(controller.showing().has_value());
    // Somebody is there now, but the wait's timer has stopped, so the poll has nothing to run.
    presence.idle = 0;
    presence.fire();
    EXPECT_EQ(controller.panel(), nullptr);

    // A build that was cleared, unlike one put off with Later, is announced again, and at once
    // since the idle time is 0.
    found(QStringLiteral("1.7.2"), QStringLiteral("43"));
    ASSERT_NE(controller.panel(), nullptr);
    // Guarded, because the closed panel may be deleted at once or only hidden until later; both
    // pass.
    QPointer<QWidget> panel = controller.panel();
    updater.handleNoUpdate();
    EXPECT_EQ(controller.panel(), nullptr);
    EXPECT_TRUE(panel.isNull() || !panel->isVisible());
}

TEST_F(UpdateAvailableControllerTest, SameBuildKeepsItsPanelAndANewBuildReplacesIt)
{
    presence.idle = 0;
    UpdateAvailableController controller(updater, store, presence.sources());
    found(QStringLiteral("1.7.2"), QStringLiteral("43"), {QStringLiteral("First")});
    QPointer<RaisedPanel> first = controller.panel();
    ASSERT_NE(first, nullptr);
    // Other highlights for the same build do not rebuild the panel: it goes on showing the first
    // ones.
    found(QStringLiteral("1.7.2"), QStringLiteral("43"), {QStringLiteral("Other")});
    EXPECT_EQ(controller.panel(), first);
    EXPECT_EQ(controller.view()->highlightLabels()[0]->text(), QStringLiteral("First"));

    // Nobody there: the old panel stays until the new one goes up.
    presence.idle = 60;
    found(QStringLiteral("1.7.3"), QStringLiteral("44"));
    EXPECT_EQ(controller.panel(), first);
    // A panel and a wait can stand side by side: panel() is still build 43's while the wait is for
    // build 44.
    EXPECT_TRUE(controller.isWaiting());
    presence.idle = 0;
    presence.fire();
    ASSERT_NE(controller.panel(), nullptr);
    EXPECT_NE(controller.panel(), first);
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    EXPECT_EQ(controller.view()->subtitle()->text(), QStringLiteral("Pellorin 1.7.3 is ready to install."));
    // Build 44 came without highlights, so the view has no box for them.
    EXPECT_EQ(controller.view()->highlightsBox(), nullptr);
}

TEST_F(UpdateAvailableControllerTest, LaterAndInstallNowCloseThePanelAndTellTheUpdater)
{
    presence.idle = 0;
    UpdateAvailableController controller(updater, store, presence.sources());
    found(QStringLiteral("1.7.2"), QStringLiteral("43"));
    ASSERT_NE(controller.view(), nullptr);
    controller.view()->laterButton()->click();
    EXPECT_EQ(controller.panel(), nullptr);
    EXPECT_FALSE(updater.available().has_value());
    // Put off for this run: the same build found again is not announced.
    found(QStringLiteral("1.7.2"), QStringLiteral("43"));
    EXPECT_EQ(controller.panel(), nullptr);

    // Putting off holds for one build only: 43 stays quiet, 44 is announced.
    found(QStringLiteral("1.7.3"), QStringLiteral("44"));
    ASSERT_NE(controller.view(), nullptr);
    // Esc, once the panel is key, is Later.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the panel, so the test does not depend on the platform giving it the
    // keyboard focus.
    QCoreApplication::sendEvent(controller.panel(), &escape);
    EXPECT_EQ(controller.panel(), nullptr);
    EXPECT_FALSE(updater.available().has_value());

    found(QStringLiteral("1.7.4"), QStringLiteral("45"));
    ASSERT_NE(controller.view(), nullptr);
    controller.view()->installButton()->click();
    EXPECT_EQ(controller.panel(), nullptr);
    EXPECT_FALSE(updater.available().has_value());
    // Install now runs a check the user asked for.
    EXPECT_EQ(updater.outcome().kind, Updater::Outcome::Kind::checking);

    // The updater is still checking at this point, and a newer build is announced all the same.
    found(QStringLiteral("1.7.5"), QStringLiteral("46"));
    ASSERT_NE(controller.panel(), nullptr);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(controller.panel(), &enter);
    EXPECT_EQ(controller.panel(), nullptr);
}

TEST_F(UpdateAvailableControllerTest, CriticalUpdatesAndErrorsShowNoPanel)
{
    // With somebody present, no presence wait can be what keeps the panel away.
    presence.idle = 0;
    UpdateAvailableController controller(updater, store, presence.sources());
    updater.handleFound(QStringLiteral("2.0"), QStringLiteral("99"), true, {});
    EXPECT_EQ(controller.panel(), nullptr);
    updater.handleAborted(UpdateError::failed(QStringLiteral("Bad feed.")));
    EXPECT_EQ(controller.panel(), nullptr);
    // Neither the critical build nor the error leaves a build behind that is being announced.
    EXPECT_FALSE(controller.showing().has_value());
}
