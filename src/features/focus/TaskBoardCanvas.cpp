/*
 * Draws the task board's headers, columns, cards and the picture of a carried card, and passes
 * Qt's pointer and drag events on to the board. Both widgets read the board's animated values at
 * the moment they paint, so a change shows only once the board has stored it and asked for a
 * repaint. Positions come from the metrics of the current flyout size, not from child widgets. The
 * canvas paints in layers: columns first, then resting cards, then the flying card, and the
 * carried picture on top.
 */
#include "features/focus/TaskBoardCanvas.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/ContinuousShape.h"
#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/focus/TaskBoard.h"
#include "features/focus/TaskBoardCard.h"
#include "features/focus/TaskDays.h"
#include "features/focus/TaskFlyoutMetrics.h"
#include "features/focus/TaskTones.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutRows.h"
#include "flyout/RollingText.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// How far a changing digit of a count travels, as a share of the count's size.
constexpr double kCountTravel = 0.5;
// How far the columns and their cards rise as they come in.
constexpr double kEntranceRise = 10;

} // namespace

TaskBoardHeader::TaskBoardHeader(TaskBoard* board) : QWidget(board), board_(board)
{
    // Painting places the names and counts from the metrics rather than from the widget's width,
    // so a layout must keep to sizeHint and neither stretch nor squeeze the header.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The counts move over the board's own curve, never over a spring of their own.
    for (RollingText*& count : counts_)
        count = new RollingText(this, 0, 0);
}

QFont TaskBoardHeader::titleFont() const
{
    return kit::systemFont(BoardMetrics(kit::flyoutSize(this)).titleSize, QFont::DemiBold);
}

QFont TaskBoardHeader::countFont() const
{
    return dockFontFace(ViewEnvironment::of(this).dockFont, BoardMetrics(kit::flyoutSize(this)).countSize);
}

void TaskBoardHeader::setCounts(const BoardColumns& columns, std::optional<int> animationMs)
{
    // Without an animation the length is 0. The index is shared, so the columns must come in the
    // order the header draws them.
    for (std::size_t column = 0; column < counts_.size(); ++column)
        counts_[column]->setText(QString::number(columns[column].size()), animationMs.value_or(0), boardCurve());
    update();
}

QSize TaskBoardHeader::sizeHint() const
{
    const BoardMetrics metrics(kit::flyoutSize(this));
    // The name and the count share one baseline but use different fonts, so the taller of the two
    // sets the height.
    const double height = std::max(QFontMetricsF(titleFont()).height(), QFontMetricsF(countFont()).height());
    return {wholePixels(metrics.boardWidth()), wholePixels(height)};
}

void TaskBoardHeader::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    const BoardMetrics metrics(kit::flyoutSize(this));
    const QFont title = titleFont();
    const QFont count = countFont();
    const QFontMetricsF titleMetrics(title);
    // Centres the title's ascent and descent in the height: with a height of 20, an ascent of 12
    // and a descent of 4 the baseline is at 14, and the text spans 2 to 18.
    const double baseline = (height() + titleMetrics.ascent() - titleMetrics.descent()) / 2;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int column = 0; column < boardColumnCount; ++column) {
        const auto index = static_cast<std::size_t>(column);
        const double shown = std::clamp(board_->entrance_[index]->value(), 0.0, 1.0);
        painter.setOpacity(shown);
        // The lift uses the value unclamped, while opacity has to stay within 0 to 1. At 0.5 the
        // header is half visible and 5 lower than its place; a value above 1 would carry it
        // slightly past its place.
        const double lift = (1 - board_->entrance_[index]->value()) * kEntranceRise;
        // The same column step as in paintColumns, which keeps each name over its column. With
        // columns 200 wide and 10 apart, the third one starts at 420.
        double x = (metrics.columnWidth + metrics.spacing) * column + metrics.inset + 2;
        const QString name = TaskBoardCard::columnName(boardColumnStatus(column));
        painter.setFont(title);
        painter.setPen(palette.ink());
        painter.drawText(QPointF(x, baseline + lift), name);
        x += titleMetrics.horizontalAdvance(name) + metrics.headerSpacing;
        // Counting up: a new digit rises from below as the old one leaves upwards.
        counts_[index]->paint(painter, QPointF(x, baseline + lift), count, quietTone(palette),
                              -kCountTravel * metrics.countSize);
    }
}

