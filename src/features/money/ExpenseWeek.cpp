/*
 * Draws a header and one bar per day, and turns pointer moves and clicks into a focused column and
 * a chosen date. When the chosen day moves, setValues() keeps the old day and header texts, and
 * painting blends from them to the new ones while dayChange_ runs from 0 to 1. Painting and hit
 * testing share columnRect(), so a column reacts exactly where it is laid out. The focused and
 * chosen days are matched as calendar days, not as exact times.
 */
#include "features/money/ExpenseWeek.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/DockTypeface.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/money/ExpenseCalendar.h"
#include "features/money/ExpenseFormat.h"
#include "flyout/FlyoutKit.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace pellorin {

namespace {

// Flyout points at the regular size.
constexpr double kWeekHeaderGap = 8;
constexpr double kWeekSpacing = 6;
constexpr double kWeekColumnSpacing = 4;
constexpr double kWeekHeaderSize = 11;
constexpr double kWeekFullBar = 54;
constexpr double kWeekAreaExtra = 16; // not scaled
constexpr double kWeekShortest = 6;
constexpr double kWeekStub = 2;
constexpr double kWeekRadius = 3;
constexpr double kWeekLabelSize = 9;
constexpr double kWeekPadX = 12;
constexpr double kWeekPadY = 10;
// A change of the chosen day eases out over this long.
constexpr int kWeekDayChangeMs = 150;

QColor weekTone(const DockPalette& palette, double dark, double glass, double light)
{
    if (palette.isDark())
        return kit::withOpacity(Qt::white, palette.opacity(dark, glass));
    return kit::lightInk(light);
}

} // namespace

