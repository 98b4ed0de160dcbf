/*
 * Stands the dock's cards in a column and animates them as the store, a reorder drag or a gallery
 * drag changes them. sync() compares the store and the drop state with what it saw last, makes or
 * drops views, and hands layOut() a motion; layOut() sets targets on animated values, whose steps
 * call place() to move the widgets. Drags and drops don't edit cards_ themselves: they write to
 * the store, and the new order comes back through sync(). The shadows and the drop slot are
 * painted here, beneath the card widgets.
 */
#include "dock/DockCardStack.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/CardEffect.h"
#include "dock/CardReorder.h"
#include "dock/CardSurface.h"
#include "dock/ContinuousShape.h"
#include "dock/DockDropState.h"
#include "dock/DropTargetGeometry.h"
#include "dock/ExactGeometry.h"
#include "dock/ExposedArea.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"
#include "store/StateField.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

using CardStackGeometry::stackPadding;

// The corner radius of the dock's rounded column, in card points.
constexpr double kColumnCornerRadius = 50;
// Added to the card's scale in proportion to its lift: a lift of 1 gives 1 + 0.03 × 1 = 1.03.
constexpr double kLiftScale = 0.03;
constexpr double kLiftShadow = 0.45;
// The dragged card's opacity while letting go of it would take it off the dock.
constexpr double kArmedOpacity = 0.35;

// Called from Q_ASSERT alone, which drops its condition in release builds; without the attribute
// those would warn of an unused function.
[[maybe_unused]] bool onMainThread(const QObject* object)
{
    return QThread::currentThread() == object->thread();
}

} // namespace

DockCardStack::DockCardStack(AppStore& store, DockDropState& dropState, CardFactory factory,
                             std::function<void(FlyoutKind)> onOpenFlyout, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , dropState_(dropState)
    , factory_(std::move(factory))
    , onOpenFlyout_(std::move(onOpenFlyout))
    , length_(new AnimatedValue(this, 0))
    , slotOpacity_(new AnimatedValue(this, 0))
    , slotOffset_(new AnimatedValue(this, 0))
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAcceptDrops(true);
    // sizeHint() depends on the running length, so every step of the animation has to announce new
    // geometry.
    connect(length_, &AnimatedValue::changed, this, [this] {
        updateGeometry();
        emit columnLengthChanged();
    });
    // Each card follows its own part of the store; the stack follows which cards stand, on
    // which edge, and the status card's shape.
    followState(
        store_, this,
        [](const AppState& state) {
            return std::tuple(state.appearance.visibleCards(), state.appearance.dockEdge,
                              state.status.showsPercentage && state.status.showsWiFi);
        },
        [this] { sync(); });
    connect(&dropState_, &DockDropState::changed, this, &DockCardStack::sync);
    sync();
}

DockCardStack::~DockCardStack() = default;

double DockCardStack::scale() const
{
    return ViewEnvironment::of(this).dockScale;
}

StatusFlags DockCardStack::statusFlags() const
{
    const StatusSettings& status = store_.state().status;
    return {status.showsPercentage, status.showsWiFi};
}

DockEdge DockCardStack::edge() const
{
    return store_.state().appearance.dockEdge;
}

std::vector<DockCard> DockCardStack::visibleCards() const
{
    return store_.state().appearance.visibleCards();
}

double DockCardStack::columnWidth() const
{
    return (CardStackGeometry::cardWidth + 2 * stackPadding) * scale();
}

double DockCardStack::columnLength() const
{
    return length_->value();
}

// Where the length is heading; columnLength() is where it stands in the running animation.
double DockCardStack::targetColumnLength() const
{
    return length_->target();
}

// Worked out from the store instead of the animation, and without the room an open drop slot
// takes.
double DockCardStack::settledColumnLength() const
{
    return 2 * stackPadding * scale() + CardStackGeometry::stackLength(visibleCards(), edge(), scale(), statusFlags());
}

bool DockCardStack::columnHolds(const QRect& exposed) const
{
    return ExposedArea::liesInside(exposed, QRectF(0, 0, columnWidth(), columnLength()), kColumnCornerRadius * scale());
}

QPainterPath DockCardStack::columnShape() const
{
    return continuousRoundedRect(QRectF(0, 0, columnWidth(), columnLength()), kColumnCornerRadius * scale());
}

