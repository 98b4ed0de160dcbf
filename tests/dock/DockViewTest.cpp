/*
 * Drives a dock built over a test store in a shown window and checks what comes of it: card
 * places, the order in the store, opened flyouts and the shared drop state. A test picks its
 * cards, sets the scale if it needs another, and calls host() before using the card, centre or
 * drag helpers, which work on the widgets host() makes. Mouse and drag-and-drop events are sent
 * straight to the widgets; a drag changes the store, and the views follow it. The last test covers
 * the theme and size of the hydration callout's host.
 */
#include "dock/CardEffect.h"
#include "dock/CardStandIn.h"
#include "dock/DockDropState.h"
#include "dock/DockRootView.h"
#include "dock/ExactGeometry.h"
#include "dock/HydrationCalloutHost.h"
#include "dock/ViewEnvironment.h"
#include "support/AnimationRest.h"
#include "support/PointerEvents.h"
#include "support/StoreFixtures.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace pellorin {
namespace {

using test::StoreHarness;
using test::withCards;

// Stands in for the settings handle: publishes its frame (its widget less the overhang above
// and below) while shown, as the real one does.
class FakeHandle : public QWidget {
public:
    FakeHandle(DockDropState& state, QWidget* parent) : QWidget(parent), state_(state) {}
    // The base destructor can no longer reach hideEvent() here, so a handle destroyed while shown
    // has to release its frame itself.
    ~FakeHandle() override { state_.releaseHandle(id_); }

    QRectF frame() const
    {
        // The overhang is given in unscaled points, so it is multiplied by the dock's scale before
        // it comes off the top and bottom of the widget.
        const double overhang = DockView::handleOverhang * ViewEnvironment::of(this).dockScale;
        return ExactGeometry::windowRect(this).adjusted(0, overhang, 0, -overhang);
    }

protected:
    void showEvent(QShowEvent*) override { state_.setHandleFrame(id_, frame()); }
    void moveEvent(QMoveEvent*) override
    {
        // A handle moved while hidden must not publish a frame, or cards could be dropped on
        // something that is not there. showEvent() publishes the place it has by then.
        if (isVisible())
            state_.setHandleFrame(id_, frame());
    }
    void hideEvent(QHideEvent*) override { state_.releaseHandle(id_); }

private:
    DockDropState& state_;
    // Names this handle in the drop state, so that publishing and releasing refer to the same
    // frame.
    QUuid id_ = QUuid::createUuid();
};

// Holds what outlasts a single call: the window with the dock, the drop state shared by dock and
// handle, and records of what the dock reported.
class DockViewTest : public ::testing::Test {
protected:
    void TearDown() override { window.reset(); }

    // Hosts the dock for `harness`'s store in a shown window, as its panel would.
    DockView& host(StoreHarness& harness)
    {
        window = std::make_unique<QWidget>();
        DockView::Parts parts;
        parts.cards = [this](AppStore&, DockCard card, std::function<void()> open, QWidget* parent) -> DockCardView* {
            ++cardsMade;
            auto* view = new CardStandIn(card, parent);
            view->setOnTap(std::move(open));
            return view;
        };
        // Drops the callback it is given, so clicking this handle does nothing. Since this factory
        // makes FakeHandle objects, the tests may static_cast settingsHandle() to that type.
        parts.settingsHandle = [this](std::function<void()>, QWidget* parent) {
            return new FakeHandle(dropState, parent);
        };
        actions = std::make_shared<DockActions>();
        actions->openFlyout = [this](FlyoutKind kind) { opened.push_back(kind); };
        actions->hoverChanged = [this](bool hovered) { hovers.push_back(hovered); };
        root = new DockRootView(*harness.store, dropState, DockEdge::left, actions, scale, parts,
                                window.get());
        window->resize(root->sizeHint());
        window->show();
        return root->dockView();
    }

    // Null when `kind` is not on the dock, so centre() and drag() may be used just for cards that
    // are.
    DockCardView* card(DockCard kind) { return root->dockView().stack().cardView(kind); }

    // The middle of `kind`'s card in the window.
    QPointF centre(DockCard kind)
    {
        DockCardView* view = card(kind);
        return QPointF(view->mapTo(window.get(), view->rect().center()));
    }

