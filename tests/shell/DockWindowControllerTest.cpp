#include "dock/CalloutPanel.h"
#include "dock/CalloutPresence.h"
#include "dock/DockPanel.h"
#include "dock/DockRootView.h"
#include "dock/FlyoutPanel.h"
#include "dock/DockView.h"
#include "dock/PanelOutline.h"
#include "dock/ViewEnvironment.h"
#include "dock/WindowShape.h"
#include "features/money/ExpenseDayRow.h"
#include "shell/DockAutoHide.h"
#include "shell/DockPlacement.h"
#include "shell/DockWindowController.h"
#include "flyout/FlyoutController.h"
#include "settings/SettingsWindowController.h"
#include "support/AnimationRest.h"
#include "support/StoreFixtures.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace pellorin {
namespace {

using test::StoreHarness;

// The dock showing only `shown`, with no hydration reminder due during a test.
AppState withCards(const std::vector<DockCard>& shown)
{
    AppState state = test::withCards(shown);
    state.hydrationTimer.dueDate = test::localDate(2030, 1, 1);
    return state;
}

class DockWindowControllerTest : public ::testing::Test {
protected:
    explicit DockWindowControllerTest(AppState state = withCards({DockCard::focus, DockCard::clock, DockCard::notes,
                                                                  DockCard::hydration}))
        : harness(std::move(state)), settings(*harness.store), dock(*harness.store, settings)
    {
        AnimationClock::install();
        dock.setPointerSource([this] { return pointer; });
        dock.start();
    }
    ~DockWindowControllerTest() override
    {
        for (const FlyoutKind kind : allCases<FlyoutKind>())
            dock.flyoutController(kind).dismiss(QStringLiteral("programmatic"));
    }

    QRectF visible() const { return QRectF(QGuiApplication::primaryScreen()->availableGeometry()); }
    AppStore& store() { return *harness.store; }
    // Waits until the animations have come to rest.
    static void settle() { EXPECT_TRUE(test::animationsAtRest()); }
    // Waits (generously: the tests may run on a loaded machine) until `done` holds.
    template <class Condition>
    static bool eventually(Condition done)
    {
        return QTest::qWaitFor(done, 10000);
    }

