/*
 * Draws a month of day cells beside the task list and turns taps into changes to the store: a day
 * filter, or a day for the task being planned. The pane's own state is the month paged to and the
 * last scheduling id it saw. refresh() reads the store and the clock and sets the banner, the
 * header and the cells from them. Paging calls refresh() itself, while the actions that plan or
 * filter only write to the store, so the display follows at the next refresh(). The small widgets
 * above the pane hold layout and painting, and the pane connects their buttons to its own methods.
 */
#include "features/focus/TaskCalendarPane.h"

#include "dock/AccentColors.h"
#include "dock/ContinuousShape.h"
#include "dock/DockTypeface.h"
#include "dock/Spring.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "flyout/DayCell.h"
#include "features/focus/TaskFlyoutMetrics.h"
#include "features/focus/TaskTones.h"
#include "flyout/FadeIn.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutLinkButton.h"
#include "flyout/FlyoutRows.h"
#include "flyout/MonthGrid.h"
#include "flyout/PaneText.h"
#include "store/AppStore.h"
#include "store/model/DayKey.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Halves round away from zero, so 12.5 gives 13. Margins and spacings go through here because
// layouts take whole numbers.
int rounded(double value)
{
    return static_cast<int>(std::lround(value));
}

// The banner's calendar symbol, in the accent colour.
class BannerSymbol final : public kit::EnvironmentSized<QWidget> {
public:
    explicit BannerSymbol(QWidget* parent) : EnvironmentSized(parent)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // The widget is a little larger than the glyph it draws: at a scale of 1 the side comes
        // from 13.2 and the glyph is 12.1, which leaves a narrow rim around the symbol.
        const int side = wholePixels(kit::scaled(this, 11) * 1.2);
        return {side, side};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double glyph = kit::scaled(this, 11) * 1.1;
        QRectF box(0, 0, glyph, glyph);
        box.moveCenter(QRectF(rect()).center());
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPixmap symbol =
            symbolPixmap(QStringLiteral("calendar.badge.plus"), box.size(), accentColor(), devicePixelRatioF(),
                         SymbolWeight::bold);
        // The source rectangle is the pixmap's full pixel size and the target is in widget units,
        // so a symbol made for a high pixel ratio still fills just the box.
        painter.drawPixmap(box, symbol, QRectF(symbol.rect()));
    }
};

} // namespace

// While a task's day is picked: what is picked, for which task, and the quick choices.
class TaskPickingBanner final : public QWidget {
public:
    explicit TaskPickingBanner(QWidget* parent)
        : QWidget(parent), layout_(new QVBoxLayout(this)), first_(new QHBoxLayout), choices_(new QHBoxLayout),
          pick_(new PaneText([](const QWidget* w) { return kit::systemFont(kit::scaled(w, 12), QFont::DemiBold); },
                             [](const DockPalette& palette) { return palette.ink(); }, this)),
          title_(new PaneText([](const QWidget* w) { return kit::systemFont(kit::scaled(w, 12)); }, &softTone, this)),
          cancel(new FlyoutIconButton(QStringLiteral("xmark"), 18, false,
                                      QCoreApplication::translate("TaskCalendarPane", "Cancel"), this)),
          today(new FlyoutButton(QCoreApplication::translate("TaskCalendarPane", "Today"), {}, false, true, this)),
          tomorrow(
              new FlyoutButton(QCoreApplication::translate("TaskCalendarPane", "Tomorrow"), {}, false, true, this)),
          noDate(new FlyoutButton(QCoreApplication::translate("TaskCalendarPane", "No date"), {}, false, true, this))
    {
        // The height is fixed to the hint, so the banner takes no spare height from the pane; the
        // stretch at the pane's end takes it instead.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        pick_->setText(QCoreApplication::translate("TaskCalendarPane", "Pick a day"));
        first_->addWidget(new BannerSymbol(this));
        first_->addWidget(pick_);
        // From here the layout owns the spacer. The pointer is kept so that applyMetrics() can
        // resize it, and must not be deleted separately.
        first_->addSpacerItem(spacer_);
        addButton(first_, cancel);
        addButton(choices_, today);
        addButton(choices_, tomorrow);
        addButton(choices_, noDate);
        choices_->addStretch(1);
        layout_->addLayout(first_);
        layout_->addWidget(title_);
        layout_->addLayout(choices_);
        applyMetrics();
    }

