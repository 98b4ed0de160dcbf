/*
 * Shows one month in a fixed set of day cells and reports the chosen day through picked(). open()
 * stores the marked day and the current time and builds the grid, browse() replaces only the grid,
 * and both end in refresh(), which rewrites the title, the "Today" link and the cells. A cell's
 * index in cells_ is also its index in the grid's dates, and that ties a click to its day. Sizes,
 * fonts and text colours are handled apart from this in applyMetrics().
 */
#include "features/money/ExpenseMonthPicker.h"

#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "flyout/DayCell.h"
#include "features/money/ExpenseCalendar.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutLinkButton.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace pellorin {

namespace {

constexpr double kPickerPadding = 14; // not scaled
constexpr double kPickerSpacing = 10;
constexpr double kPickerHeaderSpacing = 6;
constexpr double kPickerTitleSize = 13;
constexpr double kPickerLetterSize = 10;
constexpr double kPickerCell = 34;
constexpr double kPickerWeekSpacing = 2;
constexpr double kPickerMonthButton = 22;
constexpr double kPickerFutureOpacity = 0.35;

} // namespace

ExpenseMonthPicker::ExpenseMonthPicker(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    title_ = new QLabel(this);
    today_ = new FlyoutLinkButton(tr("Today"), this);
    previous_ = new FlyoutIconButton(QStringLiteral("chevron.left"), kPickerMonthButton, false, tr("Previous month"), this);
    next_ = new FlyoutIconButton(QStringLiteral("chevron.right"), kPickerMonthButton, false, tr("Next month"), this);
    header->addWidget(title_);
    header->addStretch(1);
    header->addWidget(today_);
    addButton(header, previous_);
    addButton(header, next_);
    column->addLayout(header);

    auto* letterRow = new QHBoxLayout;
    letterRow->setSpacing(0);
    // Monday comes first to match the grid's weeks; the array must hold as many letters as
    // letters_.
    const char* letters[] = {"M", "T", "W", "T", "F", "S", "S"};
    for (std::size_t index = 0; index < letters_.size(); ++index) {
        letters_[index] = new QLabel(QString::fromLatin1(letters[index]), this);
        letters_[index]->setAlignment(Qt::AlignCenter);
        letterRow->addWidget(letters_[index]);
    }
    column->addLayout(letterRow);

    auto* weeks = new QGridLayout;
    weeks->setHorizontalSpacing(0);
    for (int index = 0; index < MonthGrid::cellCount; ++index) {
        auto* cell = new DayCell(this);
        cells_[static_cast<std::size_t>(index)] = cell;
        // Index 16 lands in row 2, column 2, counted from 0: the third week's Wednesday.
        weeks->addWidget(cell, index / 7, index % 7);
        // The index is captured, not a date, because the same cell shows another day after each
        // browse.
        connect(cell, &DayCell::tapped, this, [this, index] { pickCell(index); });
    }
    column->addLayout(weeks);

    connect(today_, &QAbstractButton::clicked, this, [this] {
        // The grid is dropped before the signal, so a slot that calls open() keeps the grid it
        // builds. Until open() or browse() makes a new one, clicks on cells do nothing.
        grid_.reset();
        emit picked(now_);
    });
    connect(previous_, &QAbstractButton::clicked, this, [this] { browse(-1); });
    connect(next_, &QAbstractButton::clicked, this, [this] { browse(1); });
    applyMetrics();
}

// `now` is kept as given: today's mark and the limit for future days stay at that moment until the
// next call.
void ExpenseMonthPicker::open(Date day, Date now)
{
    day_ = day;
    now_ = now;
    grid_ = MonthGrid(day);
    refresh();
}

// With no grid, as after "Today" was clicked, browsing starts from the month of the marked day.
void ExpenseMonthPicker::browse(int months)
{
    if (!grid_)
        grid_ = MonthGrid(day_);
    grid_ = grid_->shifted(months);
    refresh();
}

QString ExpenseMonthPicker::titleText() const
{
    return grid_ ? grid_->title() : QString();
}

// Only the sixth row, indexes 35 to 41, is in question. A month of 31 days that starts on a
// Saturday runs from index 5 to 35 and needs it; one that starts on a Friday ends at 34 and does
// not. Shorter layouts still report five rows.
int ExpenseMonthPicker::weekRows() const
{
    if (!grid_)
        return 5;
    const std::vector<Date>& cells = grid_->cells();
    for (std::size_t index = 35; index < 42 && index < cells.size(); ++index) {
        if (grid_->contains(cells[index]))
            return 6;
    }
    return 5;
}

