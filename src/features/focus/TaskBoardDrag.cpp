/*
 * Turns presses, moves and releases into hover, clicks and carried cards. A press is only
 * remembered; a move far enough from it starts the drag, each further move updates the targeted
 * column and the slot where a gap opens, and the release either drops the card or counts as a
 * click. The carried card, target and slot are shared with layout and painting, so changes to them
 * go together with a relayout or an animation. Every drag ends in resetDrag, either through a drop
 * or through endDrag.
 */
#include "features/focus/TaskBoard.h"

#include "dock/AnimatedValue.h"
#include "dock/ViewEnvironment.h"
#include "features/focus/TaskBoardCanvas.h"
#include "features/focus/TaskBoardCard.h"
#include "features/focus/TaskFlyoutMetrics.h"
#include "flyout/FlyoutKit.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace pellorin {

// The board's pointer: hover, clicks, and carrying a card to a place in another column or its own.

void TaskBoard::setTargeted(const std::optional<TaskStatus>& status)
{
    // Moves within one column arrive constantly; an unchanged target must not restart the
    // animation.
    if (targeted_ == status)
        return;
    targeted_ = status;
    for (int column = 0; column < boardColumnCount; ++column) {
        const double target = targeted_ && boardColumn(*targeted_) == column ? 1 : 0;
        columnTarget_[static_cast<std::size_t>(column)]->animateTo(target, slotAnimationMs, boardCurve());
    }
}

void TaskBoard::resetDrag()
{
    // Noted before the fields are cleared, so that a relayout happens only when there was
    // something to clear.
    const bool changed = draggingID_ || dropSlot_ || targeted_;
    draggingID_.reset();
    dropSlot_.reset();
    setTargeted(std::nullopt);
    if (changed)
        relayout();
}

void TaskBoard::endDrag()
{
    // After a drop the drag is already reset, and the call still waiting from releasePointer ends
    // here.
    if (!draggingID_)
        return;
    animating(boardAnimationMs, [this] { resetDrag(); });
}

std::int64_t TaskBoard::others(TaskStatus status) const
{
    // The carried card is left out, as if already lifted from its column: a column of three that
    // includes it counts two. With no drag, all its cards count.
    return std::count_if(tasks_.begin(), tasks_.end(),
                         [&](const FocusTask& each) { return each.status == status && each.id != draggingID_; });
}

std::optional<int> TaskBoard::columnAt(QPointF point) const
{
    const BoardMetrics metrics(kit::flyoutSize(this));
    if (point.y() < 0 || point.y() > canvas_->height() || point.x() < 0)
        return std::nullopt;
    const int column = static_cast<int>(std::floor(point.x() / (metrics.columnWidth + metrics.spacing)));
    if (column >= boardColumnCount)
        return std::nullopt;
    // The space between columns belongs to neither. With columns 200 wide and 10 apart, x = 205
    // falls in the first step but beyond its column, while 215 is in the second column.
    if (point.x() - (metrics.columnWidth + metrics.spacing) * column > metrics.columnWidth)
        return std::nullopt;
    return column;
}

void TaskBoard::pressCard(QPointF point)
{
    pressed_ = cardAt(point);
    pressPoint_ = point;
    pointer_ = point;
    pressedStatus_ = false;
    if (pressed_) {
        const QRectF card = cardRect(*pressed_);
        grabOffset_ = point - card.topLeft();
        // Remembered so that a click counts for the button only when it both began and ended
        // there.
        pressedStatus_ = TaskBoardCard::statusButtonRect(kit::flyoutSize(this), card).contains(point);
    }
}