    StoreHarness harness;
    SettingsWindowController settings;
    QPointF pointer{-500, -500};
    DockWindowController dock;
};

TEST_F(DockWindowControllerTest, TheDockStandsOnItsEdgeAtTheSizeOfItsCards)
{
    const QSize fitting = dock.rootView().fittingSize();
    EXPECT_EQ(dock.panel().size(), fitting);
    EXPECT_EQ(dock.dockSize(), QSizeF(fitting.width() - 80, fitting.height() - 150));
    const QRectF rect = dock.dockRect();
    EXPECT_DOUBLE_EQ(rect.left(), visible().left() + 12);
    EXPECT_NEAR(rect.center().y(), visible().center().y(), 0.5);
    EXPECT_TRUE(dock.panel().isVisible());

    // The flyout anchor: 8 points right of the dock, level with the card's middle.
    const FlyoutAnchor anchor = dock.anchor(FlyoutKind::clock, std::nullopt);
    EXPECT_DOUBLE_EQ(anchor.point.x(), rect.right() + 8);
    EXPECT_NEAR(anchor.point.y(), rect.top() + (11 + 334.674 + 66) * 0.375, 1e-9);
}

TEST_F(DockWindowControllerTest, OneFlyoutAtATimeAndOnlyForCardsOnTheDock)
{
    FlyoutController& clock = dock.flyoutController(FlyoutKind::clock);
    FlyoutController& notes = dock.flyoutController(FlyoutKind::notes);
    dock.toggleFlyout(FlyoutKind::clock);
    EXPECT_TRUE(clock.presented());
    dock.toggleFlyout(FlyoutKind::notes);
    EXPECT_FALSE(clock.presented());
    EXPECT_TRUE(notes.presented());
    dock.toggleFlyout(FlyoutKind::notes);
    EXPECT_FALSE(notes.presented());

    // The weather card is not on the dock: its request does nothing.
    dock.toggleFlyout(FlyoutKind::weather);
    EXPECT_FALSE(dock.flyoutController(FlyoutKind::weather).presented());
    EXPECT_FALSE(dock.anyFlyoutPresented());
}

TEST_F(DockWindowControllerTest, HidingSlidesTheDockOffAndLeavesTheNotch)
{
    const QPoint shown = dock.panel().pos();
    dock.hide();
    EXPECT_TRUE(dock.isHidden());
    ASSERT_NE(dock.notch(), nullptr);
    EXPECT_TRUE(dock.notch()->isVisible());
    const QPoint hidden = shown + QPoint(-(int(dock.dockSize().width()) + 12), 0);
    EXPECT_TRUE(eventually([&] { return dock.panel().pos() == hidden; }));
    EXPECT_EQ(dock.notch()->x(), int(visible().left()));

    dock.reveal();
    EXPECT_FALSE(dock.isHidden());
    EXPECT_TRUE(eventually([&] { return dock.panel().pos() == shown; }));
    EXPECT_TRUE(eventually([&] { return !dock.notch()->isVisible(); }));
}

TEST_F(DockWindowControllerTest, ARebuildWhileHiddenKeepsTheDockHidden)
{
    const int hiddenX = dock.panel().x() - (int(dock.dockSize().width()) + 12);
    dock.hide();
    ASSERT_TRUE(eventually([&] { return dock.panel().x() == hiddenX; }));
    store().setCard(DockCard::notes, false);
    EXPECT_TRUE(eventually([&] { return dock.panel().size() == dock.rootView().fittingSize(); }));
    settle();
    EXPECT_TRUE(dock.isHidden());
    EXPECT_EQ(dock.panel().x(), hiddenX) << "the dock is not left on the screen while marked hidden";

    // At the other edge it stays hidden, just off the screen.
    store().setDockEdge(DockEdge::right);
    const int hiddenRight = int(visible().right()) - 40;
    EXPECT_TRUE(eventually([&] { return dock.panel().x() == hiddenRight; }));
    EXPECT_TRUE(dock.isHidden());
}

TEST_F(DockWindowControllerTest, TheLastOfTwoQuickEdgeChangesWins)
{
    store().setDockEdge(DockEdge::right);
    store().setDockEdge(DockEdge::left);
    EXPECT_EQ(dock.edgeMoveGeneration(), 2);
    // Out, then in again: at the left edge, never at the right one.
    bool seenRight = false;
    QObject::connect(&dock, &DockWindowController::panelPlaced,
                     [&] { seenRight = seenRight || dock.dockRect().left() > visible().center().x(); });
    EXPECT_TRUE(eventually([&] { return dock.panel().windowOpacity() < 0.5; }));
    EXPECT_TRUE(eventually([&] {
        return dock.dockRect().left() == visible().left() + 12 && dock.panel().windowOpacity() == 1.0;
    }));
    EXPECT_FALSE(seenRight) << "no arrival at the first edge";
}

TEST_F(DockWindowControllerTest, TheHydrationCalloutFollowsItsCardOffAndBackOnTheDock)
{
    harness.clock.now = test::localDate(2031, 1, 1);
    store().tick();
    QCoreApplication::processEvents();
    ASSERT_NE(dock.hydrationCallout(), nullptr);
    EXPECT_TRUE(dock.hydrationCallout()->isVisible());

    store().setCard(DockCard::hydration, false);
    EXPECT_TRUE(!dock.hydrationCallout() || !dock.hydrationCallout()->isVisible());
    store().setCard(DockCard::hydration, true);
    ASSERT_NE(dock.hydrationCallout(), nullptr) << "the drink is still due";
    EXPECT_TRUE(dock.hydrationCallout()->isVisible());

    store().logDrink();
    QCoreApplication::processEvents();
    EXPECT_FALSE(dock.hydrationCallout()->isVisible());
}

TEST_F(DockWindowControllerTest, TheTaskCalloutShowsAfterARestOnTheFocusCard)
{
    store().setFocusHovered(true);
    EXPECT_EQ(dock.taskCallout(), nullptr) << "not before 0.14 s";
    ASSERT_TRUE(eventually([&] { return dock.taskCallout() && dock.taskCallout()->isVisible(); }));
    EXPECT_TRUE(eventually([&] { return dock.calloutPresence().shown(); }));
    CalloutPanel* panel = dock.taskCallout();

    // Leaving and coming back within 0.2 s keeps the same panel, shown again at once.
    store().setFocusHovered(false);
    EXPECT_FALSE(dock.calloutPresence().shown());
    store().setFocusHovered(true);
    EXPECT_TRUE(dock.calloutPresence().shown());
    EXPECT_EQ(dock.taskCallout(), panel);

    // A flyout takes its place.
    dock.toggleFlyout(FlyoutKind::clock);
    EXPECT_FALSE(dock.calloutPresence().shown());
}

// Every window that is see-through around what it paints (a bubble, a column, a rounded
// card) says what it paints, so that without a compositor the window shows only that and no
// black box: the dock and its notch, every flyout, the callouts and the popovers they open.
class EveryWindowTest : public DockWindowControllerTest {
protected:
    EveryWindowTest() : DockWindowControllerTest(allCardsAndDue()) {}

