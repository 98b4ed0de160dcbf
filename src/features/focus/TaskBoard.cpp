/*
 * Keeps the tasks, works out a slot for each card and moves the cards there, while changes asked
 * for by the user leave through callbacks. New inputs lead to relayout(), which takes the order
 * from previewColumns(), stores a target per card in motions_ and either animates the card or sets
 * it down at once; hit testing reads the same entries back. animating() notes a length in
 * animationMs_ for the time of a change, and a relayout() reached inside it hands that length to
 * the header's counts. Hover and lift run beside the layout, each with one card at a time.
 */
#include "features/focus/TaskBoard.h"

#include "dock/AnimatedValue.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/focus/TaskBoardCanvas.h"
#include "features/focus/TaskBoardCard.h"
#include "features/focus/TaskFlyoutMetrics.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/OverhangItem.h"
#include "flyout/StaggeredEntrance.h"

#include <QAbstractAnimation>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Delay between the entrance of one column and that of the next.
constexpr int kEntranceStepMs = 30;
// Delay added per row when cards move, so the card in row 5 sets off after 60 ms.
constexpr int kRippleStepMs = 12;
constexpr int kLiftMs = 200;
// Applied to the card being carried, at the slot it holds in the layout.
constexpr double kDraggedOpacity = 0.4;

} // namespace