// Takes the longer of the running and the final length, so a growing column has its room at once
// and a shrinking one keeps it until the motion is through: going from 400 to 300 asks for 400
// first and comes down with the animation.
QSize DockCardStack::sizeHint() const
{
    return ExactGeometry::enclosing(QRectF(0, 0, columnWidth(), std::max(columnLength(), targetColumnLength()))).size();
}

// Null for a card that had no place on the dock at the last sync().
DockCardView* DockCardStack::cardView(DockCard card) const
{
    const auto found = views_.find(card);
    return found == views_.end() ? nullptr : found->second.view;
}

std::optional<CardStackGeometry::DropSlot> DockCardStack::dropSlot() const
{
    return CardStackGeometry::dropSlot(cards_, edge(), dropState_.draggingCard(), dropState_.dropIndex(),
                                       dragging_.has_value(), scale(), statusFlags());
}

// The last card can't be dragged off: with one card left this is false even while removal is
// armed.
bool DockCardStack::removesDraggedCard(const std::vector<DockCard>& cards) const
{
    return dragging_ && cards.size() >= 2 && dropState_.removeArmed();
}

// ---- Following the store ----

void DockCardStack::sync()
{
    Q_ASSERT(onMainThread(this));
    const std::vector<DockCard> cards = visibleCards();
    const bool compact = statusFlags().compact();
    const std::optional<int> dropIndex = dropState_.dropIndex();

    // The first layout places everything at once.
    std::optional<Motion> motion;
    // When several things changed at once the first match decides: a drop that both adds a card
    // and clears the drop index moves with the card spring. With no match the motion stays empty
    // and layOut() sets new values directly.
    if (synced_ && cards != cards_)
        motion = Motion{springCurve(cardSpringResponse, cardSpringDampingFraction),
                        springDurationMs(cardSpringResponse, cardSpringDampingFraction)};
    else if (synced_ && dropIndex != dropIndex_)
        motion = Motion{springCurve(0.3, 0.8), springDurationMs(0.3, 0.8)};
    else if (synced_ && compact != compactStatus_)
        motion = Motion{easeInOutCurve(), 340};
    // Stored only after the comparisons above, and before layOut(), which reads cards_ to place
    // the cards and find the slot.
    synced_ = true;
    cards_ = cards;
    compactStatus_ = compact;
    dropIndex_ = dropIndex;

    // Views for the cards that came on the dock; the views of cards that left go.
    for (auto it = views_.begin(); it != views_.end();) {
        if (std::find(cards.begin(), cards.end(), it->first) == cards.end()) {
            // A card taken off the dock in mid-drag ends the drag here; otherwise dragging_ would
            // name a card without a view and the remaining cards would stay bystanders.
            if (dragging_ == it->first)
                dragging_.reset();
            it->second.view->hide();
            // Deletion waits for the event loop, because a handler of this very view may still be
            // on the call stack, as when the end of its drag removes the card. Until then it is
            // hidden.
            it->second.view->deleteLater();
            it = views_.erase(it);
        } else {
            ++it;
        }
    }
    for (const DockCard card : cards) {
        if (views_.count(card) != 0)
            continue;
        const auto open = [this, card] {
            if (onOpenFlyout_)
                onOpenFlyout_(flyoutKind(card));
        };
        DockCardView* view = factory_(store_, card, open, this);
        view->setDragDelegate(this);
        // The clip is wanted in the view's own coordinates, so the column is shifted back by the
        // view's position: for a view at (10, 200) the column starts at (-10, -200). It is a
        // function because that position changes as the card moves.
        view->cardEffect()->setClip([this, view] { return columnShape().translated(-QPointF(view->pos())); });
        Card entry;
        entry.view = view;
        entry.offset = new AnimatedValue(view, 0);
        entry.height = new AnimatedValue(view, 0);
        entry.lift = new AnimatedValue(view, 0);
        connect(entry.offset, &AnimatedValue::changed, this, [this, card] { place(card); });
        connect(entry.height, &AnimatedValue::changed, this, [this, card] { place(card); });
        // The view is the context object, so the connection ends with the view the lambda points
        // to.
        connect(entry.lift, &AnimatedValue::changed, view, [view](double lift) {
            view->cardEffect()->setLift(1 + kLiftScale * lift, kLiftShadow * lift);
        });
        // The stack paints the card's shadows with the effect's scale and opacity, so a change of
        // the effect needs a repaint here too.
        connect(view->cardEffect(), &CardEffect::visualChanged, this, qOverload<>(&QWidget::update));
        views_.emplace(card, entry);
        view->show();
    }
    // New cards take their place at once; the others move with the change's motion.
    layOut(motion);
    restack();
    setPhases();
    update();
}