    void setTask(const QString& title, bool hasDay)
    {
        title_->setText(title);
        // A task without a day has nothing to clear, so the "No date" choice is shown only when
        // there is one.
        noDate->setVisible(hasDay);
    }

protected:
    bool event(QEvent* event) override
    {
        if (kit::environmentChanged(event))
            applyMetrics();
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        const double radius = kit::scaled(this, 10);
        const double line = kit::scaled(this, 1);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRoundedRect(QRectF(rect()), radius), kit::withOpacity(accentColor(), 0.16));
        painter.setPen(QPen(kit::withOpacity(accentColor(), 0.5), line));
        painter.setBrush(Qt::NoBrush);
        // A pen draws half its width on each side of the path. Insetting by half a line keeps the
        // whole stroke inside the widget, where it would otherwise be cut at the edge.
        painter.drawPath(continuousRoundedRectInset(QRectF(rect()), radius, line / 2));
    }

private:
    void applyMetrics()
    {
        layout_->setContentsMargins(rounded(kit::scaled(this, 10)), rounded(kit::scaled(this, 9)),
                                    rounded(kit::scaled(this, 10)), rounded(kit::scaled(this, 9)));
        layout_->setSpacing(rounded(kit::scaled(this, 8)));
        first_->setSpacing(rounded(kit::scaled(this, 5)));
        choices_->setSpacing(rounded(kit::scaled(this, 6)));
        spacer_->changeSize(rounded(kit::scaled(this, 4)), 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
        // A layout does not notice a spacer's changeSize() by itself; without this it would go on
        // using the old cached width.
        first_->invalidate();
    }

    QVBoxLayout* layout_;
    QHBoxLayout* first_;
    QHBoxLayout* choices_;
    QSpacerItem* spacer_ = new QSpacerItem(4, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    PaneText* pick_;
    PaneText* title_;

public:
    // Public so that the pane can connect to the buttons; the banner itself gives them no action.
    FlyoutIconButton* cancel;
    FlyoutButton* today;
    FlyoutButton* tomorrow;
    FlyoutButton* noDate;
};

// The month's title with "Today" and the arrows to the months around it.
class TaskMonthHeader final : public QWidget {
public:
    explicit TaskMonthHeader(QWidget* parent)
        : QWidget(parent), layout_(new QHBoxLayout(this)),
          title(new PaneText([](const QWidget* w) { return kit::systemFont(kit::scaled(w, 13), QFont::DemiBold); },
                             [](const DockPalette& palette) { return palette.ink(); }, this)),
          today(new FlyoutLinkButton(QCoreApplication::translate("TaskCalendarPane", "Today"), this)),
          previous(new FlyoutIconButton(QStringLiteral("chevron.left"), 22, false,
                                        QCoreApplication::translate("TaskCalendarPane", "Previous month"), this)),
          next(new FlyoutIconButton(QStringLiteral("chevron.right"), 22, false,
                                    QCoreApplication::translate("TaskCalendarPane", "Next month"), this))
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->addWidget(title, 0, Qt::AlignVCenter);
        layout_->addSpacerItem(spacer_);
        addButton(layout_, today, 0, Qt::AlignVCenter);
        addButton(layout_, previous, 0, Qt::AlignVCenter);
        addButton(layout_, next, 0, Qt::AlignVCenter);
        applyMetrics();
    }

protected:
    bool event(QEvent* event) override
    {
        if (kit::environmentChanged(event))
            applyMetrics();
        return QWidget::event(event);
    }

private:
    void applyMetrics()
    {
        layout_->setSpacing(rounded(kit::scaled(this, 6)));
        spacer_->changeSize(rounded(kit::scaled(this, 4)), 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
        // Needed after changeSize(), as in the banner, for the new spacer width to take effect.
        layout_->invalidate();
    }

    QHBoxLayout* layout_;
    QSpacerItem* spacer_ = new QSpacerItem(4, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);

public:
    PaneText* title;
    FlyoutLinkButton* today;
    FlyoutIconButton* previous;
    FlyoutIconButton* next;
};

// The weekdays' initials, Monday first, one over each column of days.
class TaskWeekdayHeader final : public kit::EnvironmentSized<QWidget> {
public:
    explicit TaskWeekdayHeader(QWidget* parent) : EnvironmentSized(parent)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // Shared by sizeHint() and paintEvent(), so the height asked for fits the font that is drawn.
    QFont initialsFont() const { return dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, 10)); }

    QSize sizeHint() const override
    {
        return {wholePixels(weekGridWidthForFlyoutSize(kit::flyoutSize(this))),
                wholePixels(QFontMetricsF(initialsFont()).height())};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        static const char* const initials[] = {"M", "T", "W", "T", "F", "S", "S"};
        // The same 34 points as the side of a day cell in the pane's applyMetrics(). Change one
        // and the other must follow, or the initials drift off their columns: at a scale of 1, the
        // fourth initial starts at 3 * 34 = 102.
        const double side = kit::scaled(this, 34);
        QPainter painter(this);
        painter.setFont(initialsFont());
        painter.setPen(quietTone(kit::palette(this)));
        for (int column = 0; column < 7; ++column)
            painter.drawText(QRectF(side * column, 0, side, height()), Qt::AlignCenter,
                             QString::fromLatin1(initials[column]));
    }
};