TaskBoardCanvas::TaskBoardCanvas(TaskBoard* board) : QWidget(board), board_(board)
{
    // Without tracking, Qt sends moves only while a button is held, and the cards would get no
    // hover.
    setMouseTracking(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_Hover);
}

void TaskBoardCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        board_->pressCard(event->position());
    // Accepted for every button, so that a press stays here and does not travel on to the parent
    // widget.
    event->accept();
}

void TaskBoardCanvas::mouseMoveEvent(QMouseEvent* event)
{
    // In a move event button() is always empty; buttons() holds what is still pressed, which is
    // how the board tells a drag from a hover.
    board_->movePointer(event->position(), event->buttons().testFlag(Qt::LeftButton));
}

void TaskBoardCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        board_->releasePointer(event->position());
}

void TaskBoardCanvas::leaveEvent(QEvent* event)
{
    // A drag has already cleared the hover when it started, so there is nothing to take back while
    // a card is carried.
    if (!board_->draggingID_)
        board_->setHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

void TaskBoardCanvas::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu belongs to a card; a click between the cards opens none.
    const std::optional<QUuid> id = board_->cardAt(event->pos());
    if (!id)
        return;
    QMenu menu(this);
    fillTaskMenu(menu, board_->menuEntries(*id));
    // exec returns only when the menu has closed, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

bool TaskBoardCanvas::event(QEvent* event)
{
    // The text depends on which part of a card is under the pointer, so it is looked up for each
    // request instead of being set once on the widget. An empty text also takes down a tip still
    // showing from another spot.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void TaskBoardCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends the moves and the drop only after the enter was accepted, so this check also covers
    // dragMoveEvent and dropEvent.
    if (event->mimeData()->hasText()) {
        event->acceptProposedAction();
        board_->trackDrag(event->position());
    }
}

void TaskBoardCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
    board_->trackDrag(event->position());
}

void TaskBoardCanvas::dragLeaveEvent(QDragLeaveEvent*)
{
    // A point with negative coordinates lies in no column, so trackDrag leaves the targeted column
    // and closes its gap.
    board_->trackDrag(QPointF(-1, -1));
}

void TaskBoardCanvas::dropEvent(QDropEvent* event)
{
    // This has to come before trackDrag, which clears both the target and the slot. onDrop does
    // nothing unless one of the board's own cards is being carried, so text from elsewhere moves
    // no task.
    if (board_->targeted_)
        board_->onDrop(*board_->targeted_, board_->dropSlot_ ? board_->dropSlot_->row : 0);
    board_->trackDrag(QPointF(-1, -1));
    // Tells the source of the drag that its data was not taken.
    event->ignore();
}

QString TaskBoardCanvas::toolTipAt(QPoint point) const
{
    const std::optional<QUuid> id = board_->cardAt(point);
    const FocusTask* task = id ? board_->task(*id) : nullptr;
    if (task == nullptr)
        return {};
    const FlyoutSize size = kit::flyoutSize(this);
    const QRectF card = board_->cardRect(*id);
    if (TaskBoardCard::statusButtonRect(size, card).contains(point))
        return TaskBoardCard::statusHelp(task->status);
    // The bolt's corner: the card's side padding of 10 plus 12 for the symbol, in the lower half.
    // At a scale of one and a right edge of 200, that is x beyond 178, while the bolt itself runs
    // from 179.2 to 190. The paddings match those in TaskBoardCard and have to change with them.
    if (board_->focusedID_ == task->id && point.x() > card.right() - scaled(size, 10) - scaled(size, 12) &&
        point.y() > card.center().y())
        return QCoreApplication::translate("TaskBoard", "The task the dock is counting");
    return {};
}

void TaskBoardCanvas::paintEvent(QPaintEvent* event)
{
    const DockPalette palette = kit::palette(this);
    const FlyoutSize size = kit::flyoutSize(this);
    const BoardMetrics metrics(size);
    // Worked out once for the whole paint and handed to each card, rather than once per card.
    const BoardColumns preview = board_->previewColumns();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintColumns(painter, palette, metrics);
    // Lifted cards above the others.
    for (const bool lifted : {false, true}) {
        // Each task matches exactly one of the two passes. With nothing flying the comparison is
        // false for every task, so all cards come in the first pass.
        for (const FocusTask& task : board_->tasks_) {
            if ((board_->flying_ == task.id) == lifted)
                paintCard(painter, palette, size, preview, task, event->rect());
        }
    }
    paintPreview(painter, palette, size);
}