    static AppState allCardsAndDue()
    {
        const auto all = allCases<DockCard>();
        AppState state = test::withCards(std::vector<DockCard>(all.begin(), all.end()));
        state.hydrationTimer.dueDate = test::localDate(2020, 1, 1);
        return state;
    }

    // The windows of the program up now that are transparent around their bodies and declare
    // none of them.
    static QStringList unshaped()
    {
        QStringList found;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || !window->testAttribute(Qt::WA_TranslucentBackground))
                continue;
            const bool declared = !window->findChildren<PanelOutline*>().isEmpty();
            const bool shaped = qobject_cast<FloatingPanel*>(window) != nullptr || WindowShape::of(window) != nullptr;
            if (!declared || !shaped) {
                QStringList inside;
                for (const QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    inside.append(QString::fromLatin1(child->metaObject()->className()));
                found.append(QString::fromLatin1(window->metaObject()->className()) + QStringLiteral(" (") +
                             inside.join(QStringLiteral(", ")) + QLatin1Char(')'));
            }
        }
        return found;
    }
};

TEST_F(EveryWindowTest, EveryTranslucentWindowTakesItsShapeFromWhatItPaints)
{
    store().tick();
    QCoreApplication::processEvents();
    ASSERT_NE(dock.hydrationCallout(), nullptr);
    store().setFocusHovered(true);
    ASSERT_TRUE(eventually([&] { return dock.taskCallout() && dock.taskCallout()->isVisible(); }));
    EXPECT_EQ(unshaped(), QStringList()) << "with the dock and its callouts";
    store().setFocusHovered(false);

    for (const FlyoutKind kind : allCases<FlyoutKind>()) {
        dock.toggleFlyout(kind);
        FlyoutController& flyout = dock.flyoutController(kind);
        if (!flyout.presented())
            continue;
        EXPECT_EQ(unshaped(), QStringList()) << "with the " << rawValue(kind) << " flyout";
        // The popovers a flyout opens.
        if (FlyoutPanel* panel = flyout.panel()) {
            for (ExpenseDayRow* row : panel->findChildren<ExpenseDayRow*>()) {
                row->setShowingCalendar(true);
                ASSERT_NE(row->popover(), nullptr);
                EXPECT_TRUE(eventually([&] { return row->popover()->isVisible(); }));
                EXPECT_EQ(unshaped(), QStringList()) << "with the month picker";
                row->setShowingCalendar(false);
            }
        }
        dock.toggleFlyout(kind);
    }
}

// A dock of every card, longer than the test's screen at the stored scale.
class LongDockTest : public DockWindowControllerTest {
protected:
    explicit LongDockTest(AppState state = withCards(everyCard())) : DockWindowControllerTest(std::move(state)) {}

    static std::vector<DockCard> everyCard()
    {
        const auto all = allCases<DockCard>();
        return std::vector<DockCard>(all.begin(), all.end());
    }
    // The scale the dock is laid out at, and the one a window's content is made at.
    double scale() const { return ViewEnvironment::of(&dock.rootView()).dockScale; }
    static double madeAt(const FloatingPanel* panel) { return ViewEnvironment::of(panel->content()).dockScale; }
    // Whether the dock's panel, margins and all, lies between the top and the bottom of the screen.
    bool withinTheScreensLength() const
    {
        const QRect panel = dock.panel().geometry();
        return panel.top() >= visible().top() && panel.top() + panel.height() <= visible().top() + visible().height();
    }
};