// lastSchedulingID_ starts with the store's present id, so the first refresh() sees no change and
// a picking already under way does not move the month. The cells must exist before applyMetrics()
// and refresh() run, since both go through the whole array.
TaskCalendarPane::TaskCalendarPane(AppStore& store, QWidget* parent)
    : QWidget(parent), store_(store), lastSchedulingID_(store.schedulingTaskID()), layout_(new QVBoxLayout(this)),
      banner_(new TaskPickingBanner(this)), header_(new TaskMonthHeader(this)), weekdays_(new TaskWeekdayHeader(this)),
      days_(new QWidget(this)), daysLayout_(new QGridLayout(days_))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(banner_);
    layout_->addWidget(header_);
    layout_->addWidget(weekdays_, 0, Qt::AlignHCenter);
    layout_->addWidget(days_, 0, Qt::AlignHCenter);
    layout_->addStretch(1);
    daysLayout_->setContentsMargins(0, 0, 0, 0);
    daysLayout_->setHorizontalSpacing(0);
    for (int index = 0; index < MonthGrid::cellCount; ++index) {
        auto* made = new DayCell(days_);
        cells_[static_cast<std::size_t>(index)] = made;
        // Fills the grid row by row, seven to a row: index 16 goes to row 2, column 2.
        daysLayout_->addWidget(made, index / 7, index % 7);
        // The cell's index is captured, not its day, because the same cell stands for another date
        // once the month changes. The key is worked out at the moment of the tap.
        connect(made, &DayCell::tapped, this, [this, index] { pickDay(cellKey(index)); });
    }
    banner_->hide();

    connect(banner_->cancel, &QAbstractButton::clicked, this, &TaskCalendarPane::cancelPicking);
    connect(banner_->today, &QAbstractButton::clicked, this, &TaskCalendarPane::scheduleToday);
    connect(banner_->tomorrow, &QAbstractButton::clicked, this, &TaskCalendarPane::scheduleTomorrow);
    connect(banner_->noDate, &QAbstractButton::clicked, this, &TaskCalendarPane::clearScheduledDay);
    connect(header_->today, &QAbstractButton::clicked, this, &TaskCalendarPane::showCurrentMonth);
    connect(header_->previous, &QAbstractButton::clicked, this, [this] { shiftMonth(-1); });
    connect(header_->next, &QAbstractButton::clicked, this, [this] { shiftMonth(1); });
    applyMetrics();
    refresh();
}

QWidget* TaskCalendarPane::banner() const
{
    return banner_;
}

FlyoutButton* TaskCalendarPane::noDateButton() const
{
    return banner_->noDate;
}

FlyoutLinkButton* TaskCalendarPane::todayLink() const
{
    return header_->today;
}

MonthGrid TaskCalendarPane::shown() const
{
    // A month paged to wins. Without one the clock is read at each call, so the pane moves on by
    // itself when a new month begins and it is refreshed.
    if (grid_)
        return MonthGrid(grid_->first, grid_->second, dayKeyCalendar());
    return MonthGrid(store_.clock()(), dayKeyCalendar());
}

// Looks the id up afresh at each call. The result points into the store's task list, so use it at
// once and don't keep it across a change to the tasks. Null means either that no task is being
// planned or that its id matches no task.
const FocusTask* TaskCalendarPane::schedulingTask() const
{
    const std::optional<QUuid>& id = store_.schedulingTaskID();
    if (!id)
        return nullptr;
    for (const FocusTask& task : store_.state().tasks) {
        if (task.id == *id)
            return &task;
    }
    return nullptr;
}

