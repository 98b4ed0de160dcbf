/*
 * Tests which release notes are offered at launch or on request, and how their panel waits, opens
 * and closes. The launch tests call static functions that pick the notes and estimate the list's
 * height. The fixture's tests drive a controller over a store, a running version given as text and
 * a fake presence whose idle value the test sets. Control goes from a launch check through a delay
 * and a wait for presence to the panel, while an open request skips both; closing the panel is
 * what moves the seen version in the store forward.
 */
#include "updates/WhatsNewController.h"

#include "dock/DockTypeface.h"
#include "support/AnimationRest.h"
#include "updates/FakePresence.h"
#include "flyout/FlyoutScrollList.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "updates/PanelButton.h"
#include "updates/PanelText.h"
#include "updates/WhatsNewView.h"

#include <QKeyEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace pellorin;
using pellorin::test::FakePresence;

namespace {

// Keeps the order of the notes, so comparing with a list checks both which notes were picked and
// that they run from newest to oldest.
QStringList versionsOf(const std::vector<ReleaseNote>& notes)
{
    QStringList versions;
    for (const ReleaseNote& note : notes)
        versions.append(note.version);
    return versions;
}

// A state file that was there: the store is not a fresh install.
class LoadedPersistence final : public StatePersistence {
public:
    explicit LoadedPersistence(AppState state) : state_(std::move(state)) {}
    std::optional<AppState> load() override { return state_; }
    void save(const AppState& state) override { state_ = state; }
    std::optional<QString> url() const override { return std::nullopt; }

private:
    AppState state_;
};

// With nullopt the store was loaded but holds no seen version. That is not the same as a fresh
// install: the launch table expects notes for the first and none for the second.
std::unique_ptr<AppStore> storeWithSeen(std::optional<QString> seen)
{
    AppState state;
    state.seenReleaseNotesVersion = std::move(seen);
    return std::make_unique<AppStore>(std::make_unique<LoadedPersistence>(std::move(state)));
}

} // namespace