    // A press in the middle of `kind`'s card, moves to `offsets` (window points from the press)
    // and the release, as the mouse delivers them: the card keeps the mouse from the press on.
    void drag(DockCard kind, const std::vector<QPointF>& offsets)
    {
        // The view is looked up once and gets the whole gesture, even when the order changes on
        // the way, as a widget holding the mouse would.
        DockCardView* view = card(kind);
        const QPointF start = centre(kind);
        // The local position is worked out again from the global one for every event, because the
        // card itself may have moved since the last. Positions are rounded to whole points on the
        // way.
        const auto send = [&](QEvent::Type type, QPointF inWindow, Qt::MouseButtons buttons) {
            const QPointF global = QPointF(window->mapToGlobal(inWindow.toPoint()));
            QMouseEvent event(type, view->mapFromGlobal(global), inWindow, global, Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(view, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        for (const QPointF& offset : offsets)
            send(QEvent::MouseMove, start + offset, Qt::LeftButton);
        // The release comes at the last offset with no button down any more; without offsets it
        // falls on the press, which makes a plain click.
        send(QEvent::MouseButtonRelease, start + (offsets.empty() ? QPointF() : offsets.back()), Qt::NoButton);
    }

    std::vector<DockCard> visible(StoreHarness& harness) { return harness.store->state().appearance.visibleCards(); }

    // Declared before `window`, so it outlives the handles in it, which still call releaseHandle()
    // as they are destroyed.
    DockDropState dropState;
    std::shared_ptr<DockActions> actions;
    std::unique_ptr<QWidget> window;
    // Owned by `window` as its child, and valid from host() until the window is reset.
    DockRootView* root = nullptr;
    // The scale the dock is built at.
    double scale = 1.0;
    std::vector<FlyoutKind> opened;
    std::vector<bool> hovers;
    // Counts calls of the card factory, which shows whether a change rebuilt views or moved the
    // ones there were.
    int cardsMade = 0;
};

TEST_F(DockViewTest, CardsStandAtTheirTabledPlacesAndSizes)
{
    scale = 0.375;
    StoreHarness harness(withCards({DockCard::focus, DockCard::clock, DockCard::notes}));
    DockView& dock = host(harness);
    const double s = 0.375;

    // The column: 11 points of padding round the stack, rounded 50 points.
    EXPECT_DOUBLE_EQ(dock.columnRect().width(), (190.674 + 22) * s);
    // Three card heights, two gaps of 10 and two paddings of 11 make 675.674 points, or 253.37775
    // at this scale. The offsets below add up likewise: clock starts at 324.674 + 10 = 334.674 and
    // notes at 334.674 + 132 + 10 = 476.674.
    EXPECT_DOUBLE_EQ(dock.columnRect().height(), (324.674 + 132 + 177 + 20 + 22) * s);
    const struct {
        DockCard card;
        double offset;
        double height;
    } expected[] = {
        {DockCard::focus, 0, 324.674},
        {DockCard::clock, 334.674, 132},
        {DockCard::notes, 476.674, 177},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(rawValue(e.card).data());
        DockCardView* view = card(e.card);
        ASSERT_NE(view, nullptr);
        // pos() holds whole points, so the fraction must be in cardRect(). The clock's top, for
        // example, is (11 + 334.674) × 0.375 = 129.62775, which the widget's position alone cannot
        // express.
        const QRectF rect = view->cardRect().translated(QPointF(view->pos()));
        EXPECT_NEAR(rect.x(), 11 * s, 1e-9);
        EXPECT_NEAR(rect.y(), (11 + e.offset) * s, 1e-9);
        EXPECT_NEAR(rect.width(), 190.674 * s, 1e-9);
        EXPECT_NEAR(rect.height(), e.height * s, 1e-9);
    }
    // The settings handle 18 points below the column, centred.
    auto* handle = static_cast<FakeHandle*>(dock.settingsHandle());
    ASSERT_NE(handle, nullptr);
    // frame() is in window coordinates, so the dock's own top is taken off to compare it with the
    // column.
    EXPECT_NEAR(handle->frame().top() - root->dockView().pos().y(), dock.columnRect().height() + 18 * s, 1e-9);
    EXPECT_NEAR(handle->frame().width(), 190.674 * s, 1e-9);

    // Switching the handle off takes it and its gap away.
    const QSize withHandle = dock.size();
    harness.store->setShowsSettingsHandle(false);
    EXPECT_EQ(dock.settingsHandle(), nullptr);
    EXPECT_EQ(dock.height(), ExactGeometry::enclosing(dock.columnRect()).height());
    EXPECT_LT(dock.height(), withHandle.height());
}

TEST_F(DockViewTest, TheStatusCardFollowsItsTwoOptions)
{
    StoreHarness harness(withCards({DockCard::status, DockCard::notes}));
    host(harness);
    // Both options must be on at the start: the height of 84.674 belongs to that state, and the
    // toggle below has to switch Wi-Fi off.
    ASSERT_TRUE(harness.store->state().status.showsPercentage && harness.store->state().status.showsWiFi);
    EXPECT_NEAR(card(DockCard::status)->cardRect().height(), 84.674, 1e-9);

    // The new height is the target the card glides to, and the card below moves with it.
    const test::StillAnimations still;
    harness.store->toggleStatusDetail(StatusSettings::CardDetail::wifi);
    ASSERT_TRUE(still.settle());
    // With Wi-Fi off the card is 106 points taller, and notes moves down by as much, from 11 +
    // 84.674 + 10 = 105.674 to 211.674.
    EXPECT_NEAR(card(DockCard::status)->cardRect().height(), 190.674, 1e-6);
    EXPECT_NEAR(card(DockCard::notes)->cardRect().translated(card(DockCard::notes)->pos()).y(), 211.674, 1e-6);
}

TEST_F(DockViewTest, AClickOpensTheCardsFlyoutAndHoverIsReported)
{
    StoreHarness harness(withCards({DockCard::focus, DockCard::habits, DockCard::notes}));
    DockView& dock = host(harness);

    QTest::mouseClick(card(DockCard::habits), Qt::LeftButton);
    QTest::mouseClick(card(DockCard::notes), Qt::LeftButton);
    EXPECT_EQ(opened, (std::vector<FlyoutKind>{FlyoutKind::habits, FlyoutKind::notes}));

    // The hover goes to the dock, but the marquee flag is read from a card, which shows that the
    // dock hands it down to its cards.
    EXPECT_FALSE(ViewEnvironment::of(card(DockCard::notes)).marqueeRunning);
    test::sendEnter(&dock, QPointF(5, 5));
    EXPECT_TRUE(ViewEnvironment::of(card(DockCard::notes)).marqueeRunning);
    test::sendLeave(&dock);
    EXPECT_FALSE(ViewEnvironment::of(card(DockCard::notes)).marqueeRunning);
    // One report for entering and one for leaving; showing the window and clicking the cards added
    // none.
    EXPECT_EQ(hovers, (std::vector<bool>{true, false}));
}

TEST_F(DockViewTest, DraggingACardReordersTheStoreStepByStepWithoutNewViews)
{
    StoreHarness harness(withCards({DockCard::focus, DockCard::clock, DockCard::notes}));
    host(harness);
    DockCardView* clock = card(DockCard::clock);
    const int made = cardsMade;

    // Short of the middle of notes (98 points), the order stays; at 99 it changes at once,
    // while the drag still runs, and the clock stops there.
    std::vector<DockCard> during;
    // Recording just while the clock is being dragged proves that the order changed before the
    // release and not because of it.
    QObject::connect(harness.store.get(), &AppStore::stateChanged, [&] {
        if (clock->isDragging())
            during = harness.store->state().appearance.visibleCards();
    });
    // The clock's lower edge lies at 466.674 and the middle of notes at 476.674 + 88.5 = 565.174,
    // which is 98.5 points further down. So 98 falls short and 99 is past it.
    drag(DockCard::clock, {{0, 3}, {0, 40}, {0, 98}});
    EXPECT_EQ(visible(harness), (std::vector<DockCard>{DockCard::focus, DockCard::clock, DockCard::notes}));
    drag(DockCard::clock, {{0, 6}, {0, 99}});
    EXPECT_EQ(during, (std::vector<DockCard>{DockCard::focus, DockCard::notes, DockCard::clock}));
    EXPECT_EQ(visible(harness), (std::vector<DockCard>{DockCard::focus, DockCard::notes, DockCard::clock}));

    // A jump past two cards moves it two places in one step.
    drag(DockCard::clock, {{0, -10}, {0, -400}});
    EXPECT_EQ(visible(harness), (std::vector<DockCard>{DockCard::clock, DockCard::focus, DockCard::notes}));

    // The same view must survive the reordering, since it is the one receiving the drag's events.
    // A new view would leave the gesture without a receiver.
    EXPECT_EQ(card(DockCard::clock), clock);
    EXPECT_EQ(cardsMade, made);
    // After the release neither the stack nor the shared drop state may hold on to the drag, or
    // the next one would start from leftovers.
    EXPECT_FALSE(root->dockView().stack().dragging());
    EXPECT_DOUBLE_EQ(root->dockView().stack().translation(), 0);
    EXPECT_FALSE(dropState.movingCard());
    EXPECT_FALSE(dropState.removeArmed());
}

TEST_F(DockViewTest, APressThatMovesLessThanSixPointsIsAClick)
{
    StoreHarness harness(withCards({DockCard::focus, DockCard::clock}));
    host(harness);
    harness.store->setFocusHovered(true);
    // Five points stay under the threshold, so the release opens the flyout and the focus card
    // keeps its hover.
    drag(DockCard::clock, {{0, 5}});
    EXPECT_EQ(opened, std::vector<FlyoutKind>{FlyoutKind::clock});
    EXPECT_TRUE(harness.store->focusHovered());

    // Exactly six points already count as a drag: the release opens nothing, and the number of
    // opened flyouts stays at one.
    drag(DockCard::clock, {{0, 6}});
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(harness.store->focusHovered()) << "a drag clears the focus card's hover";
}

TEST_F(DockViewTest, DroppingACardOnTheSettingsHandleTakesItOffTheDock)
{
    StoreHarness harness(withCards({DockCard::focus, DockCard::clock, DockCard::notes}));
    DockView& dock = host(harness);
    auto* handle = static_cast<FakeHandle*>(dock.settingsHandle());
    const QPointF overHandle = handle->frame().center();
    // 20 points beside the handle still counts; further out it does not.
    const QPointF beside(handle->frame().right() + 19, handle->frame().center().y());
    // drag() rounds to whole points, which shifts a position by up to half a point. Offsets of 19
    // and 21 stay on their own sides of the 20-point limit all the same.
    const QPointF away(handle->frame().right() + 21, handle->frame().center().y());

    std::optional<DockCard> moving;
    bool armed = false;
    // The drop state is cleared by the time drag() returns, so the moving card and the armed flag
    // are caught here as they change.
    QObject::connect(&dropState, &DockDropState::changed, [&] {
        if (dropState.movingCard())
            moving = dropState.movingCard();
        armed = armed || dropState.removeArmed();
    });
    drag(DockCard::clock, {{0, 10}, overHandle - centre(DockCard::clock), away - centre(DockCard::clock)});
    EXPECT_EQ(moving, DockCard::clock);
    EXPECT_TRUE(armed);
    EXPECT_TRUE(visible(harness) == (std::vector<DockCard>{DockCard::focus, DockCard::notes, DockCard::clock}))
        << "moved back out, the card stays (at the end it reached)";

    // The card now stands last, so centre() is asked again; the offsets of the first drag would
    // miss the handle.
    drag(DockCard::clock, {{0, 10}, beside - centre(DockCard::clock)});
    EXPECT_EQ(visible(harness), (std::vector<DockCard>{DockCard::focus, DockCard::notes}));
    // The card is put among the hidden ones in the store, and its view leaves the dock with it.
    EXPECT_TRUE(harness.store->state().appearance.hiddenCards.count(DockCard::clock));
    EXPECT_EQ(card(DockCard::clock), nullptr);
    EXPECT_FALSE(dropState.removeArmed());
    EXPECT_FALSE(dropState.movingCard());
}

TEST_F(DockViewTest, WithoutTheHandleNoDragTakesACardOff)
{
    StoreHarness harness(withCards({DockCard::focus, DockCard::clock, DockCard::notes}));
    DockView& dock = host(harness);
    harness.store->setShowsSettingsHandle(false);
    // Requires that the handle gave up its frame on going away. A null frame at the origin,
    // widened by 20 points, would take in the point (1, 1) the drag ends at.
    ASSERT_TRUE(dropState.handleFrame().isNull());
    // Towards the window's top left corner, where a zero handle frame would have been.
    drag(DockCard::focus, {{0, -10}, QPointF(1, 1) - centre(DockCard::focus)});
    EXPECT_EQ(visible(harness).size(), 3u);
    (void)dock;
}

TEST_F(DockViewTest, ALoneCardIsNeverOfferedForRemoval)
{
    StoreHarness harness(withCards({DockCard::notes}));
    DockView& dock = host(harness);
    auto* handle = static_cast<FakeHandle*>(dock.settingsHandle());
    bool offered = false;
    // Watches every change during the drag, because an offer made on the way would be withdrawn by
    // the release and go unseen afterwards.
    QObject::connect(&dropState, &DockDropState::changed,
                     [&] { offered = offered || dropState.movingCard() || dropState.removeArmed(); });
    drag(DockCard::notes, {{0, 10}, handle->frame().center() - centre(DockCard::notes)});
    EXPECT_FALSE(offered);
    EXPECT_EQ(visible(harness), std::vector<DockCard>{DockCard::notes});
}

// A drag-and-drop event as a gallery drag over the stack delivers it.
template <class Event>
bool deliver(DockCardStack& stack, QPointF at, const QString& text)
{
    // The event keeps a pointer to this data without owning it, so the data has to live until
    // sendEvent() returns. The position differs by type: a drop takes a QPointF, enter and move
    // take a QPoint.
    QMimeData data;
    data.setText(text);
    const auto position = [at] {
        if constexpr (std::is_same_v<Event, QDropEvent>)
            return at;
        else
            return at.toPoint();
    }();
    Event event(position, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&stack, &event);
    // Qt creates these events ignored, so true means that a handler accepted it.
    return event.isAccepted();
}

TEST_F(DockViewTest, ACardFromTheGalleryOpensASlotAndLandsWhereItIsDropped)
{
    StoreHarness harness(withCards({DockCard::focus, DockCard::clock, DockCard::notes}));
    DockView& dock = host(harness);
    DockCardStack& stack = dock.stack();
    const double column = dock.columnRect().height();

    // Owned here because no QDrag takes it over. The events carry a copy of its text, which is
    // what the stack compares.
    std::unique_ptr<QMimeData> payload(dropState.beginDrag(DockCard::weather));
    EXPECT_EQ(payload->text(), QStringLiteral("pellorin-card:weather"));
    // Only the gallery's own payload is taken.
    EXPECT_FALSE(deliver<QDragEnterEvent>(stack, {50, 211}, QStringLiteral("pellorin-card:clock")));
    EXPECT_FALSE(dropState.dropIndex());

    // 11 points of padding above the cards: y 211 in the stack is 200 among the cards.
    EXPECT_TRUE(deliver<QDragEnterEvent>(stack, {50, 211}, payload->text()));
    // 200 lies below the middle of focus (162.337) and above that of clock (400.674), so the slot
    // opens between the two, one gap after focus: 324.674 + 10 = 334.674.
    EXPECT_EQ(dropState.dropIndex(), 1);
    ASSERT_TRUE(stack.dropSlot());
    EXPECT_DOUBLE_EQ(stack.dropSlot()->offset, 334.674);
    // The column makes room for the slot's 190.674 points and one more gap of 10 before anything
    // is dropped.
    EXPECT_DOUBLE_EQ(stack.targetColumnLength(), column + 190.674 + 10);

    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&stack, &leave);
    EXPECT_FALSE(dropState.dropIndex());
    // Leaving the stack closes the slot but does not end the drag, so the pointer may come back
    // with the same card.
    EXPECT_EQ(dropState.draggingCard(), DockCard::weather);

    // Qt delivers moves and drops to a widget that accepted the enter, so one is needed again
    // after the leave. Here 600 - 11 = 589 is past the middle of notes (565.174), which gives the
    // end, index 3.
    EXPECT_TRUE(deliver<QDragEnterEvent>(stack, {50, 600}, payload->text()));
    EXPECT_EQ(dropState.dropIndex(), 3);
    EXPECT_TRUE(deliver<QDragMoveEvent>(stack, {50, 211}, payload->text()));
    EXPECT_EQ(dropState.dropIndex(), 1);
    EXPECT_TRUE(deliver<QDropEvent>(stack, {50, 211}, payload->text()));
    EXPECT_EQ(visible(harness),
              (std::vector<DockCard>{DockCard::focus, DockCard::weather, DockCard::clock, DockCard::notes}));
    EXPECT_FALSE(dropState.draggingCard());
    EXPECT_FALSE(dropState.dropIndex());
    EXPECT_NE(card(DockCard::weather), nullptr);
}

TEST_F(DockViewTest, AGalleryDragThatEndedElsewhereLeavesNothingBehind)
{
    StoreHarness harness(withCards({DockCard::focus, DockCard::clock}));
    DockView& dock = host(harness);
    std::unique_ptr<QMimeData> payload(dropState.beginDrag(DockCard::weather));
    dropState.endGalleryDrag();
    EXPECT_FALSE(dropState.draggingCard());
    // The text is the one an ongoing drag would have been accepted with; it is refused because the
    // drop state no longer has a card being dragged.
    EXPECT_FALSE(deliver<QDragEnterEvent>(dock.stack(), {50, 20}, payload->text()));
    EXPECT_FALSE(dock.stack().dropSlot());
    EXPECT_EQ(visible(harness).size(), 2u);
}

TEST_F(DockViewTest, MovingTheDockSwellsItWithAnAccentBorder)
{
    StoreHarness harness(withCards({DockCard::focus}));
    DockView& dock = host(harness);
    // The effect is on the dock from the start and is switched on and off, so this pointer holds
    // for the whole test.
    auto* effect = dock.graphicsEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->isEnabled());
    // The swell is stepped on the stood-still animation clock: it is on from its first step and
    // off once the dock stands, however late the test runs.
    const test::StillAnimations still;
    dropState.setMovingDock(true);
    still.advance(50);
    EXPECT_TRUE(effect->isEnabled());
    dropState.setMovingDock(false);
    ASSERT_TRUE(still.settle());
    EXPECT_FALSE(effect->isEnabled());
}

TEST_F(DockViewTest, AMovingDockPaintsItsSwollenAndSunkenCardsInPlace)
{
    StoreHarness harness(withCards({DockCard::focus, DockCard::clock}));
    DockView& dock = host(harness);
    // Lets the pending show and paint events run before the first colours are read from the
    // screen.
    QApplication::processEvents();
    // A point of each card's fill, well inside the card whatever the swell.
    const auto fillPoint = [&](DockCard kind) {
        DockCardView* view = card(kind);
        return view->mapTo(window.get(), QPoint(view->width() / 4, view->height() / 4));
    };
    const auto screenAt = [&](QPoint at) {
        // Paints at once, so the pixel grabbed next shows the present state and not the one before
        // it.
        window->repaint();
        const QPoint global = window->mapToGlobal(at);
        return window->screen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
    };
    // Both fills are read before any scale is set, as the reference for the colours seen during
    // the move.
    const QColor focusFill = screenAt(fillPoint(DockCard::focus));
    const QColor clockFill = screenAt(fillPoint(DockCard::clock));

    // One card swollen under the pointer, another sunk under a press, while the dock moves:
    // each still shows its own fill in place, drawn through the dock's swell.
    card(DockCard::focus)->cardEffect()->setInteractionScale(1.025);
    card(DockCard::clock)->cardEffect()->setInteractionScale(0.955);
    dropState.setMovingDock(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock.graphicsEffect()->isEnabled(); }));
    for (const auto& [kind, fill] : {std::pair(DockCard::focus, focusFill), std::pair(DockCard::clock, clockFill)}) {
        const QColor shown = screenAt(fillPoint(kind));
        // The limit is on the sum over the three channels, so 8 steps in each of them would just
        // pass. That leaves room for blending by the scaled drawing.
        EXPECT_LE(std::abs(shown.red() - fill.red()) + std::abs(shown.green() - fill.green())
                      + std::abs(shown.blue() - fill.blue()),
                  24)
            << "card " << int(kind) << " shows " << shown.name().toStdString() << " for " << fill.name().toStdString();
    }
    dropState.setMovingDock(false);
}

