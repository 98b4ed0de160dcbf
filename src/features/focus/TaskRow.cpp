/*
 * Shows one task as a card that is set from TaskRowInputs and reports clicks and edits through
 * TaskRowActions. refresh() is the central pass: it hands the inputs and the hover state to the
 * toggle, title, chip, badge, controls and description line, then picks the target height. height_
 * is that target and shownHeight_ the value moving towards it; applyShownHeight() turns each step
 * into the row's height and the opening of the description box. The outline shown while a day is
 * picked multiplies a fade, outline_, by a pulse. The row does not alter the task itself; an edit
 * shows once setInputs() brings it back.
 */
#include "features/focus/TaskRow.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/CursorArea.h"
#include "dock/Spring.h"
#include "dock/SymbolIcon.h"
#include "dock/WholePixels.h"
#include "features/focus/TaskDayChip.h"
#include "features/focus/TaskFlyoutMetrics.h"
#include "features/focus/TaskRoundButton.h"
#include "features/focus/TaskRowControls.h"
#include "features/focus/TaskTones.h"
#include "flyout/FlyoutDetailLine.h"
#include "flyout/FlyoutKit.h"
#include "flyout/OverhangItem.h"
#include "flyout/PlacementLog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSequentialAnimationGroup>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// The description line starts under the title.
constexpr int kDescriptionInset = 30;
// How long the row takes to open or close its description line.
constexpr int kResizeMs = 160;
// The pulse runs between these two opacities, and the fade of the outline is multiplied on top.
constexpr double kOutlineResting = 0.35;
constexpr double kOutlineBright = 0.95;

int ceilToInt(double value)
{
    return wholePixels(value);
}

} // namespace

// The circle that marks a task done, or the check mark that undoes it.
class TaskDoneToggle final : public kit::FlyoutSquare<QAbstractButton> {
public:
    explicit TaskDoneToggle(QWidget* parent) : FlyoutSquare(22, parent)
    {
        setFocusPolicy(Qt::NoFocus);
        // Gives the button its tooltip and accessible name before the row sets its first look.
        setLook(false, false);
    }

    // The look comes from the row alone. A click does not flip done_ here; it goes out as
    // onToggleDone and returns with the next inputs.
    void setLook(bool done, bool hovered)
    {
        done_ = done;
        hovered_ = hovered;
        const QString help = done ? QCoreApplication::translate("TaskFlyoutRow", "Mark not done")
                                  : QCoreApplication::translate("TaskFlyoutRow", "Mark done");
        setToolTip(help);
        setAccessibleName(help);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const DockPalette palette = kit::palette(this);
        QColor color = hovered_ ? softTone(palette) : faintTone(palette);
        // Done wins over hover: a finished task keeps the accent colour under the pointer.
        if (done_)
            color = accentColor();
        // Only an open circle grows under the pointer. Before scaling, 16 becomes 17.6, which
        // still fits the button's 22.
        const double scale = hovered_ && !done_ ? 1.1 : 1.0;
        const double glyph = kit::scaled(this, 16) * scale;
        QRectF box(0, 0, glyph, glyph);
        box.moveCenter(QRectF(rect()).center());
        const QString name = done_ ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPixmap symbol = symbolPixmap(name, box.size(), color, devicePixelRatioF());
        painter.drawPixmap(box, symbol, QRectF(symbol.rect()));
    }

private:
    bool done_ = false;
    bool hovered_ = false;
};

// The title on one line, cut off at the end; struck through and faint once done.
class TaskRowTitle final : public kit::EnvironmentSized<QWidget> {
public:
    explicit TaskRowTitle(QWidget* parent) : EnvironmentSized(parent)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    void setLook(const QString& title, bool current, bool done)
    {
        if (title == title_ && current == current_ && done == done_)
            return;
        title_ = title;
        current_ = current;
        done_ = done;
        // Both the text and the weight change the width the title asks for, so the line has to be
        // laid out again.
        updateGeometry();
        update();
    }
    QString title() const { return title_; }