// The change starts at 1, that is settled, so the first paint has nothing to blend from. Mouse
// tracking is needed for hover: without it Qt sends move events only while a button is held.
ExpenseWeek::ExpenseWeek(QWidget* parent) : FlyoutRowCard(parent), dayChange_(new AnimatedValue(this, 1))
{
    setTracksHover(false);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ExpenseWeek::setValues(std::vector<ExpenseDayTotal> days, Date now, Date day)
{
    if (days == days_ && now == now_ && day == day_)
        return;
    const ExpenseCalendar calendar = ExpenseCalendar::current();
    // now and the chosen day carry a time, so they are compared as calendar days. When now goes
    // from 10:00 to 10:05 the new value is stored, but nothing drawn differs and no repaint is
    // asked for.
    const bool sameDays = days == days_ && calendar.day(now) == calendar.day(now_) && calendar.day(day) == calendar.day(day_);
    // The first values have no earlier day to ease from, so they never count as a change.
    const bool dayChanged = !days_.empty() && calendar.day(day) != calendar.day(day_);
    // Must run before the members are overwritten: headerTitle() and headerAmount() read days_ and
    // day_, and here they still give the old texts.
    if (dayChanged) {
        previousDay_ = day_;
        previousTitle_ = headerTitle();
        previousAmount_ = headerAmount();
    }
    days_ = std::move(days);
    now_ = now;
    day_ = day;
    if (dayChanged && isVisible()) {
        dayChange_->setValue(0);
        dayChange_->animateTo(1, kWeekDayChangeMs, easeOutCurve());
    } else if (dayChanged) {
        // A hidden view takes the change at once instead of easing when nobody sees it.
        dayChange_->setValue(1);
    }
    if (!sameDays)
        update();
}

double ExpenseWeek::dayProgress() const
{
    return dayChange_->value();
}

// The column the header describes: the hovered day comes before the chosen one. Empty when that
// day is not among the bars, for example when a day from last month is chosen; the header then
// falls back to its general title without an amount.
std::optional<std::size_t> ExpenseWeek::focused() const
{
    const ExpenseCalendar calendar = ExpenseCalendar::current();
    const QDate wanted = calendar.day(hovered_.value_or(day_));
    for (std::size_t index = 0; index < days_.size(); ++index) {
        if (calendar.day(days_[index].date) == wanted)
            return index;
    }
    return std::nullopt;
}

QString ExpenseWeek::headerTitle() const
{
    if (const std::optional<std::size_t> index = focused())
        return ExpenseFormat::dayDate(days_[*index].date, ExpenseCalendar::current());
    return tr("Last seven days");
}

QString ExpenseWeek::headerAmount() const
{
    if (const std::optional<std::size_t> index = focused())
        return ExpenseFormat::currency(days_[*index].total);
    return {};
}

// Heights are relative to the largest total. At the regular size, totals of 50, 25, 2 and 0 give
// 54, 27, 6 and 2: the third would be 2.16 and is raised to the shortest bar, the last gets the
// stub.
std::vector<double> ExpenseWeek::barHeights() const
{
    double peak = 0;
    for (const ExpenseDayTotal& each : days_)
        peak = std::max(peak, each.total.toDouble());
    std::vector<double> heights;
    for (const ExpenseDayTotal& each : days_) {
        // The test of the peak also keeps the division below away from zero.
        if (!(each.total > Decimal()) || peak <= 0)
            heights.push_back(kit::scaled(this, kWeekStub));
        else
            heights.push_back(std::max(kit::scaled(this, kWeekFullBar) * each.total.toDouble() / peak,
                                       kit::scaled(this, kWeekShortest)));
    }
    return heights;
}

double ExpenseWeek::headerHeight() const
{
    return QFontMetricsF(kit::systemFont(kit::scaled(this, kWeekHeaderSize), QFont::Medium)).height();
}

// The space under the header for bars and weekday labels. At the regular size it is 54 + 16 = 70
// high, the 16 being for the label and the gap above it.
QRectF ExpenseWeek::barArea() const
{
    const double padX = kit::scaled(this, kWeekPadX);
    const double padY = kit::scaled(this, kWeekPadY);
    const double top = padY + headerHeight() + kit::scaled(this, kWeekHeaderGap);
    return {padX, top, width() - 2 * padX, kit::scaled(this, kWeekFullBar) + kWeekAreaExtra};
}

// Shares the width evenly after taking out the gaps. With an area 316 wide, seven days and a
// spacing of 6, a column is (316 - 36) / 7 = 40 wide and column 2 starts 92 from the left edge.
// The index is not checked here; without days the result is an empty rectangle, which avoids
// dividing by zero.
QRectF ExpenseWeek::columnRect(int index) const
{
    const QRectF area = barArea();
    const auto count = static_cast<double>(days_.size());
    if (count == 0)
        return {};
    const double spacing = kit::scaled(this, kWeekSpacing);
    const double width = (area.width() - spacing * (count - 1)) / count;
    return {area.left() + index * (width + spacing), area.top(), width, area.height()};
}

// The full height of a column counts, not just its bar, so a stub is as easy to hit as the tallest
// day. The gaps between columns give -1.
int ExpenseWeek::columnAt(QPointF point) const
{
    for (int index = 0; index < static_cast<int>(days_.size()); ++index) {
        if (columnRect(index).contains(point))
            return index;
    }
    return -1;
}

// An index outside the days, such as -1 for a gap, is ignored; clearing the hover is left to
// leaveColumn().
void ExpenseWeek::enterColumn(int index)
{
    if (index < 0 || index >= static_cast<int>(days_.size()))
        return;
    hoveredColumn_ = index;
    hovered_ = days_[static_cast<std::size_t>(index)].date;
    setCursor(Qt::PointingHandCursor);
    update();
}

void ExpenseWeek::leaveColumn(int index)
{
    if (index < 0 || index >= static_cast<int>(days_.size()))
        return;
    // Only this column's hover is cleared; the next column may already hold it.
    if (hovered_ && *hovered_ == days_[static_cast<std::size_t>(index)].date) {
        hovered_.reset();
        unsetCursor();
        update();
    }
    if (hoveredColumn_ == index)
        hoveredColumn_ = -1;
}

void ExpenseWeek::mouseMoveEvent(QMouseEvent* event)
{
    const int column = columnAt(event->position());
    if (column != hoveredColumn_) {
        const int previous = hoveredColumn_;
        // Going from column 2 to 3, the enter sets the hover to 3 and the leave of 2 then finds
        // nothing of its own to clear. Going from 2 into a gap, the enter does nothing and the
        // leave clears the hover.
        enterColumn(column);
        leaveColumn(previous);
    }
    FlyoutRowCard::mouseMoveEvent(event);
}

void ExpenseWeek::leaveEvent(QEvent* event)
{
    leaveColumn(hoveredColumn_);
    FlyoutRowCard::leaveEvent(event);
}

void ExpenseWeek::mousePressEvent(QMouseEvent* event)
{
    // Remembers where the press began. A press with another button stores -1, which no release can
    // match.
    pressedColumn_ = event->button() == Qt::LeftButton ? columnAt(event->position()) : -1;
    event->accept();
}

void ExpenseWeek::mouseReleaseEvent(QMouseEvent* event)
{
    const int column = columnAt(event->position());
    // A click counts only when press and release fall on the same column, so sliding off before
    // letting go cancels it. The signal takes the date by value, so a slot may replace the days
    // through setValues().
    if (event->button() == Qt::LeftButton && column >= 0 && column == pressedColumn_)
        emit dayChosen(days_[static_cast<std::size_t>(column)].date);
    pressedColumn_ = -1;
    event->accept();
}

// Adds up the same parts as barArea(), plus the lower padding; a change to one must be made in the
// other.
QSize ExpenseWeek::sizeHint() const
{
    const double height = 2 * kit::scaled(this, kWeekPadY) + headerHeight() + kit::scaled(this, kWeekHeaderGap) +
                          kit::scaled(this, kWeekFullBar) + kWeekAreaExtra;
    return {200, wholePixels(height)};
}

bool ExpenseWeek::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        updateGeometry();
    return FlyoutRowCard::event(event);
}

