#include "features/focus/TaskBoard.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/ContinuousShape.h"
#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/focus/TaskBoardCard.h"
#include "features/focus/TaskDays.h"
#include "features/focus/TaskFlyoutMetrics.h"
#include "features/focus/TaskTones.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutRows.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/OverhangItem.h"
#include "flyout/RollingText.h"
#include "flyout/StaggeredEntrance.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

constexpr double kEntranceRise = 10;
constexpr int kEntranceStepMs = 30;
constexpr int kRippleStepMs = 12;
constexpr int kLiftMs = 200;
constexpr double kDraggedOpacity = 0.4;
// How far a changing digit of a count travels, as a share of the count's size.
constexpr double kCountTravel = 0.5;

QString countText(std::size_t count)
{
    return QString::number(count);
}

} // namespace

// The three column headers: the column's name and its count. A count that changes inside one
// of the board's animations rolls to its new digits, counting up, over that animation.
class TaskBoardHeader final : public QWidget {
public:
    explicit TaskBoardHeader(TaskBoard* board) : QWidget(board), board_(board)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The counts move over the board's own curve, never over a spring of their own.
        for (RollingText*& count : counts_)
            count = new RollingText(this, 0, 0);
    }

    QFont titleFont() const { return kit::systemFont(BoardMetrics(kit::flyoutSize(this)).titleSize, QFont::DemiBold); }
    QFont countFont() const
    {
        return dockFontFace(ViewEnvironment::of(this).dockFont, BoardMetrics(kit::flyoutSize(this)).countSize);
    }

    // Shows the columns' counts; with an animation's length they roll over it.
    void setCounts(const BoardColumns& columns, std::optional<int> animationMs)
    {
        for (std::size_t column = 0; column < counts_.size(); ++column)
            counts_[column]->setText(countText(columns[column].size()), animationMs.value_or(0), boardCurve());
        update();
    }
    const RollingText& count(int column) const { return *counts_.at(static_cast<std::size_t>(column)); }

    QSize sizeHint() const override
    {
        const BoardMetrics metrics(kit::flyoutSize(this));
        const double height = std::max(QFontMetricsF(titleFont()).height(), QFontMetricsF(countFont()).height());
        return {wholePixels(metrics.boardWidth()), wholePixels(height)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const DockPalette palette = kit::palette(this);
        const BoardMetrics metrics(kit::flyoutSize(this));
        const QFont title = titleFont();
        const QFont count = countFont();
        const QFontMetricsF titleMetrics(title);
        const double baseline = (height() + titleMetrics.ascent() - titleMetrics.descent()) / 2;
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        for (int column = 0; column < boardColumnCount; ++column) {
            const auto index = static_cast<std::size_t>(column);
            const double shown = std::clamp(board_->entrance_[index]->value(), 0.0, 1.0);
            painter.setOpacity(shown);
            const double lift = (1 - board_->entrance_[index]->value()) * kEntranceRise;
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

private:
    TaskBoard* board_;
    std::array<RollingText*, boardColumnCount> counts_{};
};

// The columns and the cards, drawn in one layer; it takes the pointer for the whole board.
class TaskBoardCanvas final : public QWidget {
public:
    explicit TaskBoardCanvas(TaskBoard* board) : QWidget(board), board_(board)
    {
        setMouseTracking(true);
        setAcceptDrops(true);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override;

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            board_->pressCard(event->position());
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        board_->movePointer(event->position(), event->buttons().testFlag(Qt::LeftButton));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            board_->releasePointer(event->position());
    }
    void leaveEvent(QEvent* event) override
    {
        if (!board_->draggingID_)
            board_->setHovered(std::nullopt);
        QWidget::leaveEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        const std::optional<QUuid> id = board_->cardAt(event->pos());
        if (!id)
            return;
        QMenu menu(this);
        fillTaskMenu(menu, board_->menuEntries(*id));
        menu.exec(event->globalPos());
    }
    bool event(QEvent* event) override
    {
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

    // Plain text dragged in from elsewhere: the columns follow it, but nothing is dropped.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasText()) {
            event->acceptProposedAction();
            board_->trackDrag(event->position());
        }
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        event->acceptProposedAction();
        board_->trackDrag(event->position());
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { board_->trackDrag(QPointF(-1, -1)); }
    void dropEvent(QDropEvent* event) override
    {
        if (board_->targeted_)
            board_->onDrop(*board_->targeted_, board_->dropSlot_ ? board_->dropSlot_->row : 0);
        board_->trackDrag(QPointF(-1, -1));
        event->ignore();
    }

private:
    QString toolTipAt(QPoint point) const
    {
        const std::optional<QUuid> id = board_->cardAt(point);
        const FocusTask* task = id ? board_->task(*id) : nullptr;
        if (task == nullptr)
            return {};
        const FlyoutSize size = kit::flyoutSize(this);
        const QRectF card = board_->cardRect(*id);
        if (TaskBoardCard::statusButtonRect(size, card).contains(point))
            return TaskBoardCard::statusHelp(task->status);
        if (board_->focusedID_ == task->id && point.x() > card.right() - scaled(size, 10) - scaled(size, 12) &&
            point.y() > card.center().y())
            return QCoreApplication::translate("TaskBoard", "The task the dock is counting");
        return {};
    }

    void paintColumns(QPainter& painter, const DockPalette& palette, const BoardMetrics& metrics) const;
    void paintCard(QPainter& painter, const DockPalette& palette, FlyoutSize size, const BoardColumns& preview,
                   const FocusTask& task, const QRect& exposed) const;
    void paintPreview(QPainter& painter, const DockPalette& palette, FlyoutSize size) const;

    TaskBoard* board_;
};

void TaskBoardCanvas::paintEvent(QPaintEvent* event)
{
    const DockPalette palette = kit::palette(this);
    const FlyoutSize size = kit::flyoutSize(this);
    const BoardMetrics metrics(size);
    const BoardColumns preview = board_->previewColumns();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintColumns(painter, palette, metrics);
    // Lifted cards above the others.
    for (const bool lifted : {false, true}) {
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
        painter.setOpacity(std::clamp(entrance, 0.0, 1.0));
        painter.translate(0, (1 - entrance) * kEntranceRise);
        const QRectF area((metrics.columnWidth + metrics.spacing) * column, 0, metrics.columnWidth, height());
        const double scale = 1 + 0.01 * target;
        painter.translate(area.center());
        painter.scale(scale, scale);
        painter.translate(-area.center());
        const QPainterPath shape = continuousRoundedRect(area, metrics.spacing);
        painter.fillPath(shape, kit::mix(palette.track(), palette.rowFillHovered(), std::clamp(target, 0.0, 1.0)));
        if (target > 0) {
            painter.setPen(QPen(kit::withOpacity(accentColor(), 0.7 * std::min(target, 1.0)), metrics.line));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(continuousRoundedRectInset(area, metrics.spacing, metrics.line / 2));
        }

        const double placeholder = board_->placeholder_[index]->value();
        if (placeholder > 0) {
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
    const auto found = board_->motions_.find(task.id);
    if (found == board_->motions_.end())
        return;
    const TaskBoard::CardMotion& motion = found->second;
    // Cards out of the part being drawn (a long column scrolled away) cost nothing; the margin
    // holds a lifted card's shadow, tilt and rise.
    const BoardMetrics metrics(size);
    const QRectF card(motion.position(), QSizeF(metrics.cardWidth(), metrics.cardHeight));
    const double reach = scaled(size, 40) + kEntranceRise;
    if (!card.adjusted(-reach, -reach, reach, reach).intersects(QRectF(exposed)))
        return;
    const std::optional<BoardPlace> place = boardPlace(task.id, preview);
    const int column = place ? place->column : boardColumn(task.status);
    const double entrance = board_->entrance_[static_cast<std::size_t>(column)]->value();
    const double hover = std::clamp(motion.hoverValue(), 0.0, 1.0);
    const double lift = motion.liftValue();

    painter.save();
    painter.setOpacity(std::clamp(entrance, 0.0, 1.0) * std::clamp(motion.dimValue(), 0.0, 1.0));
    painter.translate(0, (1 - entrance) * kEntranceRise - hover);
    const double scale = (1 + 0.015 * hover) * (1 + 0.05 * lift);
    painter.translate(card.center());
    painter.rotate(2 * lift);
    painter.scale(scale, scale);
    painter.translate(-card.center());

    const double radius = scaled(size, 10);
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
    const FocusTask* task = board_->task(*board_->draggingID_);
    if (task == nullptr)
        return;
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

QWidget* TaskBoard::canvas() const
{
    return canvas_;
}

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

AnimatedValue* TaskBoard::made(AnimatedValue*& value, double initial)
{
    if (value == nullptr)
        value = new AnimatedValue(canvas_, initial);
    return value;
}

QRectF TaskBoard::liveArea() const
{
    const QRect shown = canvas_->visibleRegion().boundingRect();
    if (shown.isEmpty())
        return {};
    const double margin = 2 * BoardMetrics(kit::flyoutSize(this)).pitch();
    return QRectF(shown).adjusted(-margin, -margin, margin, margin);
}

const FocusTask* TaskBoard::task(const QUuid& id) const
{
    const auto found = std::find_if(tasks_.begin(), tasks_.end(), [&](const FocusTask& each) { return each.id == id; });
    return found == tasks_.end() ? nullptr : &*found;
}

void TaskBoard::setInputs(const std::vector<FocusTask>& tasks, const std::optional<QUuid>& focusedID,
                          const QString& today, const QString& tomorrow)
{
    if (hasInputs_ && tasks == tasks_ && focusedID == focusedID_ && today == today_ && tomorrow == tomorrow_)
        return;
    const bool first = !hasInputs_;
    hasInputs_ = true;
    tasks_ = tasks;
    focusedID_ = focusedID;
    today_ = today;
    tomorrow_ = tomorrow;
    if (hovered_ && !task(*hovered_))
        hovered_.reset();
    relayout(!first);
}

BoardColumns TaskBoard::previewColumns() const
{
    return boardPreviewColumns(boardColumns(tasks_), tasks_, draggingID_, dropSlot_);
}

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

void TaskBoard::relayout(bool animated)
{
    const FlyoutSize size = kit::flyoutSize(this);
    const BoardMetrics metrics(size);
    const BoardColumns preview = previewColumns();
    canvas_->setFixedWidth(wholePixels(metrics.boardWidth()));
    const double contentHeight = std::ceil(metrics.contentHeight(boardLongestColumn(preview)));
    if (animated)
        contentHeight_->animateTo(contentHeight, boardAnimationMs, boardCurve());
    else
        contentHeight_->setValue(contentHeight);

    // Cards of tasks no longer shown go; each card moves to its slot.
    for (auto it = motions_.begin(); it != motions_.end();) {
        if (task(it->first) == nullptr) {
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
        const BoardPlace place = placed != places.end() ? placed->second : BoardPlace{boardColumn(each.status), 0};
        const QPointF target((metrics.columnWidth + metrics.spacing) * place.column + metrics.inset,
                             metrics.inset + metrics.pitch() * static_cast<double>(place.row));
        if (motion.target != target) {
            const QPointF from = motion.target ? motion.position() : target;
            motion.target = target;
            // Only a card seen on its way moves; the others stand at their new place at once.
            const bool seen = live.intersects(QRectF(from, cardSize)) || live.intersects(QRectF(target, cardSize));
            if (!animated || fresh || !seen) {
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
        if (motion.dim == nullptr && opacity == 1)
            continue;
        if (animated)
            made(motion.dim, 1)->animateTo(opacity, slotAnimationMs, boardCurve());
        else
            made(motion.dim, 1)->setValue(opacity);
    }
    for (int column = 0; column < boardColumnCount; ++column) {
        const auto index = static_cast<std::size_t>(column);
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
    const QUuid id = task.id;
    setFlying(id);
    if (callbacks_.onStatus)
        animating(boardAnimationMs, [&] { callbacks_.onStatus(id, status); });
    // Only the newest lift ends here; a newer one has taken the flag over.
    QTimer::singleShot(boardAnimationMs, this, [this, id] {
        if (flying_ == id)
            setFlying(std::nullopt);
    });
}

void TaskBoard::setTargeted(const std::optional<TaskStatus>& status)
{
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
    const bool changed = draggingID_ || dropSlot_ || targeted_;
    draggingID_.reset();
    dropSlot_.reset();
    setTargeted(std::nullopt);
    if (changed)
        relayout();
}

void TaskBoard::endDrag()
{
    if (!draggingID_)
        return;
    animating(boardAnimationMs, [this] { resetDrag(); });
}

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

std::int64_t TaskBoard::others(TaskStatus status) const
{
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
    if (!draggingID_ && pressed_ && (point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
        // The drag starts: the card stays in its place, faded, and its picture follows the pointer.
        draggingID_ = pressed_;
        setHovered(std::nullopt);
        relayout();
    }
    if (draggingID_) {
        trackDrag(point);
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
    if (dropSlot_ != slot) {
        dropSlot_ = slot;
        animating(slotAnimationMs, [this] { relayout(); });
    }
}

void TaskBoard::onExit(TaskStatus status)
{
    if (targeted_ == status)
        setTargeted(std::nullopt);
    if (dropSlot_ && dropSlot_->status == status) {
        dropSlot_.reset();
        animating(slotAnimationMs, [this] { relayout(); });
    }
}

bool TaskBoard::onDrop(TaskStatus status, std::int64_t row)
{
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
    const QUuid id = dropped.id;
    const TaskStatus before = dropped.status;
    animating(boardAnimationMs, [&] {
        if (callbacks_.onMove)
            callbacks_.onMove(id, status, row);
        resetDrag();
    });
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
            onDrop(status, boardDropRow(kit::flyoutSize(this), point.y(), others(status)));
        }
        // The end of a drag no column took comes on the next turn, after any drop.
        QTimer::singleShot(0, this, [this] { endDrag(); });
        return;
    }
    if (!pressed || cardAt(point) != pressed)
        return;
    const FocusTask* clicked = task(*pressed);
    if (clicked == nullptr)
        return;
    if (pressedStatus_ && TaskBoardCard::statusButtonRect(kit::flyoutSize(this), cardRect(*pressed)).contains(point)) {
        setStatus(*clicked, TaskBoardCard::statusButtonTarget(clicked->status));
        return;
    }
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