// Without a motion, changed values jump to their targets. Called on every store change, drop index
// change and drag step, so it has to be harmless when nothing moved.
void DockCardStack::layOut(const std::optional<Motion>& motion)
{
    const double s = scale();
    const DockEdge dockEdge = edge();
    const std::optional<CardStackGeometry::DropSlot> slot = dropSlot();

    // A value already heading for its target is left alone. That keeps the neighbours gliding
    // during a drag, where each pointer move calls layOut() without a motion and would otherwise
    // cut their animations short.
    const auto move = [&motion](AnimatedValue* value, double target, bool placed = true) {
        if (placed && value->target() == target)
            return;
        if (motion && placed)
            value->animateTo(target, motion->durationMs, motion->curve);
        else
            value->setValue(target);
    };

    for (std::size_t position = 0; position < cards_.size(); ++position) {
        const DockCard card = cards_[position];
        Card& entry = views_.at(card);
        // The dragged card's offset is set directly even when a motion is given, so it stays with
        // the pointer while the others spring.
        if (dragging_ == card) {
            entry.offset->setValue(
                CardStackGeometry::draggedOffset(card, cards_, dockEdge, pickup_, translation_, s, statusFlags()));
        } else {
            move(entry.offset,
                 CardStackGeometry::naturalOffset(card, cards_, dockEdge, s, statusFlags())
                     + CardStackGeometry::slotShift(static_cast<int>(position), slot),
                 entry.placed);
        }
        move(entry.height, CardStackGeometry::naturalHeight(card, statusFlags()) * s, entry.placed);
        // Placed explicitly the first time, so that the widget's geometry doesn't depend on either
        // value having changed from its initial 0.
        if (!entry.placed) {
            entry.placed = true;
            place(card);
        }
        entry.view->cardEffect()->setOpacity(dragging_ == card && removesDraggedCard(cards_) ? kArmedOpacity : 1.0);
    }

    const double length = 2 * stackPadding * s + CardStackGeometry::framedLength(cards_, dockEdge, slot, s, statusFlags());
    // Compared before move() gives the length its new target; afterwards the two would be equal.
    const bool lengthChanges = length != length_->target();
    move(length_, length, lengthPlaced_);
    lengthPlaced_ = true;
    // The room the column needs changes at once, before its length starts to move.
    if (lengthChanges)
        emit columnLengthChanged();

    // The drop slot fades in where it opens and out where it was.
    if (slot) {
        // A slot that is new or already fading out appears at the new place; one still open
        // travels there from the old one.
        if (!shownSlot_ || slotOpacity_->target() == 0)
            slotOffset_->setValue(slot->offset);
        else
            move(slotOffset_, slot->offset);
        shownSlot_ = slot;
        slotOpacity_->animateTo(1, springDurationMs(0.3, 0.8), springCurve(0.3, 0.8));
    } else {
        // shownSlot_ is kept, since paintEvent() needs its length until the fade is over.
        slotOpacity_->animateTo(0, springDurationMs(0.3, 0.8), springCurve(0.3, 0.8));
    }
    updateGeometry();
}

void DockCardStack::place(DockCard card)
{
    const auto found = views_.find(card);
    // The values of a view awaiting deletion may still report changes after its entry has left
    // views_.
    if (found == views_.end())
        return;
    const double s = scale();
    const Card& entry = found->second;
    const QRectF rect(stackPadding * s, stackPadding * s + entry.offset->value(), CardStackGeometry::cardWidth * s,
                      entry.height->value());
    ExactGeometry::place(entry.view, rect);
    // Its shadows move with it.
    update();
}

// Each raise() puts a widget on top, so raising in dock order leaves the last card highest, and
// the dragged card goes after them all.
void DockCardStack::restack()
{
    // Later cards lie over earlier ones (and so over their shadows); a dragged card over all.
    for (const DockCard card : cards_)
        views_.at(card).view->raise();
    if (dragging_ && views_.count(*dragging_) != 0)
        views_.at(*dragging_).view->raise();
}

void DockCardStack::setPhases()
{
    for (const auto& [card, entry] : views_) {
        CardDragPhase phase = CardDragPhase::idle;
        if (dragging_)
            phase = *dragging_ == card ? CardDragPhase::dragged : CardDragPhase::bystander;
        ViewEnvironment::setCardDragPhase(entry.view, phase);
    }
}