    // Measuring and painting share this font, so the size asked for matches what is drawn,
    // including the heavier weight of the current task.
    QFont titleFont() const
    {
        QFont font = kit::systemFont(kit::scaled(this, 13), current_ ? QFont::Medium : QFont::Normal);
        font.setStrikeOut(done_);
        return font;
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(titleFont());
        // The extra pixel leaves room for rounding, so a title given its full width is not cut
        // off.
        return {ceilToInt(metrics.horizontalAdvance(title_)) + 1, ceilToInt(metrics.height())};
    }
    // A minimum width of 0 lets the layout squeeze a long title, which is then elided, before it
    // pushes the chip and the controls out of the row.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const DockPalette palette = kit::palette(this);
        const QFont font = titleFont();
        const QFontMetricsF metrics(font);
        QPainter painter(this);
        painter.setFont(font);
        painter.setPen(done_ ? faintTone(palette) : palette.ink());
        painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(title_, Qt::ElideRight, width()));
    }

private:
    QString title_;
    bool current_ = false;
    bool done_ = false;
};

// The round button that starts picking a day for a task without one.
class TaskCalendarBadge final : public TaskRoundButton {
public:
    explicit TaskCalendarBadge(QWidget* parent)
        : TaskRoundButton(QCoreApplication::translate("TaskFlyoutRow", "Pick a day"), parent)
    {
    }

    void setScheduling(bool scheduling)
    {
        if (scheduling_ == scheduling)
            return;
        scheduling_ = scheduling;
        update();
    }
    bool isScheduling() const { return scheduling_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const DockPalette palette = kit::palette(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintDisc(painter, scheduling_ ? QBrush(accentGradient()) : QBrush(palette.buttonFill()),
                  QStringLiteral("calendar.badge.plus"), scheduling_ ? QColor(Qt::white) : softTone(palette));
    }

private:
    bool scheduling_ = false;
};

// The box of the description line. The line keeps its own height at the top of the box,
// and the row gives the box as much height as it has opened so far, so that while the row
// grows or shrinks the line is uncovered or covered from below; it fades with it.
class TaskDescriptionBox final : public QWidget {
public:
    explicit TaskDescriptionBox(QWidget* parent) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setFixedHeight(0);
    }

    // Null is allowed: the box then has nothing to place but keeps the last height, from which it
    // can still close.
    void setLine(FlyoutDetailLine* line)
    {
        line_ = line;
        placeLine();
    }

    // The line's own height; a box whose line has gone closes from the height it had.
    int lineHeight()
    {
        // Refreshed as long as there is a line. If the line was 18 high when it was removed, 18
        // stays in use until the box has closed.
        if (line_)
            lineHeight_ = line_->sizeHint().height();
        return lineHeight_;
    }