int TaskCalendarPane::rowCount() const
{
    const MonthGrid month = shown();
    // Only cells 35 to 41, the sixth week, need a look. With weeks starting on Monday, a 31-day
    // month that begins on a Saturday has its last day at index 5 + 30 = 35 and needs six rows;
    // one that begins on a Friday ends at 34 and fits in five. Shorter months still get five.
    for (int index = 35; index < MonthGrid::cellCount; ++index) {
        if (month.contains(month.cells()[static_cast<std::size_t>(index)]))
            return 6;
    }
    return 5;
}

QString TaskCalendarPane::cellKey(int index) const
{
    // Builds the grid anew from shown(), so the key belongs to the month on display now. The index
    // must lie within the grid's cells; it is not checked here.
    const MonthGrid month = shown();
    return dayKey(month.cells()[static_cast<std::size_t>(index)], month.calendar());
}

QSize TaskCalendarPane::sizeHint() const
{
    const QSize hint = QWidget::sizeHint();
    // The height is the layout's own; only the width is replaced, by the week grid's, so that long
    // titles in the banner cannot widen the pane.
    return {wholePixels(weekGridWidthForFlyoutSize(kit::flyoutSize(this))), hint.height()};
}

void TaskCalendarPane::applyMetrics()
{
    const double side = kit::scaled(this, 34);
    layout_->setSpacing(rounded(kit::scaled(this, 10)));
    daysLayout_->setVerticalSpacing(rounded(kit::scaled(this, 2)));
    // Cells have a fixed square size, so the day grid's size follows from the scale and the number
    // of rows shown.
    for (DayCell* each : cells_)
        each->setFixedSize(static_cast<int>(std::lround(side)), static_cast<int>(std::lround(side)));
    setFixedWidth(wholePixels(weekGridWidthForFlyoutSize(kit::flyoutSize(this))));
}

bool TaskCalendarPane::event(QEvent* event)
{
    if (kit::environmentChanged(event)) {
        applyMetrics();
        // The hint depends on the flyout size, so the parent layout has to be told to ask for it
        // again.
        updateGeometry();
    }
    return QWidget::event(event);
}

void TaskCalendarPane::refresh()
{
    // Compared with the last id seen, so the month jumps only when picking starts or moves to
    // another task. Doing it on every refresh would pull the user back while paging to another
    // month. It has to come before shown() is read below, since it may change the month.
    if (store_.schedulingTaskID() != lastSchedulingID_) {
        lastSchedulingID_ = store_.schedulingTaskID();
        revealScheduledMonth(lastSchedulingID_);
    }

    // Read once and used for both today's key and the "Today" link, so the two cannot fall on
    // different sides of midnight.
    const Date now = store_.clock()();
    const QString todayKey = dayKey(now);
    const MonthGrid month = shown();
    const std::map<QString, bool> days = store_.scheduledTaskDays();
    const FocusTask* task = schedulingTask();
    const std::optional<QString>& filter = store_.taskFilterDay();

    // Goes by the task, not the id: an id whose task is gone shows no banner, and the cells look
    // as they do without picking.
    const bool bannerWanted = task != nullptr;
    if (bannerWanted) {
        banner_->setTask(task->title, task->scheduledDay.has_value());
        // Only the step from hidden to shown fades in; a refresh during picking just updates the
        // text. isHidden() tells of the banner's own flag, so it also works while the pane itself
        // is not on screen.
        if (banner_->isHidden()) {
            banner_->show();
            if (!ViewEnvironment::of(this).widgetPreview)
                fadeIn(banner_, 160);
        }
    } else {
        banner_->hide();
    }

    header_->title->setText(month.title());
    header_->today->setVisible(!month.contains(now));

    const int rows = rowCount();
    for (int index = 0; index < MonthGrid::cellCount; ++index) {
        DayCell* each = cells_[static_cast<std::size_t>(index)];
        const Date date = month.cells()[static_cast<std::size_t>(index)];
        const QString key = dayKey(date, month.calendar());
        DayCell::Look look;
        look.number = month.calendar().date(date).day();
        look.inMonth = month.contains(date);
        look.isToday = key == todayKey;
        // With no filter set the comparison is false for each key. During picking the filter mark
        // is dropped, and the task's own day is marked through isAssigned instead.
        look.isSelected = task == nullptr && filter == key;
        // The map's value tells the two markers apart: true for pending, false for done. A day
        // missing from the map gets no marker here.
        if (const auto found = days.find(key); found != days.end())
            look.marker = found->second ? DayCell::Marker::pending : DayCell::Marker::done;
        look.picking = task != nullptr;
        look.isAssigned = task != nullptr && task->scheduledDay == key;
        each->setLook(look);
        // With five rows the cells from index 35 on are hidden. They still get their look, so they
        // are right when a later month needs them.
        each->setVisible(index < rows * 7);
    }
}