void TaskBoardCanvas::paintColumns(QPainter& painter, const DockPalette& palette, const BoardMetrics& metrics) const
{
    for (int column = 0; column < boardColumnCount; ++column) {
        const auto index = static_cast<std::size_t>(column);
        const double entrance = board_->entrance_[index]->value();
        const double target = board_->columnTarget_[index]->value();
        painter.save();
        // Opacity and transform stay in force for everything drawn in this column, including the
        // placeholder, until the restore at the end of the loop.
        painter.setOpacity(std::clamp(entrance, 0.0, 1.0));
        painter.translate(0, (1 - entrance) * kEntranceRise);
        const QRectF area((metrics.columnWidth + metrics.spacing) * column, 0, metrics.columnWidth, height());
        const double scale = 1 + 0.01 * target;
        // Moves the centre to the origin, scales and moves back, so the column grows evenly to all
        // sides. A targeted column 200 wide becomes 202, one more on each side; without the two
        // moves it would drift away from the widget's corner.
        painter.translate(area.center());
        painter.scale(scale, scale);
        painter.translate(-area.center());
        const QPainterPath shape = continuousRoundedRect(area, metrics.spacing);
        painter.fillPath(shape, kit::mix(palette.track(), palette.rowFillHovered(), std::clamp(target, 0.0, 1.0)));
        if (target > 0) {
            painter.setPen(QPen(kit::withOpacity(accentColor(), 0.7 * std::min(target, 1.0)), metrics.line));
            painter.setBrush(Qt::NoBrush);
            // The pen straddles its path, so the path is drawn half a line width further in to
            // keep the stroke inside the column.
            painter.drawPath(continuousRoundedRectInset(area, metrics.spacing, metrics.line / 2));
        }

        const double placeholder = board_->placeholder_[index]->value();
        if (placeholder > 0) {
            // Multiplied with the opacity already set, so the placeholder also fades in with its
            // column: an entrance of 0.5 and a placeholder of 0.5 give 0.25.
            painter.setOpacity(painter.opacity() * std::clamp(placeholder, 0.0, 1.0));
            const QRectF slot(area.left() + metrics.inset, metrics.inset, metrics.cardWidth(), metrics.cardHeight);
            QPen dashed(kit::mix(palette.controlStroke(), palette.controlStrokeHovered(), std::clamp(target, 0.0, 1.0)),
                        metrics.line);
            // Four points on, four off, in pen widths.
            dashed.setDashPattern({4 / metrics.line, 4 / metrics.line});
            painter.setPen(dashed);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(continuousRoundedRectInset(slot, metrics.placeholderRadius, metrics.line / 2));
            const QString note = boardColumnStatus(column) == TaskStatus::done
                                     ? QCoreApplication::translate("TaskBoard", "Nothing finished")
                                     : QCoreApplication::translate("TaskBoard", "Drop a card here");
            painter.setFont(kit::systemFont(metrics.countSize));
            painter.setPen(taskTone(palette, 0.35, 0.40, 0.45));
            painter.drawText(slot, Qt::AlignCenter | Qt::TextSingleLine, note);
        }
        painter.restore();
    }
}