    // `reveal` runs from 0 (closed) to 1 (open).
    void setReveal(double reveal)
    {
        reveal_ = reveal;
        setFixedHeight(static_cast<int>(std::lround(reveal * lineHeight())));
        if (reveal >= 1 || reveal <= 0) {
            // At either end no fade is needed. Setting null makes Qt delete the effect, so a fully
            // open line is painted directly and not through an offscreen image.
            setGraphicsEffect(nullptr);
            return;
        }
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
        // One effect serves the whole animation; it is made on the first step between the ends and
        // reused on the next ones.
        if (effect == nullptr) {
            effect = new QGraphicsOpacityEffect(this);
            setGraphicsEffect(effect);
        }
        effect->setOpacity(reveal);
    }

protected:
    bool event(QEvent* event) override
    {
        // The line's own height changed (another face or size).
        if (event->type() == QEvent::LayoutRequest) {
            setReveal(reveal_);
            placeLine();
        }
        return QWidget::event(event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        placeLine();
        QWidget::resizeEvent(event);
    }

private:
    void placeLine()
    {
        // The line gets its full height even when the box is lower, and the box clips it. The
        // width is kept from going negative: a box 20 wide, less the inset of 30, gives 0.
        if (line_)
            line_->setGeometry(kDescriptionInset, 0, std::max(0, width() - kDescriptionInset), lineHeight());
    }

    QPointer<FlyoutDetailLine> line_;
    int lineHeight_ = 0;
    double reveal_ = 0;
};

TaskFlyoutRow::TaskFlyoutRow(const TaskRowInputs& inputs, const TaskRowActions& actions, QWidget* parent)
    : FlyoutRowCard(parent), inputs_(inputs), actions_(actions), stack_(new QVBoxLayout(this)), line_(new QHBoxLayout),
      spacer_(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum)), toggle_(new TaskDoneToggle(this)),
      title_(new TaskRowTitle(this)), chip_(new TaskDayChip(this)), badge_(new TaskCalendarBadge(this)),
      controls_(new TaskRowControls(actions, this)), detailBox_(new TaskDescriptionBox(this)),
      shownHeight_(new AnimatedValue(this, 0)), outline_(new AnimatedValue(this, 0)),
      pulse_(new QVariantAnimation(this))
{
    logPlacement(this, QStringLiteral("task row"));
    // The row decides on the hover look itself in refresh(), because a done task does not get it.
    setTracksHover(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The equal stretches above and below keep the contents in the vertical middle of the card.
    stack_->addStretch(1);
    stack_->addLayout(line_);
    stack_->addWidget(detailBox_);
    stack_->addStretch(1);
    line_->setContentsMargins(0, 0, 0, 0);
    line_->addWidget(toggle_);
    // The title does not stretch, so the chip or badge stands right after it; the spacer takes the
    // remaining width and pushes the controls to the far end.
    line_->addWidget(title_, 0);
    line_->addWidget(chip_);
    line_->addWidget(badge_);
    line_->addSpacerItem(spacer_);
    // The controls reach past their place in the line by the room their buttons grow into.
    OverhangItem::insert(line_, -1, controls_, controls_->overhang());
    detailBox_->hide();
    connect(shownHeight_, &AnimatedValue::changed, this, &TaskFlyoutRow::applyShownHeight);

    chip_->setToolTip(tr("Change the day"));
    // The chip's mouse events are turned into clicks in eventFilter().
    chip_->installEventFilter(this);
    new CursorArea(chip_, Qt::PointingHandCursor);
    // onToggleDone, onSchedule and onDetail are called without a check, so whoever makes the row
    // has to set them. onCloseDetail is tested before its call.
    connect(toggle_, &QAbstractButton::clicked, this, [this] { actions_.onToggleDone(); });
    connect(badge_, &QAbstractButton::clicked, this, [this] { actions_.onSchedule(); });

    // The outline breathes between its resting and its bright opacity for as long as the
    // calendar picks a day for this task.
    pulse_->setStartValue(kOutlineResting);
    pulse_->setEndValue(kOutlineBright);
    pulse_->setDuration(900);
    pulse_->setEasingCurve(easeInOutCurve());
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        pulseValue_ = value.toDouble();
        update();
    });
    // Each run goes one way and the next is started in reverse, so a full breath from 0.35 to 0.95
    // and back takes 1800 ms. Once scheduling_ is false no further run begins.
    connect(pulse_, &QAbstractAnimation::finished, this, [this] {
        if (!scheduling_)
            return;
        pulse_->setDirection(pulse_->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                : QAbstractAnimation::Forward);
        pulse_->start();
    });

    scheduling_ = inputs_.isScheduling;
    outline_->setValue(scheduling_ ? 1 : 0);
    applyMetrics();
    refresh(false);
}

// Returned as the base class, since TaskDoneToggle is defined in this source file only.
QAbstractButton* TaskFlyoutRow::doneToggle() const
{
    return toggle_;
}

QAbstractButton* TaskFlyoutRow::calendarBadge() const
{
    return badge_;
}

// Focus counts by itself, so a line whose text has just been deleted does not vanish under the
// typing. refresh() derives the row's target height from this answer.
bool TaskFlyoutRow::showsDescription() const
{
    return !inputs_.task.detail.isEmpty() || inputs_.isDescribing || detailFocused_;
}

bool TaskFlyoutRow::showsSelectedLook() const
{
    return inputs_.isCurrent || detailFocused_ || inputs_.isScheduling;
}

double TaskFlyoutRow::scheduleOutlineOpacity() const
{
    // Halfway through the fade, with the pulse at 0.35, the outline is painted at 0.5 × 0.35 =
    // 0.175.
    return outline_->value() * pulseValue_;
}

void TaskFlyoutRow::setInputs(const TaskRowInputs& inputs, bool animated)
{
    // Unchanged inputs stop here, so repeated updates with the same values neither restart an
    // animation nor lay the row out again.
    if (inputs == inputs_)
        return;
    inputs_ = inputs;
    if (!animated)
        scheduling_ = inputs_.isScheduling;
    refresh(animated);
}