void TaskCalendarPane::pickDay(const QString& key)
{
    if (const std::optional<QUuid> id = store_.schedulingTaskID()) {
        // Must be read before the id is cleared below, because schedulingTask() finds nothing once
        // the store has no scheduling id.
        const bool exists = schedulingTask() != nullptr;
        store_.scheduleTask(*id, key);
        store_.setSchedulingTaskID(std::nullopt);
        // An id whose task is gone plans nothing: the tap narrows the list as it would have.
        if (exists)
            return;
    }
    // A second tap on the filtered day removes the filter; a tap on another day replaces it, with
    // no need to clear the first.
    if (store_.taskFilterDay() == key)
        store_.setTaskFilterDay(std::nullopt);
    else
        store_.setTaskFilterDay(key);
}

void TaskCalendarPane::shiftMonth(int months)
{
    // Counts from the month on display, whether chosen or following today. Afterwards the month is
    // pinned: one step forward and one back shows the same month again, but no longer follows the
    // clock until showCurrentMonth() is called.
    const MonthGrid moved = shown().shifted(months);
    grid_ = std::pair(moved.year(), moved.month());
    refresh();
}

void TaskCalendarPane::showCurrentMonth()
{
    // Dropping the choice, rather than storing today's year and month, lets the pane follow the
    // clock again.
    grid_.reset();
    refresh();
}

void TaskCalendarPane::scheduleToday()
{
    if (const FocusTask* task = schedulingTask())
        store_.scheduleTask(task->id, dayKey(store_.clock()()));
    // Picking ends even when the task was not found, so a stale id does not linger. Unlike a tap
    // on a day, this leaves the day filter alone.
    store_.setSchedulingTaskID(std::nullopt);
}

void TaskCalendarPane::scheduleTomorrow()
{
    if (const FocusTask* task = schedulingTask())
        store_.scheduleTask(task->id, store_.dayKey(1));
    // Clearing the id comes last, since schedulingTask() above needs it to find the task.
    store_.setSchedulingTaskID(std::nullopt);
}

void TaskCalendarPane::clearScheduledDay()
{
    // Passing no day is what separates this from the other two choices; picking ends in the same
    // way.
    if (const FocusTask* task = schedulingTask())
        store_.scheduleTask(task->id, std::nullopt);
    store_.setSchedulingTaskID(std::nullopt);
}

void TaskCalendarPane::cancelPicking()
{
    // Only the id is cleared, so the task keeps the day it had.
    store_.setSchedulingTaskID(std::nullopt);
}

// Turns the month to the one holding the task's day, if it has one. It doesn't redraw: refresh()
// calls it and then reads shown() for the rest of its work.
void TaskCalendarPane::revealScheduledMonth(const std::optional<QUuid>& id)
{
    if (!id)
        return;
    const FocusTask* task = nullptr;
    for (const FocusTask& each : store_.state().tasks) {
        if (each.id == *id) {
            task = &each;
            break;
        }
    }
    if (task == nullptr || !task->scheduledDay)
        return;
    std::vector<int> numbers;
    for (const QString& piece : task->scheduledDay->split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = piece.toInt(&ok);
        // A piece that is not a number is left out, so a three-part key with one bad part ends up
        // with two numbers and the month stays as it is. The first number is taken as the year and
        // the second as the month, with "05" read as 5; the third only has to be there.
        if (ok)
            numbers.push_back(number);
    }
    if (numbers.size() != 3)
        return;
    const MonthGrid target(numbers[0], numbers[1], dayKeyCalendar());
    // Leaves grid_ alone when the month is already on display, so a pane that follows today goes
    // on doing so.
    if (target == shown())
        return;
    grid_ = std::pair(target.year(), target.month());
}

} // namespace pellorin