void DockCardStack::setLifted(DockCard card, bool lifted)
{
    const auto found = views_.find(card);
    if (found != views_.end())
        found->second.lift->animateTo(lifted ? 1 : 0, springDurationMs(0.3, 0.75), springCurve(0.3, 0.75));
}

// ---- The reorder drag ----

void DockCardStack::cardDragChanged(DockCardView& view, double translation, QPointF pointer)
{
    Q_ASSERT(onMainThread(this));
    const DockCard card = view.kind();
    const std::vector<DockCard> cards = cards_;
    const bool several = cards.size() >= 2;
    // The first report for a card starts its drag. The pickup offset is taken now, because
    // reordering changes the card's natural offset later while the translation still counts from
    // where it was picked up.
    if (dragging_ != card) {
        pickup_ = CardStackGeometry::naturalOffset(card, cards, edge(), scale(), statusFlags());
        dragging_ = card;
        store_.setFocusHovered(false);
        // A card alone on the dock is not announced as moving.
        dropState_.setMovingCard(several ? std::optional<DockCard>(card) : std::nullopt);
        setLifted(card, true);
        restack();
        setPhases();
    }
    translation_ = translation;
    const bool armed = DropTargetGeometry::removalArmed(
        pointer, dropState_.handleFrame(), store_.state().appearance.showsSettingsHandle,
        static_cast<int>(cards.size()), scale());
    dropState_.setRemoveArmed(armed);
    // While removal is armed the order stays as it is, so aiming at the removal target doesn't
    // shuffle the other cards.
    if (!armed)
        reorderIfNeeded(card, edge());
    layOut(std::nullopt);
}

void DockCardStack::reorderIfNeeded(DockCard card, DockEdge dockEdge)
{
    const std::vector<DockCard> cards = visibleCards();
    if (std::find(cards.begin(), cards.end(), card) == cards.end())
        return;
    const double offset = CardStackGeometry::draggedOffset(card, cards, dockEdge, pickup_, translation_, scale(), statusFlags());
    // The moves are worked out once, from the order before the first of them, and then written to
    // the store in turn.
    for (const int index : CardReorder::reorderMoves(card, cards, dockEdge, offset, scale(), statusFlags()))
        store_.moveCard(card, index);
}

void DockCardStack::cardDragEnded(DockCardView& view, double, QPointF)
{
    Q_ASSERT(onMainThread(this));
    const DockCard card = view.kind();
    // Decided before anything is cleared: both removeArmed() and dragging_, which the answer rests
    // on, are reset just below.
    const bool remove = removesDraggedCard(cards_);
    dropState_.setRemoveArmed(false);
    dropState_.setMovingCard(std::nullopt);
    resetDrag();
    setLifted(card, false);
    // Comes last, so the removal meets a stack whose drag is already over.
    if (remove)
        store_.setCard(card, false);
}

void DockCardStack::resetDrag()
{
    const std::optional<DockCard> dragged = dragging_;
    // Cleared before setPhases() and layOut(), which would otherwise go on treating the card as
    // dragged and pin it to its dragged offset.
    dragging_.reset();
    translation_ = 0;
    setPhases();
    // The let-go card glides from where it was to its place in the order reached.
    layOut(Motion{springCurve(0.35, 0.72), springDurationMs(0.35, 0.72)});
    if (dragged && views_.count(*dragged) != 0)
        views_.at(*dragged).view->cardEffect()->setOpacity(1);
    update();
}

// ---- Cards dragged in from the widget gallery ----

void DockCardStack::updateDropIndex(double y)
{
    const int index = DropTargetGeometry::dropIndex(y, cards_, edge(), scale(), statusFlags());
    // Move events keep arriving while the pointer stays within one slot; only a new index is
    // passed on, and the resulting change opens the slot through sync().
    if (dropState_.dropIndex() != index) {
        debugLog(QStringLiteral("dock drop index %1").arg(index));
        dropState_.setDropIndex(index);
    }
}