void TaskFlyoutRow::refresh(bool animated)
{
    const FocusTask& task = inputs_.task;
    const bool done = task.status == TaskStatus::done;
    setSelected(showsSelectedLook());
    setHovered(rowHovered_ && !done);
    toggle_->setLook(done, rowHovered_);
    title_->setLook(task.title, inputs_.isCurrent, done);

    // A new planned day springs in; a new today (past midnight) just shows.
    const bool dayMoves = animated && task.scheduledDay != shownDay_;
    // Must follow the comparison above; stored any earlier, the new day would equal the shown one
    // and the chip would not animate.
    shownDay_ = task.scheduledDay;
    if (task.scheduledDay) {
        // An earlier removal of the day may have taken the chip out of the line. It is put back
        // directly after the title.
        if (line_->indexOf(chip_) < 0)
            line_->insertWidget(line_->indexOf(title_) + 1, chip_);
        chip_->setDay(*task.scheduledDay, inputs_.today, inputs_.tomorrow, dayMoves);
        chip_->setOverdue(inputs_.overdue);
        chip_->setActive(inputs_.isScheduling, animated);
    } else if (dayMoves && chip_->isPresent()) {
        // The chip fades out where it stands while the line closes up at once.
        line_->removeWidget(chip_);
    }
    chip_->setPresent(task.scheduledDay.has_value(), dayMoves);
    // The badge is offered only to a task without a day, and stays while a day is being picked
    // even when the pointer leaves the row.
    badge_->setVisible(!task.scheduledDay && (rowHovered_ || inputs_.isScheduling));
    badge_->setScheduling(inputs_.isScheduling);

    controls_->refresh(inputs_, rowHovered_, animated);
    refreshDescription();
    setScheduling(inputs_.isScheduling, animated);

    const int height = ceilToInt(taskRowHeight(kit::flyoutSize(this), showsDescription()));
    if (height != height_) {
        // A row that has only just been made, or resized, takes its height at once.
        const bool grows = animated && height_ != 0;
        // Set before the animation starts, because applyShownHeight() runs on its steps and
        // compares the shown value with this target.
        height_ = height;
        if (grows)
            shownHeight_->animateTo(height, kResizeMs, easeOutCurve());
        else
            shownHeight_->setValue(height);
        // Sent when the target changes; applyShownHeight() sends it again when the row has arrived
        // there.
        emit heightChanged();
    }
    applyShownHeight();
}

void TaskFlyoutRow::applyShownHeight()
{
    const double value = shownHeight_->value();
    setFixedHeight(static_cast<int>(std::lround(value)));
    // The description box opens with the row, from the one-line height to the two-line one.
    const FlyoutSize size = kit::flyoutSize(this);
    const double oneLine = taskRowHeight(size, false);
    // Position between the two heights: were they 40 and 58, a row shown at 49 would give 9 / 18 =
    // 0.5. The clamp covers a shown height outside that range.
    const double reveal = std::clamp((value - oneLine) / (taskRowHeight(size, true) - oneLine), 0.0, 1.0);
    detailBox_->setReveal(reveal);
    // While the row closes, the description is no longer wanted but the box stays visible until
    // nothing of it is left to cover.
    detailBox_->setVisible(showsDescription() || reveal > 0);
    const bool resizing = isResizing();
    // True on the one step where the movement ends, so the signal is not sent for every frame.
    if (resizing_ && !resizing)
        emit heightChanged();
    resizing_ = resizing;
}

bool TaskFlyoutRow::isResizing() const
{
    // Compared in whole pixels: 57.6 against a target of 58 already counts as arrived.
    return std::lround(shownHeight_->value()) != height_;
}

void TaskFlyoutRow::refreshDescription()
{
    const FocusTask& task = inputs_.task;
    const bool done = task.status == TaskStatus::done;
    if (!showsDescription()) {
        if (detail_) {
            // The line may be reporting from inside its own focus handling: it goes on the next turn.
            FlyoutDetailLine* line = detail_;
            // Detached before it is hidden: should hiding the line report a loss of focus, the
            // nested refresh finds no line and does not remove it twice.
            detail_ = nullptr;
            detailBox_->setLine(nullptr);
            line->hide();
            line->deleteLater();
        }
        return;
    }
    if (!detail_) {
        detail_ = new FlyoutDetailLine(task.detail, tr("Add a description"), done, task.detail.isEmpty(), detailBox_);
        detailBox_->setLine(detail_);
        connect(detail_, &FlyoutDetailLine::edited, this, [this](const QString& text) { actions_.onDetail(text); });
        connect(detail_, &FlyoutDetailLine::focusChanged, this, &TaskFlyoutRow::onDetailFocusChanged);
    } else {
        detail_->setValue(task.detail);
        detail_->setDimmed(done);
    }
}