// The warnings Qt writes while it lives.
class Warnings {
public:
    // Takes the place of the handler in use, which gets no messages meanwhile; kinds other than
    // warnings are dropped.
    Warnings() { previous_ = qInstallMessageHandler(&Warnings::handle); }
    ~Warnings() { qInstallMessageHandler(previous_); }
    // A copy would put the previous handler back a second time, at a moment when another may be
    // installed.
    Warnings(const Warnings&) = delete;
    Warnings& operator=(const Warnings&) = delete;

    static QStringList& lines()
    {
        // Static because Qt takes a plain function as handler, with no object to pass along. The
        // list therefore outlives the object and has to be cleared before a new recording.
        static QStringList written;
        return written;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg)
            lines() << message;
    }
    QtMessageHandler previous_;
};

TEST_F(DockViewTest, ASwollenCardIsStillPaintedWhileTheDockMoves)
{
    StoreHarness harness(withCards({DockCard::focus, DockCard::habits}));
    DockView& dock = host(harness);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The pointer rests on the card, which stays swollen when Alt-drag moves the dock.
    CardEffect* swollen = card(DockCard::habits)->cardEffect();
    swollen->setInteractionScale(1.025);
    // A scale other than 1 must have switched the card's effect on, or finding it off during the
    // move would prove nothing.
    ASSERT_TRUE(swollen->isEnabled());

    dropState.setMovingDock(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock.graphicsEffect()->isEnabled(); }));
    // Qt cannot draw an effect inside another: the card's stands aside and the card is drawn
    // through the dock's.
    EXPECT_FALSE(swollen->isEnabled());
    Warnings::lines().clear();
    {
        // Lives for the repaint alone, which paints before it returns, so the list holds warnings
        // from drawing and none from the waits around it.
        const Warnings warnings;
        window->repaint();
    }
    EXPECT_EQ(Warnings::lines(), QStringList());

    dropState.setMovingDock(false);
    // The dock's effect stays on while the swell eases out, so the card's own effect is checked
    // after that has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dock.graphicsEffect()->isEnabled(); }, kTryTimeoutMs));
    EXPECT_TRUE(swollen->isEnabled()) << "the swell shows again once the dock stands";
}