TEST_F(LongDockTest, TheDockShrinksToFitTheScreenAndGrowsBackWithoutChangingTheSetting)
{
    // At a smaller scale the dock's whole panel lies within the screen's length, centred on
    // the edge, and every card's flyout points at it there.
    const double shrunk = scale();
    ASSERT_LT(shrunk, 0.375);
    EXPECT_GT(shrunk, 0);
    EXPECT_TRUE(withinTheScreensLength());
    const QRectF rect = dock.dockRect();
    EXPECT_NEAR(rect.center().y(), visible().center().y(), 0.5);
    EXPECT_DOUBLE_EQ(store().state().appearance.dockScale, 0.375);
    for (const FlyoutKind kind : allCases<FlyoutKind>()) {
        const QPointF point = dock.anchor(kind, std::nullopt).point;
        EXPECT_TRUE(point.y() > rect.top() && point.y() < rect.bottom()) << rawValue(kind);
    }

    // It stays centred whatever the stored offset, and an Alt-drag neither moves it nor stores
    // an offset.
    store().setDockOffset(60);
    settle();
    EXPECT_NEAR(dock.dockRect().center().y(), visible().center().y(), 0.5);
    dock.handleOptionDrag(QPointF(0, -40), false);
    dock.handleOptionDrag(QPointF(0, -40), true);
    EXPECT_NEAR(dock.dockRect().center().y(), visible().center().y(), 0.5);
    EXPECT_DOUBLE_EQ(store().state().appearance.dockOffset, 60);

    // The flyouts, the callouts and the notch are made at that scale too.
    dock.toggleFlyout(FlyoutKind::focus);
    FlyoutController& focus = dock.flyoutController(FlyoutKind::focus);
    ASSERT_TRUE(focus.presented());
    EXPECT_DOUBLE_EQ(madeAt(focus.panel()), shrunk);
    dock.toggleFlyout(FlyoutKind::focus);
    store().setFocusHovered(true);
    ASSERT_TRUE(eventually([&] { return dock.taskCallout() && dock.taskCallout()->isVisible(); }));
    EXPECT_DOUBLE_EQ(madeAt(dock.taskCallout()), shrunk);
    store().setFocusHovered(false);
    dock.hide();
    ASSERT_NE(dock.notch(), nullptr);
    EXPECT_DOUBLE_EQ(madeAt(dock.notch()), shrunk);

    // With four cards it fits at the stored scale again, and so does the notch it hides behind.
    for (const DockCard card : everyCard()) {
        if (card != DockCard::focus && card != DockCard::clock && card != DockCard::notes
            && card != DockCard::hydration)
            store().setCard(card, false);
    }
    EXPECT_DOUBLE_EQ(scale(), 0.375);
    EXPECT_TRUE(eventually([&] { return dock.panel().size() == dock.rootView().fittingSize(); }));
    ASSERT_NE(dock.notch(), nullptr);
    EXPECT_DOUBLE_EQ(madeAt(dock.notch()), 0.375);
    dock.reveal();
    dock.toggleFlyout(FlyoutKind::focus);
    ASSERT_TRUE(focus.presented());
    EXPECT_DOUBLE_EQ(madeAt(focus.panel()), 0.375);
    dock.toggleFlyout(FlyoutKind::focus);

    // Every card back: the same smaller scale as before.
    for (const DockCard card : everyCard())
        store().setCard(card, true);
    EXPECT_DOUBLE_EQ(scale(), shrunk);
    EXPECT_DOUBLE_EQ(store().state().appearance.dockScale, 0.375);
}

// A dock that fits the test's screen at the stored scale only while the status card is short:
// the status card and as many others as fit with it at its short height.
class StatusDockTest : public LongDockTest {
protected:
    StatusDockTest() : LongDockTest(withCards(cardsFillingTheScreen())) {}

    static double length(const std::vector<DockCard>& cards, bool shortStatus)
    {
        return DockView::settledLength(cards, DockEdge::left, StatusFlags{true, shortStatus}, true) * 0.375 + 220;
    }
    static std::vector<DockCard> cardsFillingTheScreen()
    {
        const double room = QGuiApplication::primaryScreen()->availableGeometry().height();
        std::vector<DockCard> cards{DockCard::status};
        for (const DockCard card : {DockCard::focus, DockCard::clock, DockCard::notes, DockCard::battery,
                                    DockCard::privacy, DockCard::weather, DockCard::calendar, DockCard::assets,
                                    DockCard::system, DockCard::worldClock, DockCard::habits, DockCard::hydration}) {
            cards.push_back(card);
            if (length(cards, true) > room)
                cards.pop_back();
        }
        return cards;
    }
};

TEST_F(StatusDockTest, ACardThatGrowsPastTheScreenShrinksTheDockUntilItIsShortAgain)
{
    ASSERT_GT(length(store().state().appearance.visibleCards(), false), visible().height())
        << "the tall status card should take the dock past the screen";
    ASSERT_DOUBLE_EQ(scale(), 0.375) << "the dock should fit at the stored scale";
    store().toggleStatusDetail(StatusSettings::CardDetail::wifi);
    EXPECT_TRUE(eventually([&] { return scale() < 0.375; }));
    EXPECT_TRUE(eventually([&] { return dock.panel().size() == dock.rootView().fittingSize(); }));
    EXPECT_TRUE(withinTheScreensLength());
    store().toggleStatusDetail(StatusSettings::CardDetail::wifi);
    EXPECT_TRUE(eventually([&] { return scale() == 0.375; }));
}

TEST(DockWindowControllerSignatures, NameTheCardsAndTheirForms)
{
    AppState state = withCards({DockCard::focus, DockCard::status});
    EXPECT_EQ(DockWindowController::dockLayoutSignature(state), QStringLiteral("[\"focus\", \"status\"]|false"));
    state.status.showsWiFi = false;
    EXPECT_EQ(DockWindowController::dockLayoutSignature(state), QStringLiteral("[\"focus\", \"status\"]|true"));
    EXPECT_EQ(DockWindowController::notchSignature(state), QStringLiteral("left|0.375"));
}

} // namespace
} // namespace pellorin