void TaskFlyoutRow::onDetailFocusChanged(bool focused)
{
    if (detailFocused_ == focused)
        return;
    // Set before the refresh below, since showsDescription() and showsSelectedLook() both read it.
    detailFocused_ = focused;
    // Leaving an empty description closes its line; a line being typed in stays, even empty.
    if (!focused && inputs_.task.detail.isEmpty() && actions_.onCloseDetail)
        actions_.onCloseDetail();
    refresh(true);
}

void TaskFlyoutRow::setScheduling(bool scheduling, bool animated)
{
    if (scheduling == scheduling_)
        return;
    scheduling_ = scheduling;
    if (animated)
        outline_->animateTo(scheduling ? 1 : 0, 200, easeOutCurve());
    else
        outline_->setValue(scheduling ? 1 : 0);
    // Stopped before the value is reset, so a new pulse starts from the resting opacity. When
    // picking ends, the outline fades out from that value, 0.35 times the falling outline_.
    pulse_->stop();
    pulseValue_ = kOutlineResting;
    if (scheduling) {
        pulse_->setDirection(QAbstractAnimation::Forward);
        pulse_->start();
    }
    update();
}

void TaskFlyoutRow::setRowHovered(bool hovered)
{
    if (rowHovered_ == hovered)
        return;
    rowHovered_ = hovered;
    refresh(true);
}

void TaskFlyoutRow::applyMetrics()
{
    const double inset = kit::scaled(this, 12);
    stack_->setContentsMargins(ceilToInt(inset), 0, ceilToInt(inset), 0);
    stack_->setSpacing(ceilToInt(kit::scaled(this, 1)));
    line_->setSpacing(ceilToInt(kit::scaled(this, 8)));
    // A flexible space, never narrower than the minimum space before the controls.
    spacer_->changeSize(ceilToInt(kit::scaled(this, 4)), 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    // Changing a spacer's size does not tell its layout; without this the line would keep using
    // the old width.
    line_->invalidate();
}

bool TaskFlyoutRow::event(QEvent* event)
{
    if (kit::environmentChanged(event)) {
        applyMetrics();
        // Zero makes refresh() treat the row as newly made: it jumps to the height for the new
        // size instead of animating there.
        height_ = 0;
        refresh(false);
    }
    return FlyoutRowCard::event(event);
}

bool TaskFlyoutRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == chip_) {
        // A left press is consumed so that it does not reach mousePressEvent() of the row. Other
        // buttons pass through.
        if (event->type() == QEvent::MouseButtonPress)
            return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* release = static_cast<QMouseEvent*>(event);
            // Acts on release inside the chip, as a button does, so dragging off the chip before
            // letting go cancels the click.
            if (release->button() == Qt::LeftButton && chip_->rect().contains(release->position().toPoint()))
                actions_.onSchedule();
            return true;
        }
    }
    return FlyoutRowCard::eventFilter(watched, event);
}

void TaskFlyoutRow::enterEvent(QEnterEvent* event)
{
    setRowHovered(true);
    FlyoutRowCard::enterEvent(event);
}

void TaskFlyoutRow::leaveEvent(QEvent* event)
{
    setRowHovered(false);
    FlyoutRowCard::leaveEvent(event);
}

void TaskFlyoutRow::mousePressEvent(QMouseEvent* event)
{
    // A click on the row's own space ends typing in the flyout; it does not pick the task.
    if (event->button() == Qt::LeftButton) {
        // Only a focus within this window is cleared. If it was on a description line,
        // onDetailFocusChanged() follows and may close an empty one.
        if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && focused->window() == window())
            focused->clearFocus();
    }
    event->accept();
}

void TaskFlyoutRow::contextMenuEvent(QContextMenuEvent* event)
{
    controls_->popUpMenu(event->globalPos());
    event->accept();
}

void TaskFlyoutRow::paintEvent(QPaintEvent* event)
{
    // The card is painted first so that the outline lies on top of it.
    FlyoutRowCard::paintEvent(event);
    const double opacity = scheduleOutlineOpacity();
    if (opacity <= 0)
        return;
    const double line = kit::scaled(this, 1.5);
    const double radius = kit::scaled(this, 10);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(std::clamp(opacity, 0.0, 1.0));
    painter.setPen(QPen(accentColor(), line, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path is moved in by half the line to keep the stroke
    // inside the row. Unscaled, a line of 1.5 moves it by 0.75 and the radius goes from 10 to
    // 9.25.
    const QRectF inner = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.drawRoundedRect(inner, radius - line / 2, radius - line / 2);
}

} // namespace pellorin