void ExpenseWeek::paintEvent(QPaintEvent* event)
{
    FlyoutRowCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ExpenseCalendar calendar = ExpenseCalendar::current();
    const double progress = std::clamp(dayChange_->value(), 0.0, 1.0);
    // During a change both headers are drawn over each other: at 0.25 the old one has opacity 0.75
    // and the new one 0.25.
    if (progress < 1) {
        painter.setOpacity(1 - progress);
        paintHeader(painter, previousTitle_, previousAmount_);
        painter.setOpacity(progress);
    }
    paintHeader(painter, headerTitle(), headerAmount());
    // Back to full opacity, since the bars and labels below blend their colours instead of fading.
    painter.setOpacity(1);

    const std::vector<double> heights = barHeights();
    const QFont labelFont = kit::systemFont(kit::scaled(this, kWeekLabelSize));
    const double labelHeight = QFontMetricsF(labelFont).height();
    const double gap = kit::scaled(this, kWeekColumnSpacing);
    const double radius = kit::scaled(this, kWeekRadius);
    painter.setFont(labelFont);
    for (std::size_t index = 0; index < days_.size(); ++index) {
        const QRectF column = columnRect(static_cast<int>(index));
        const QRectF label(column.left(), column.bottom() - labelHeight, column.width(), labelHeight);
        // Bars grow upwards from a common line, one gap above the labels.
        const QRectF bar(column.left(), label.top() - gap - heights[index], column.width(), heights[index]);
        QPainterPath shape;
        // The radius is held to half the bar's height: a stub 2 high is rounded by 1, not 3.
        shape.addRoundedRect(bar, std::min(radius, bar.height() / 2), std::min(radius, bar.height() / 2));
        painter.fillPath(shape, barFill(static_cast<int>(index)));
        painter.setPen(kit::mix(labelFor(index, previousDay_), labelFor(index, day_), progress));
        painter.drawText(label, Qt::AlignCenter, ExpenseFormat::weekday(days_[index].date, calendar));
    }
}

void ExpenseWeek::paintHeader(QPainter& painter, const QString& title, const QString& amount) const
{
    const double padX = kit::scaled(this, kWeekPadX);
    const double padY = kit::scaled(this, kWeekPadY);
    const QRectF header(padX, padY, width() - 2 * padX, headerHeight());
    const DockPalette palette = kit::palette(this);
    painter.setFont(kit::systemFont(kit::scaled(this, kWeekHeaderSize), QFont::Medium));
    painter.setPen(palette.ink());
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, title);
    if (!amount.isEmpty()) {
        painter.setFont(dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, kWeekHeaderSize)));
        painter.setPen(weekTone(palette, 0.68, 0.74, 0.66));
        painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter, amount);
    }
}

// The bar's colour as if chosenDay were the chosen day, so barFill() can ask for the old and the
// new look. A hovered bar has the accent colour in both and stays steady through a change.
QColor ExpenseWeek::fillFor(std::size_t index, Date chosenDay) const
{
    const ExpenseCalendar calendar = ExpenseCalendar::current();
    const QDate date = calendar.day(days_[index].date);
    const bool isHovered = hovered_ && calendar.day(*hovered_) == date;
    if (date == calendar.day(chosenDay) || isHovered)
        return accentColor();
    const DockPalette palette = kit::palette(this);
    const QColor base = palette.isDark() ? kit::withOpacity(Qt::white, 0.85) : kit::lightInk(0.75);
    return kit::withOpacity(base, date == calendar.day(now_) ? 0.7 : 0.4);
}

QColor ExpenseWeek::labelFor(std::size_t index, Date chosenDay) const
{
    const ExpenseCalendar calendar = ExpenseCalendar::current();
    const QDate date = calendar.day(days_[index].date);
    const DockPalette palette = kit::palette(this);
    if (date == calendar.day(chosenDay))
        return palette.ink();
    if (date == calendar.day(now_))
        return weekTone(palette, 0.68, 0.74, 0.66);
    return weekTone(palette, 0.4, 0.45, 0.35);
}

// An index outside the days gives an invalid colour. Once the change has settled, previousDay_ no
// longer plays a part.
QColor ExpenseWeek::barFill(int index) const
{
    if (index < 0 || index >= static_cast<int>(days_.size()))
        return {};
    const auto at = static_cast<std::size_t>(index);
    const double progress = std::clamp(dayChange_->value(), 0.0, 1.0);
    if (progress >= 1)
        return fillFor(at, day_);
    return kit::mix(fillFor(at, previousDay_), fillFor(at, day_), progress);
}

} // namespace pellorin