void TaskBoardCanvas::paintCard(QPainter& painter, const DockPalette& palette, FlyoutSize size,
                                const BoardColumns& preview, const FocusTask& task, const QRect& exposed) const
{
    // A task without a motion has no position yet and is left out.
    const auto found = board_->motions_.find(task.id);
    if (found == board_->motions_.end())
        return;
    const TaskBoard::CardMotion& motion = found->second;
    // Cards out of the part being drawn (a long column scrolled away) cost nothing; the margin
    // holds a lifted card's shadow, tilt and rise.
    const BoardMetrics metrics(size);
    const QRectF card(motion.position(), QSizeF(metrics.cardWidth(), metrics.cardHeight));
    // At a scale of one the reach is 50: a card ending 40 above the exposed part is still drawn,
    // one ending 60 above it is skipped.
    const double reach = scaled(size, 40) + kEntranceRise;
    if (!card.adjusted(-reach, -reach, reach, reach).intersects(QRectF(exposed)))
        return;
    // The preview may show the card in another column than its status says. The card fades and
    // rises with the column it is shown in; a card the preview does not hold falls back to its
    // status.
    const std::optional<BoardPlace> place = boardPlace(task.id, preview);
    const int column = place ? place->column : boardColumn(task.status);
    const double entrance = board_->entrance_[static_cast<std::size_t>(column)]->value();
    const double hover = std::clamp(motion.hoverValue(), 0.0, 1.0);
    const double lift = motion.liftValue();

    painter.save();
    painter.setOpacity(std::clamp(entrance, 0.0, 1.0) * std::clamp(motion.dimValue(), 0.0, 1.0));
    // The entrance pushes the card down and the hover pulls it up by at most 1, in a single move.
    painter.translate(0, (1 - entrance) * kEntranceRise - hover);
    // The two effects multiply: a card fully hovered and fully lifted is drawn at 1.015 * 1.05,
    // about 1.066 of its size.
    const double scale = (1 + 0.015 * hover) * (1 + 0.05 * lift);
    // Tilt and scale both turn about the card's centre; a full lift tilts it by two degrees.
    painter.translate(card.center());
    painter.rotate(2 * lift);
    painter.scale(scale, scale);
    painter.translate(-card.center());

    const double radius = scaled(size, 10);
    // The shadows come before the surface, which then covers their middle. The lift may run past
    // 1, so it is capped for the shadow's alpha.
    if (lift > 0)
        paintSoftShadow(painter, card, radius, scaled(size, 12),
                        QColor::fromRgbF(0, 0, 0, static_cast<float>(0.45 * std::min(lift, 1.0))), QPointF(0, 6));
    if (hover > 0)
        paintSoftShadow(painter, card, radius, 9, QColor::fromRgbF(0, 0, 0, static_cast<float>(0.3 * hover)),
                        QPointF(0, 4));
    paintFlyoutRowCard(painter, card, palette, size, board_->focusedID_ == task.id ? 1 : 0, hover);

    TaskBoardCard look;
    look.task = task;
    look.focused = board_->focusedID_ == task.id;
    look.overdue = isOverdue(task, board_->today_);
    // Day text and overdue mark are judged against the board's own stored days, so both always
    // refer to the same today.
    look.dayText = task.scheduledDay ? dayChipText(*task.scheduledDay, board_->today_, board_->tomorrow_) : QString();
    look.hovered = hover;
    look.face = ViewEnvironment::of(this).dockFont;
    look.paintContent(painter, card, palette, size);
    painter.restore();
}

void TaskBoardCanvas::paintPreview(QPainter& painter, const DockPalette& palette, FlyoutSize size) const
{
    if (!board_->draggingID_)
        return;
    // The task can leave the board while its card is carried; then there is no picture to draw.
    const FocusTask* task = board_->task(*board_->draggingID_);
    if (task == nullptr)
        return;
    // Keeps the picture under the pointer at the spot where the card was grabbed: grabbed 30
    // across and 12 down, with the pointer now at (230, 112), its corner is at (200, 100). The
    // size is its own, 174 by 60 at a scale of one.
    const QRectF card(board_->pointer_ - board_->grabOffset_, QSizeF(scaled(size, 190) - 16, scaled(size, 60)));
    const double radius = scaled(size, 10);
    const double line = scaled(size, 1);
    painter.save();
    painter.fillPath(continuousRoundedRect(card, radius), palette.cardFill());
    painter.setPen(QPen(kit::withOpacity(accentColor(), 0.75), line));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRectInset(card, radius, line / 2));
    TaskBoardCard look;
    look.task = *task;
    look.focused = board_->focusedID_ == task->id;
    look.overdue = isOverdue(*task, board_->today_);
    look.dayText = task->scheduledDay ? dayChipText(*task->scheduledDay, board_->today_, board_->tomorrow_) : QString();
    look.interactive = false;
    look.face = ViewEnvironment::of(this).dockFont;
    look.paintContent(painter, card, palette, size);
    painter.restore();
}

} // namespace pellorin