TEST_F(DockViewTest, TheRootViewFramesTheDockAndNamesItsIdentity)
{
    StoreHarness harness(withCards({DockCard::focus, DockCard::clock}));
    DockView& dock = host(harness);
    // 40 points above and beside the dock, 110 below.
    EXPECT_EQ(dock.pos(), QPoint(40, 40));
    // The margins add 40 + 40 = 80 to the width and 40 + 110 = 150 to the height.
    EXPECT_EQ(root->sizeHint(), dock.size() + QSize(80, 150));
    // Scale, font and edge joined by bars. A whole scale keeps one decimal, giving 1.0 and not 1.
    EXPECT_EQ(root->identity(), QStringLiteral("1.0|plexMono|left"));
    EXPECT_EQ(DockRootView::identity(0.375, DockFont::system, DockEdge::right), QStringLiteral("0.375|system|right"));
    EXPECT_EQ(DockRootView::identity(0.4, DockFont::plexMono, DockEdge::left), QStringLiteral("0.4|plexMono|left"));

    // The root follows the dock as it grows.
    const QSize before = root->size();
    // Notes adds 177 points and a gap of 10. The sizes are read right after, with no events run in
    // between, so the root has to resize within this call.
    harness.store->setCard(DockCard::notes, true);
    EXPECT_GT(root->height(), before.height());
    EXPECT_EQ(root->size(), dock.size() + QSize(80, 150));
}

} // namespace
} // namespace pellorin

namespace pellorin {
namespace {

TEST(HydrationCalloutHost, FollowsTheDesktopsDarkOrLightUnderTheSystemLook)
{
    StoreHarness harness;
    bool dark = true;
    // The store asks this function for the desktop's look, so the test can switch it through
    // `dark`.
    harness.store->setSystemIsDarkSource([&] { return dark; });
    harness.store->setTheme(ThemeChoice::system);
    HydrationCalloutHost host(*harness.store, DockEdge::left, 0.375, {});
    EXPECT_EQ(ViewEnvironment::of(&host).dockTheme, DockTheme::dark);
    dark = false;
    // Changing the variable tells nobody; this call makes the store ask again and pass the new
    // look on to the host.
    harness.store->systemAppearanceChanged();
    EXPECT_EQ(ViewEnvironment::of(&host).dockTheme, DockTheme::light);
    // The callout stands 64 points in from every side.
    EXPECT_EQ(host.sizeHint(), QSize(128, 128));
}

} // namespace
} // namespace pellorin