void DockCardStack::followGalleryDrag(QDragMoveEvent* event)
{
    // Only the card the widget gallery is dragging is taken.
    if (!dropState_.acceptsDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The index is counted from the top of the first card, which lies one padding below the
    // widget's top edge.
    updateDropIndex(event->position().y() - stackPadding * scale());
}

void DockCardStack::dragEnterEvent(QDragEnterEvent* event)
{
    followGalleryDrag(event);
}

void DockCardStack::dragMoveEvent(QDragMoveEvent* event)
{
    followGalleryDrag(event);
}

void DockCardStack::dragLeaveEvent(QDragLeaveEvent* event)
{
    // Giving up the index closes the slot; the gallery's drag itself isn't ended, so the pointer
    // may come back.
    dropState_.setDropIndex(std::nullopt);
    event->accept();
}

void DockCardStack::dropEvent(QDropEvent* event)
{
    const std::optional<DockCard> card = dropState_.draggingCard();
    if (!card || !dropState_.acceptsDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    // Without an index the card goes to the end: with three cards on the dock the target is 3, one
    // past the present last. Read before setCard() can change cards_.
    const int target = dropState_.dropIndex().value_or(static_cast<int>(cards_.size()));
    // The card has to be on the dock before it can be moved to its place.
    store_.setCard(*card, true);
    store_.moveCard(*card, target);
    dropState_.endGalleryDrag();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

// ---- Drawing ----

void DockCardStack::paintShadows(QPainter& painter, const QRect& exposed) const
{
    // Under every card, so that each card covers the shadows of the cards above it.
    const double s = scale();
    // The sum of both margins is more than either shadow needs, which is enough for deciding what
    // to skip.
    const QMarginsF reach = CardSurface::shadowMargins(s) + CardSurface::liftShadowMargins();
    for (const DockCard card : cards_) {
        const DockCardView* view = views_.at(card).view;
        const CardEffect* effect = view->cardEffect();
        const QPointF at(view->pos());
        const QRectF rect = view->cardRect().translated(at);
        const double visual = effect->visualScale();
        if (!exposed.isEmpty()) {
            // The skip test has to see the shadows as they'll be painted: scaling about the card's
            // middle pushes them outward, so at 1.03 a point 200 from the middle lands at 206.
            QTransform about;
            about.translate(rect.center().x(), rect.center().y());
            about.scale(visual, visual);
            about.translate(-rect.center().x(), -rect.center().y());
            const QRectF shadows = view->surfaceRect().translated(at).united(rect).marginsAdded(reach);
            if (!about.mapRect(shadows).intersects(QRectF(exposed).adjusted(-1, -1, 1, 1)))
                continue;
        }
        painter.save();
        // paintLiftShadow() multiplies its own opacity into this one: a fully lifted card armed
        // for removal gets 0.45 × 0.35 = 0.1575.
        painter.setOpacity(effect->opacity());
        // Scaled with the card, about its middle.
        painter.translate(rect.center());
        painter.scale(visual, visual);
        painter.translate(-rect.center());
        CardSurface::paintShadow(painter, view->surfaceRect().translated(at), s, view->shadowStrength());
        CardSurface::paintLiftShadow(painter, rect, s, effect->liftShadowOpacity());
        painter.restore();
    }
}

void DockCardStack::paintEvent(QPaintEvent* event)
{
    const double s = scale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ExposedArea::clipTo(painter, QRectF(0, 0, columnWidth(), columnLength()), kColumnCornerRadius * s, event->rect());
    paintShadows(painter, event->rect());
    // A slot that has faded out is still stored, so its opacity decides whether it is drawn.
    if (!shownSlot_ || slotOpacity_->value() <= 0)
        return;
    // The spring may swing past 1 before it settles, beyond what a painter's opacity allows.
    painter.setOpacity(std::clamp(slotOpacity_->value(), 0.0, 1.0));
    const QRectF slot(stackPadding * s, stackPadding * s + slotOffset_->value(), CardStackGeometry::cardWidth * s,
                      shownSlot_->length);
    const double radius = CardStackGeometry::dropSlotCornerRadius * s;
    QColor fill = accentColor();
    fill.setAlphaF(0.12f);
    painter.fillPath(continuousRoundedRect(slot, radius), fill);
    // The line never gets thinner than 1, and dividing by the real width keeps the dashes to
    // scale. At scale 1 the pattern is 6 and 4 widths of 2, so 12 and 8 long; at 0.4 it is 4.8 and
    // 3.2 widths of 1.
    const double width = std::max(2 * s, 1.0);
    QColor border = accentColor();
    border.setAlphaF(0.7f);
    QPen pen(border, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Dash lengths are in line widths.
    pen.setDashPattern({12 * s / width, 8 * s / width});
    painter.setPen(pen);
    // Inset by half the line width, so the border's outer edge falls on the slot's edge.
    painter.drawPath(continuousRoundedRectInset(slot, radius, width / 2));
}

} // namespace pellorin