void TaskBoard::movePointer(QPointF point, bool buttonDown)
{
    pointer_ = point;
    if (!buttonDown) {
        const std::optional<QUuid> id = cardAt(point);
        setHovered(id);
        const bool overStatus =
            id && TaskBoardCard::statusButtonRect(kit::flyoutSize(this), cardRect(*id)).contains(point);
        if (!ViewEnvironment::of(this).widgetPreview)
            canvas_->setCursor(overStatus ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    // A small shake stays a click. With a drag distance of 10, a move of 6 across and 4 down
    // starts the drag, one of 6 and 3 does not.
    if (!draggingID_ && pressed_ && (point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
        // The drag starts: the card stays in its place, faded, and its picture follows the pointer.
        draggingID_ = pressed_;
        setHovered(std::nullopt);
        relayout();
    }
    if (draggingID_) {
        trackDrag(point);
        // The picture follows every move, even when the slot stays the same and trackDrag changes
        // nothing.
        canvas_->update();
    }
}

void TaskBoard::trackDrag(QPointF point)
{
    if (const std::optional<int> column = columnAt(point)) {
        const TaskStatus status = boardColumnStatus(*column);
        const FlyoutSize size = kit::flyoutSize(this);
        onSlot(status, boardDropRow(size, point.y(), others(status)));
        return;
    }
    if (targeted_)
        onExit(*targeted_);
}

void TaskBoard::onSlot(TaskStatus status, std::int64_t row)
{
    if (targeted_ != status) {
        // Entering another column: the column left behind has already cleared its own.
        if (targeted_)
            onExit(*targeted_);
        setTargeted(status);
    }
    const BoardDropSlot slot{status, row};
    // Only a new slot starts the cards moving; otherwise each pointer move would restart their
    // animation.
    if (dropSlot_ != slot) {
        dropSlot_ = slot;
        animating(slotAnimationMs, [this] { relayout(); });
    }
}

void TaskBoard::onExit(TaskStatus status)
{
    // Both checks compare the status, so leaving one column cannot clear a target or slot that
    // belongs to another.
    if (targeted_ == status)
        setTargeted(std::nullopt);
    if (dropSlot_ && dropSlot_->status == status) {
        dropSlot_.reset();
        animating(slotAnimationMs, [this] { relayout(); });
    }
}

bool TaskBoard::onDrop(TaskStatus status, std::int64_t row)
{
    // Nothing of the board's own is being carried, as when text from elsewhere is dropped.
    if (!draggingID_)
        return false;
    const FocusTask* dragged = task(*draggingID_);
    if (dragged == nullptr)
        return false;
    drop(*dragged, status, row);
    return true;
}

void TaskBoard::drop(const FocusTask& dropped, TaskStatus status, std::int64_t row)
{
    // Copied first, because onMove may change the task behind the reference, and the old status is
    // still compared afterwards.
    const QUuid id = dropped.id;
    const TaskStatus before = dropped.status;
    animating(boardAnimationMs, [&] {
        if (callbacks_.onMove)
            callbacks_.onMove(id, status, row);
        resetDrag();
    });
    // Only a card that changes column flies above the others. The timer clears it only if it is
    // still the flying one, so an earlier drop cannot cut short a later card's flight.
    if (before != status) {
        setFlying(id);
        QTimer::singleShot(boardAnimationMs, this, [this, id] {
            if (flying_ == id)
                setFlying(std::nullopt);
        });
    }
}

void TaskBoard::releasePointer(QPointF point)
{
    pointer_ = point;
    const std::optional<QUuid> pressed = pressed_;
    pressed_.reset();
    if (draggingID_) {
        if (const std::optional<int> column = columnAt(point)) {
            const TaskStatus status = boardColumnStatus(*column);
            // The row is worked out while the card still counts as carried, so others leaves it
            // out.
            onDrop(status, boardDropRow(kit::flyoutSize(this), point.y(), others(status)));
        }
        // The end of a drag no column took comes on the next turn, after any drop.
        QTimer::singleShot(0, this, [this] { endDrag(); });
        // The release of a drag is never also a click.
        return;
    }
    // A click must end on the card it began on.
    if (!pressed || cardAt(point) != pressed)
        return;
    const FocusTask* clicked = task(*pressed);
    if (clicked == nullptr)
        return;
    // The button lies on the card, so it is tested before the card's own click.
    if (pressedStatus_ && TaskBoardCard::statusButtonRect(kit::flyoutSize(this), cardRect(*pressed)).contains(point)) {
        setStatus(*clicked, TaskBoardCard::statusButtonTarget(clicked->status));
        return;
    }
    // A click on the card moves a task to Doing, then asks for it to be focused; a finished one is
    // left as it is.
    switch (clicked->status) {
    case TaskStatus::todo:
        setStatus(*clicked, TaskStatus::doing);
        break;
    case TaskStatus::doing:
        if (callbacks_.onFocus)
            animating(boardAnimationMs, [&] { callbacks_.onFocus(clicked->id); });
        break;
    case TaskStatus::done:
        break;
    }
}

} // namespace pellorin