TaskBoard::TaskBoard(Callbacks callbacks, QWidget* parent)
    : QWidget(parent), callbacks_(std::move(callbacks)), layout_(new QVBoxLayout(this)),
      header_(new TaskBoardHeader(this)), canvas_(new TaskBoardCanvas(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(header_);
    for (int column = 0; column < boardColumnCount; ++column) {
        const auto index = static_cast<std::size_t>(column);
        columnTarget_[index] = new AnimatedValue(canvas_, 0);
        placeholder_[index] = new AnimatedValue(canvas_, 0);
        // Entrances begin at 1, so a board that has not yet been told to appear or leave stands in
        // full.
        entrance_[index] = new AnimatedValue(canvas_, 1);
        connect(entrance_[index], &AnimatedValue::changed, header_, qOverload<>(&QWidget::update));
    }
    contentHeight_ = new AnimatedValue(canvas_, 0);
    connect(contentHeight_, &AnimatedValue::changed, canvas_,
            [this](double height) { canvas_->setFixedHeight(static_cast<int>(std::lround(height))); });
    rebuildList();
    animatedAppear(this, [this](bool appeared, bool animated) { setAppeared(appeared, animated); });
}

TaskBoard::~TaskBoard() = default;

// Defined here because turning the canvas pointer into a QWidget pointer needs the full class,
// which the header only declares ahead.
QWidget* TaskBoard::canvas() const
{
    return canvas_;
}

// An axis that was never animated has no value object and reads straight from the target. Code
// that needs the old position must therefore ask before it changes the target.
QPointF TaskBoard::CardMotion::position() const
{
    const QPointF rest = target.value_or(QPointF());
    return {x != nullptr ? x->value() : rest.x(), y != nullptr ? y->value() : rest.y()};
}

double TaskBoard::CardMotion::hoverValue() const
{
    return hover != nullptr ? hover->value() : 0;
}

double TaskBoard::CardMotion::dimValue() const
{
    return dim != nullptr ? dim->value() : 1;
}

double TaskBoard::CardMotion::liftValue() const
{
    return lift != nullptr ? lift->value() : 0;
}

// Takes the pointer by reference so that the new value lands in the caller's field. `initial`
// counts only on creation; a value that exists is returned as it stands.
AnimatedValue* TaskBoard::made(AnimatedValue*& value, double initial)
{
    if (value == nullptr)
        value = new AnimatedValue(canvas_, initial);
    return value;
}

QRectF TaskBoard::liveArea() const
{
    const QRect shown = canvas_->visibleRegion().boundingRect();
    // With nothing in view the empty area meets no card, so a relayout sets all cards down without
    // motion.
    if (shown.isEmpty())
        return {};
    const double margin = 2 * BoardMetrics(kit::flyoutSize(this)).pitch();
    return QRectF(shown).adjusted(-margin, -margin, margin, margin);
}

// The pointer leads into tasks_ and is good only until the next setInputs() replaces the list.
// Code that runs a callback or waits keeps the id instead.
const FocusTask* TaskBoard::task(const QUuid& id) const
{
    const auto found = std::find_if(tasks_.begin(), tasks_.end(), [&](const FocusTask& each) { return each.id == id; });
    return found == tasks_.end() ? nullptr : &*found;
}

void TaskBoard::setInputs(const std::vector<FocusTask>& tasks, const std::optional<QUuid>& focusedID,
                          const QString& today, const QString& tomorrow)
{
    // hasInputs_ lets the first call through even when it brings an empty list and equal defaults,
    // so the board is laid out at least once.
    if (hasInputs_ && tasks == tasks_ && focusedID == focusedID_ && today == today_ && tomorrow == tomorrow_)
        return;
    const bool first = !hasInputs_;
    hasInputs_ = true;
    tasks_ = tasks;
    focusedID_ = focusedID;
    today_ = today;
    tomorrow_ = tomorrow;
    // The hover is dropped without a fade, as relayout() deletes the animations of a card whose
    // task is gone.
    if (hovered_ && !task(*hovered_))
        hovered_.reset();
    relayout(!first);
}

// Worked out afresh at each call: the tasks are grouped into columns first, then the carried card
// and its drop slot are applied.
BoardColumns TaskBoard::previewColumns() const
{
    return boardPreviewColumns(boardColumns(tasks_), tasks_, draggingID_, dropSlot_);
}

// Follows the card while it moves, whereas cardTargetRect() gives the end of the move at once.
// Both are empty for an id without a card.
QRectF TaskBoard::cardRect(const QUuid& id) const
{
    const auto found = motions_.find(id);
    if (found == motions_.end())
        return {};
    const BoardMetrics metrics(kit::flyoutSize(this));
    return {found->second.position(), QSizeF(metrics.cardWidth(), metrics.cardHeight)};
}

QRectF TaskBoard::cardTargetRect(const QUuid& id) const
{
    const auto found = motions_.find(id);
    if (found == motions_.end() || !found->second.target)
        return {};
    const BoardMetrics metrics(kit::flyoutSize(this));
    return {*found->second.target, QSizeF(metrics.cardWidth(), metrics.cardHeight)};
}

std::optional<QUuid> TaskBoard::cardAt(QPointF point) const
{
    const FlyoutSize size = kit::flyoutSize(this);
    std::optional<QUuid> hit;
    // The last drawn is on top: lifted cards after the others, each in list order.
    const BoardMetrics metrics(size);
    // Two passes, first the cards at rest and then the lifted one. Each hit replaces the one
    // before, so the last match is the topmost card.
    for (const bool lifted : {false, true}) {
        for (const FocusTask& each : tasks_) {
            if ((flying_ == each.id) != lifted)
                continue;
            // The card's shape lies inside its rectangle: only a card whose rectangle holds
            // the point costs a shape.
            const auto found = motions_.find(each.id);
            if (found == motions_.end())
                continue;
            const QRectF rect(found->second.position(), QSizeF(metrics.cardWidth(), metrics.cardHeight));
            if (rect.contains(point) && TaskBoardCard::shape(size, rect).contains(point))
                hit = each.id;
        }
    }
    return hit;
}

double TaskBoard::cardOpacity(const QUuid& id) const
{
    const auto found = motions_.find(id);
    return found == motions_.end() ? 0 : found->second.dimValue();
}

// The entries hold the id and look the task up again when chosen, because the list may have
// changed while the menu was open. A task deleted in the meantime makes the status entry do
// nothing.
std::vector<TaskMenuEntry> TaskBoard::menuEntries(const QUuid& id)
{
    const FocusTask* found = task(id);
    if (found == nullptr)
        return {};
    return TaskBoardCard::menuEntries(
        found->status,
        [this, id](TaskStatus status) {
            if (const FocusTask* current = task(id))
                setStatus(*current, status);
        },
        [this, id] {
            if (callbacks_.onDelete)
                animating(boardAnimationMs, [&] { callbacks_.onDelete(id); });
        });
}

// Uses the height of the list's window and not that of its content, so a long column scrolls
// instead of making the flyout taller.
QSize TaskBoard::sizeHint() const
{
    const BoardMetrics metrics(kit::flyoutSize(this));
    const double height = header_->sizeHint().height() + metrics.gap + metrics.visibleHeight();
    return {wholePixels(metrics.boardWidth()), wholePixels(height)};
}

void TaskBoard::rebuildList()
{
    const BoardMetrics metrics(kit::flyoutSize(this));
    layout_->setSpacing(static_cast<int>(std::lround(metrics.gap)));
    // The list keeps its canvas and where it is scrolled to; only its height follows the size.
    if (list_ == nullptr) {
        list_ = new FlyoutScrollList(metrics.visibleHeight(), canvas_, false, this);
        OverhangItem::insert(layout_, -1, list_, FlyoutScrollList::overhang());
    } else {
        list_->setListHeight(metrics.visibleHeight());
    }
    header_->updateGeometry();
    updateGeometry();
}

bool TaskBoard::event(QEvent* event)
{
    if (event->type() == ViewEnvironment::ChangeEvent::eventType()) {
        rebuildList();
        // Without a target a card has no earlier place to start from, so after a change of size it
        // is set down in the new measure instead of travelling from the old one.
        for (auto& [id, motion] : motions_)
            motion.target.reset();
        relayout(false);
    }
    return QWidget::event(event);
}

void TaskBoard::hideEvent(QHideEvent* event)
{
    // A board that goes off screen drops whatever drag it was in.
    resetDrag();
    pressed_.reset();
    QWidget::hideEvent(event);
}

// Brings everything drawn in line with the current tasks and drag state. It can be run again at
// any time: a card whose target is unchanged keeps the motion it is in.
void TaskBoard::relayout(bool animated)
{
    const FlyoutSize size = kit::flyoutSize(this);
    const BoardMetrics metrics(size);
    const BoardColumns preview = previewColumns();
    canvas_->setFixedWidth(wholePixels(metrics.boardWidth()));
    // Rounded up so that the canvas never ends short of the last card; a content height of 301.2
    // gives 302.
    const double contentHeight = std::ceil(metrics.contentHeight(boardLongestColumn(preview)));
    if (animated)
        contentHeight_->animateTo(contentHeight, boardAnimationMs, boardCurve());
    else
        contentHeight_->setValue(contentHeight);

    // Cards of tasks no longer shown go; each card moves to its slot.
    for (auto it = motions_.begin(); it != motions_.end();) {
        if (task(it->first) == nullptr) {
            // The entry holds plain pointers, so erasing it alone would leave its animated values
            // behind.
            delete it->second.x;
            delete it->second.y;
            delete it->second.hover;
            delete it->second.dim;
            delete it->second.lift;
            it = motions_.erase(it);
        } else {
            ++it;
        }
    }
    // Every card's place in one pass over the columns.
    std::map<QUuid, BoardPlace> places;
    for (int column = 0; column < boardColumnCount; ++column) {
        const std::vector<FocusTask>& cards = preview[static_cast<std::size_t>(column)];
        for (std::size_t row = 0; row < cards.size(); ++row)
            places.try_emplace(cards[row].id, BoardPlace{column, static_cast<std::int64_t>(row)});
    }
    const QRectF live = liveArea();
    const QSizeF cardSize(metrics.cardWidth(), metrics.cardHeight);
    for (const FocusTask& each : tasks_) {
        const auto [entry, fresh] = motions_.try_emplace(each.id);
        CardMotion& motion = entry->second;
        const auto placed = places.find(each.id);
        // A task that the preview does not place falls back to the top row of its status's column.
        const BoardPlace place = placed != places.end() ? placed->second : BoardPlace{boardColumn(each.status), 0};
        const QPointF target((metrics.columnWidth + metrics.spacing) * place.column + metrics.inset,
                             metrics.inset + metrics.pitch() * static_cast<double>(place.row));
        if (motion.target != target) {
            // Read before the target is replaced, since a card without animated values takes its
            // position from the target. A new card starts at its slot.
            const QPointF from = motion.target ? motion.position() : target;
            motion.target = target;
            // Only a card seen on its way moves; the others stand at their new place at once.
            const bool seen = live.intersects(QRectF(from, cardSize)) || live.intersects(QRectF(target, cardSize));
            if (!animated || fresh || !seen) {
                // Values that exist must be set, or they would go on overriding the target;
                // missing ones need not be made for a card at rest.
                if (motion.x != nullptr)
                    motion.x->setValue(target.x());
                if (motion.y != nullptr)
                    motion.y->setValue(target.y());
            } else {
                // Cards ripple down a column; the card that changed column goes at once.
                const int delay = flying_ == each.id ? 0 : kRippleStepMs * static_cast<int>(place.row);
                made(motion.x, from.x())->animateTo(target.x(), boardAnimationMs, boardCurve(), delay);
                made(motion.y, from.y())->animateTo(target.y(), boardAnimationMs, boardCurve(), delay);
            }
        }
        const double opacity = draggingID_ == each.id ? kDraggedOpacity : 1;
        // A card without a dim value already counts as fully opaque, so none is made until the
        // card is first dimmed.
        if (motion.dim == nullptr && opacity == 1)
            continue;
        if (animated)
            made(motion.dim, 1)->animateTo(opacity, slotAnimationMs, boardCurve());
        else
            made(motion.dim, 1)->setValue(opacity);
    }
    for (int column = 0; column < boardColumnCount; ++column) {
        const auto index = static_cast<std::size_t>(column);
        // Judged on the preview, so the placeholder follows the gap of a drag and not only the
        // stored tasks.
        const double empty = preview[index].empty() ? 1 : 0;
        const double target = targeted_ && boardColumn(*targeted_) == column ? 1 : 0;
        if (animated) {
            placeholder_[index]->animateTo(empty, boardAnimationMs, boardCurve());
            columnTarget_[index]->animateTo(target, slotAnimationMs, boardCurve());
        } else {
            placeholder_[index]->setValue(empty);
            columnTarget_[index]->setValue(target);
        }
    }
    header_->setCounts(preview, animated ? animationMs_ : std::nullopt);
    canvas_->update();
}

// The change has to reach relayout() before this returns for the counts to roll. The earlier
// length is put back afterwards, so calls may be nested.
void TaskBoard::animating(int milliseconds, const std::function<void()>& change)
{
    const std::optional<int> outer = animationMs_;
    animationMs_ = milliseconds;
    change();
    animationMs_ = outer;
}

const RollingText& TaskBoard::columnCount(int column) const
{
    return header_->count(column);
}

double TaskBoard::contentHeightTarget() const
{
    return contentHeight_->target();
}

void TaskBoard::setHovered(const std::optional<QUuid>& id)
{
    if (hovered_ == id)
        return;
    if (hovered_) {
        if (auto found = motions_.find(*hovered_); found != motions_.end())
            made(found->second.hover, 0)->animateTo(0, slotAnimationMs, boardCurve());
    }
    hovered_ = id;
    if (hovered_) {
        if (auto found = motions_.find(*hovered_); found != motions_.end())
            made(found->second.hover, 0)->animateTo(1, slotAnimationMs, boardCurve());
    }
}

// Besides starting the lift, flying_ puts the card on top in cardAt() and frees it from the row
// delay in relayout().
void TaskBoard::setFlying(const std::optional<QUuid>& id)
{
    if (flying_ == id)
        return;
    if (flying_) {
        if (auto found = motions_.find(*flying_); found != motions_.end())
            made(found->second.lift, 0)->animateTo(0, kLiftMs, boardCurve());
    }
    flying_ = id;
    if (flying_) {
        if (auto found = motions_.find(*flying_); found != motions_.end())
            made(found->second.lift, 0)->animateTo(1, kLiftMs, boardCurve());
    }
}

void TaskBoard::setStatus(const FocusTask& task, TaskStatus status)
{
    if (task.status == status)
        return;
    // Copied first, because `task` may refer into tasks_, which the callback can cause to be
    // replaced.
    const QUuid id = task.id;
    // Set before the callback, so that a relayout it brings about already treats this card as the
    // one that changed column.
    setFlying(id);
    if (callbacks_.onStatus)
        animating(boardAnimationMs, [&] { callbacks_.onStatus(id, status); });
    // Only the newest lift ends here; a newer one has taken the flag over.
    QTimer::singleShot(boardAnimationMs, this, [this, id] {
        if (flying_ == id)
            setFlying(std::nullopt);
    });
}

// Runs the columns' entrance in either direction. Leaving also clears the pointer state, so
// nothing is left over for the next time the board is shown.
void TaskBoard::setAppeared(bool appeared, bool animated)
{
    // A preview is drawn at rest.
    if (ViewEnvironment::of(this).widgetPreview)
        appeared = true;
    appeared_ = appeared;
    if (!appeared) {
        // Whenever the board comes on screen it starts with nothing hovered, lifted or dragged.
        resetDrag();
        setHovered(std::nullopt);
        setFlying(std::nullopt);
        pressed_.reset();
    }
    for (int column = 0; column < boardColumnCount; ++column) {
        AnimatedValue* entrance = entrance_[static_cast<std::size_t>(column)];
        if (animated)
            entrance->animateTo(appeared ? 1 : 0, kit::springMilliseconds(0.4, 0.8), kit::springEasing(0.4, 0.8),
                                kEntranceStepMs * column);
        else
            entrance->setValue(appeared ? 1 : 0);
    }
}

} // namespace pellorin