// Whole days are compared, so a later hour of today is not the future.
bool ExpenseMonthPicker::isFuture(Date cell) const
{
    const ExpenseCalendar calendar = ExpenseCalendar::current();
    return calendar.day(cell) > calendar.day(now_);
}

// refresh() dims future cells but does not disable them, so the refusal has to happen here. Past
// days of a neighbouring month can be picked.
void ExpenseMonthPicker::pickCell(int index)
{
    if (!grid_ || index < 0 || index >= static_cast<int>(grid_->cells().size()))
        return;
    // Copied before the signal, since a slot may call open() and replace the grid this date came
    // from.
    const Date cell = grid_->cells()[static_cast<std::size_t>(index)];
    if (isFuture(cell))
        return;
    emit picked(cell);
}

void ExpenseMonthPicker::refresh()
{
    if (!grid_)
        return;
    title_->setText(grid_->title());
    today_->setVisible(!grid_->contains(now_));
    const ExpenseCalendar calendar = ExpenseCalendar::current();
    const QDate today = calendar.day(now_);
    const QDate chosen = calendar.day(day_);
    const int rows = weekRows();
    for (int index = 0; index < MonthGrid::cellCount; ++index) {
        DayCell* cell = cells_[static_cast<std::size_t>(index)];
        // The grid must hold at least cellCount dates, as this index is not checked.
        const Date date = grid_->cells()[static_cast<std::size_t>(index)];
        const bool future = isFuture(date);
        DayCell::Look look;
        look.number = grid_->calendar().date(date).day();
        // A future day inside the month is given the out-of-month look too, in addition to the
        // lower opacity below.
        look.inMonth = grid_->contains(date) && !future;
        // Matched by calendar day, because now_ and day_ may carry a time of day.
        look.isToday = calendar.day(date) == today;
        look.isSelected = calendar.day(date) == chosen;
        cell->setLook(look);
        // The effect is added or removed only when a cell changes between future and not, and is
        // otherwise reused. The widget owns it, and setting null deletes it.
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(cell->graphicsEffect());
        if (future && effect == nullptr) {
            effect = new QGraphicsOpacityEffect(cell);
            effect->setOpacity(kPickerFutureOpacity);
            cell->setGraphicsEffect(effect);
        } else if (!future && effect != nullptr) {
            cell->setGraphicsEffect(nullptr);
        }
        cell->setVisible(index / 7 < rows);
    }
}

void ExpenseMonthPicker::applyMetrics()
{
    const int padding = static_cast<int>(kPickerPadding);
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(qRound(kit::scaled(this, kPickerSpacing)));
    // The items are found by the order the constructor adds them: header 0, letters 1, weeks 2.
    // Another item put before them would make these casts wrong.
    static_cast<QHBoxLayout*>(column->itemAt(0)->layout())->setSpacing(qRound(kit::scaled(this, kPickerHeaderSpacing)));
    static_cast<QGridLayout*>(column->itemAt(2)->layout())
        ->setVerticalSpacing(qRound(kit::scaled(this, kPickerWeekSpacing)));
    const DockPalette palette = kit::palette(this);
    title_->setFont(kit::systemFont(kit::scaled(this, kPickerTitleSize), QFont::DemiBold));
    QPalette colors = title_->palette();
    colors.setColor(QPalette::WindowText, palette.ink());
    title_->setPalette(colors);
    const int cellWidth = qRound(kit::scaled(this, kPickerCell));
    for (QLabel* letter : letters_) {
        letter->setFont(dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, kPickerLetterSize)));
        QPalette letterColors = letter->palette();
        letterColors.setColor(QPalette::WindowText, kit::secondaryInk(palette));
        letter->setPalette(letterColors);
        letter->setFixedWidth(cellWidth);
    }
    for (DayCell* cell : cells_)
        cell->setFixedSize(cellWidth, cellWidth);
    // The grid's width plus the padding.
    setFixedWidth(qRound(weekGridWidthForFlyoutSize(kit::flyoutSize(this)) + 2 * kPickerPadding));
}

bool ExpenseMonthPicker::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        applyMetrics();
    return QWidget::event(event);
}

void ExpenseMonthPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kit::palette(this).panelTint());
}

} // namespace pellorin