TEST(WhatsNewLaunch, PicksTheNotesNewerThanSeenUpToTheRunningVersion)
{
    // The seen version is excluded and the running one included: 1.7.0 seen and 1.7.1 running
    // gives 1.7.1 alone. Without a seen version there is no lower bound, so 1.6.1 gives each note
    // down to 1.3.0. A fresh install gives none, whatever was seen.
    const struct {
        bool fresh;
        std::optional<QString> seen;
        const char* running;
        QStringList versions;
    } cases[] = {
        {true, std::nullopt, "1.7.1", {}},
        {true, QStringLiteral("1.3.0"), "1.7.1", {}},
        {false, std::nullopt, "1.6.1", {"1.6.1", "1.6.0", "1.5.0", "1.4.0", "1.3.0"}},
        {false, QStringLiteral("1.7.0"), "1.7.1", {"1.7.1"}},
        {false, QStringLiteral("1.7.1"), "1.7.1", {}},
        {false, QStringLiteral("1.7.1"), "1.7.0", {}},
        {false, std::nullopt, "0", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(versionsOf(WhatsNewController::launchNotes(c.fresh, c.seen, QLatin1String(c.running))), c.versions)
            << c.fresh << " " << c.seen.value_or("-").toStdString() << " " << c.running;
    }
}

TEST(WhatsNewLaunch, ListHeightEstimate)
{
    const std::vector<ReleaseNote>& all = ReleaseNote::all();
    // Twenty-five items at 68, seven headings at 26 and six gaps of 18 between the seven notes:
    // 1700 + 182 + 108 = 1990.
    EXPECT_EQ(WhatsNewView::estimatedListHeight(all), 68 * 25 + 26 * 7 + 18 * 6);
    // A single note has no heading and no gap, so its four items alone count: 4 * 68 = 272.
    EXPECT_EQ(WhatsNewView::estimatedListHeight({all.front()}), 272);
    EXPECT_EQ(WhatsNewView::estimatedListHeight({}), 0);
}

class WhatsNewControllerTest : public ::testing::Test {
protected:
    void SetUp() override { AnimationClock::install(); }

    FakePresence presence;
    test::FinishedAnimations finished;
};

TEST_F(WhatsNewControllerTest, AFreshInstallMarksTheRunningVersionSeenAndShowsNothing)
{
    AppStore store(std::make_unique<InMemoryStatePersistence>());
    ASSERT_TRUE(store.isFreshInstall());
    WhatsNewController controller(store, QStringLiteral("1.7.1"), presence.sources());
    controller.checkAtLaunch();
    // Stored although nothing was shown, so a later launch offers only notes newer than this
    // version.
    EXPECT_EQ(store.state().seenReleaseNotesVersion, QStringLiteral("1.7.1"));
    EXPECT_FALSE(controller.isScheduled());
    EXPECT_EQ(controller.panel(), nullptr);
}

TEST_F(WhatsNewControllerTest, ADowngradeShowsNothingAndKeepsTheSeenVersion)
{
    auto store = storeWithSeen(QStringLiteral("1.7.1"));
    WhatsNewController controller(*store, QStringLiteral("1.7.0"), presence.sources());
    controller.checkAtLaunch();
    // If the older running version were stored here, the note for 1.7.1 would be offered a second
    // time after the next upgrade.
    EXPECT_EQ(store->state().seenReleaseNotesVersion, QStringLiteral("1.7.1"));
    EXPECT_FALSE(controller.isScheduled());
}

TEST_F(WhatsNewControllerTest, LaunchWaitsThenForPresenceAndStoresSeenOnlyOnClose)
{
    auto store = storeWithSeen(QStringLiteral("1.7.0"));
    WhatsNewController controller(*store, QStringLiteral("1.7.1"), presence.sources());
    controller.setLaunchDelay(10);
    controller.checkAtLaunch();
    // There are two stages: scheduled while the delay runs, then waiting until someone is present.
    // The seen version stays as it was through both.
    EXPECT_TRUE(controller.isScheduled());
    EXPECT_EQ(store->state().seenReleaseNotesVersion, QStringLiteral("1.7.0"));
    QTRY_VERIFY(controller.isWaiting());
    EXPECT_EQ(controller.panel(), nullptr);
    // Firing with the fake's starting idle value opens nothing, and the same call with idle at 1
    // does: the value read at that moment decides.
    presence.fire();
    EXPECT_EQ(controller.panel(), nullptr);

    presence.idle = 1;
    presence.fire();
    ASSERT_NE(controller.view(), nullptr);
    WhatsNewView* view = controller.view();
    EXPECT_EQ(versionsOf(view->notes()), QStringList{"1.7.1"});
    // One note: no version heading, and no scrolling.
    EXPECT_TRUE(view->headings().isEmpty());
    EXPECT_EQ(view->rows().size(), 4);
    EXPECT_EQ(view->scrollList(), nullptr);
    EXPECT_EQ(store->state().seenReleaseNotesVersion, QStringLiteral("1.7.0"));

    // Laid out before it is shown: "Continue" stands at the foot of the card.
    const QPoint button = view->continueButton()->mapTo(view, QPoint(0, 0));
    // The button's top must lie no more than 62 above the body's bottom edge. In a card not yet
    // laid out it would not stand there.
    EXPECT_GT(button.y(), view->bodyRect().bottom() - 24 - 36 - 2);
    view->continueButton()->click();
    EXPECT_EQ(controller.panel(), nullptr);
    EXPECT_EQ(store->state().seenReleaseNotesVersion, QStringLiteral("1.7.1"));
}

TEST_F(WhatsNewControllerTest, AnOpenRequestReplacesTheWaitAndListsEveryNote)
{
    auto store = storeWithSeen(QStringLiteral("1.7.0"));
    WhatsNewController controller(*store, QStringLiteral("1.7.1"), presence.sources());
    controller.showWhenPresent(ReleaseNote::notes(QStringLiteral("1.7.1")));
    ASSERT_TRUE(controller.isWaiting());
    controller.openRequest();
    EXPECT_FALSE(controller.isWaiting());
    EXPECT_EQ(presence.running(), 0);
    ASSERT_NE(controller.view(), nullptr);
    // The seen 1.7.0 would leave one note. A request takes no account of it and lists each note up
    // to the running version.
    EXPECT_EQ(controller.view()->notes().size(), 7u);
    // A heading and the items of each note; the list makes the lines near its view.
    EXPECT_EQ(controller.view()->lines().size(), 7u + 25u);
    EXPECT_EQ(controller.view()->headings()[0]->text(), QStringLiteral("1.7.1"));
    // Taller than 380 points: the notes scroll.
    ASSERT_NE(controller.view()->scrollList(), nullptr);
    EXPECT_EQ(controller.view()->scrollList()->listHeight(), 380);

    // A second request replaces the panel.
    QPointer<RaisedPanel> first = controller.panel();
    controller.openRequest();
    // The QPointer turns null when the first panel is deleted, so a new panel that happens to get
    // the same address is not mistaken for it.
    EXPECT_NE(controller.panel(), first);

    // Esc (once clicked into) closes it and stores the running version.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(controller.panel(), &escape);
    EXPECT_EQ(controller.panel(), nullptr);
    EXPECT_EQ(store->state().seenReleaseNotesVersion, QStringLiteral("1.7.1"));
}

TEST_F(WhatsNewControllerTest, ClosingNeverMovesTheSeenVersionBack)
{
    // The seen version is ahead of the running one, as after a downgrade, so closing must keep the
    // higher of the two.
    auto store = storeWithSeen(QStringLiteral("1.9.0"));
    WhatsNewController controller(*store, QStringLiteral("1.7.1"), presence.sources());
    controller.openRequest();
    ASSERT_NE(controller.panel(), nullptr);
    controller.close();
    EXPECT_EQ(store->state().seenReleaseNotesVersion, QStringLiteral("1.9.0"));
    // Older than every note: a request finds nothing and shows nothing.
    WhatsNewController old(*store, QStringLiteral("1.0"), presence.sources());
    old.openRequest();
    EXPECT_EQ(old.panel(), nullptr);
}

TEST_F(WhatsNewControllerTest, TheVersionsAreInTheStoresFigureFace)
{
    auto store = storeWithSeen(QStringLiteral("1.7.0"));
    store->setDockFont(DockFont::system);
    WhatsNewController controller(*store, QStringLiteral("1.7.1"), presence.sources());
    controller.showWhenPresent(ReleaseNote::notes(QStringLiteral("1.7.1")));
    // The request brings in all the notes. The wait holds only one, and a lone note has no heading
    // whose font could be compared.
    controller.openRequest();
    ASSERT_NE(controller.view(), nullptr);
    ASSERT_FALSE(controller.view()->headings().isEmpty());
    const QFont expected = dockFontFace(DockFont::system, 11);
    const QFont heading = controller.view()->headings().front()->font();
    EXPECT_EQ(heading.family(), expected.family());
    EXPECT_DOUBLE_EQ(heading.pointSizeF(), expected.pointSizeF());
}
