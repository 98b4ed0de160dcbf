/*
 * Pure functions that turn store values and pointer positions into what the habits flyout shows,
 * keeping no state between calls. A click passes through cellAt to a cell and dateAt to a date,
 * and pick decides whether that date becomes the detailed day. yearRange supplies the bounds that
 * dotOpacity tests.
 */
#include "features/habits/HabitsRules.h"

#include "platform/DateFormats.h"
#include "store/model/DayKey.h"

#include <QCoreApplication>

#include <cmath>

namespace pellorin::HabitsRules {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("HabitsFlyout", text);
}

} // namespace

QString streakText(std::int64_t streak)
{
    return streak < 1 ? QString() : QString::number(streak) + tr(" day streak");
}

QString taskSentence(std::int64_t count, bool isToday, std::size_t listed)
{
    if (listed > 0)
        return {};
    if (count < 1 && isToday)
        return tr("Finish a task and today's dot fills in.");
    if (count < 1)
        return tr("Nothing finished that day.");
    // Reached only with a count of at least 1 and no listed task.
    return tr("Those finished tasks have been cleared. The dot keeps the day.");
}

std::optional<Date> pick(Date clicked, Date detailed, bool isToday)
{
    if (clicked == detailed && !isToday)
        return std::nullopt;
    return clicked;
}

std::vector<MonthMark> monthMarks(const Weeks& weeks, int year)
{
    const DayKeyCalendar& calendar = dayKeyCalendar();
    const QString pattern = DateFormats::bestPattern(QStringLiteral("MMM"));
    std::vector<MonthMark> marks;
    for (std::size_t column = 0; column < weeks.size(); ++column) {
        // The year test leaves a neighbouring year's 1 January unmarked when the grid's edge weeks
        // include it.
        for (const Date day : weeks[column]) {
            const QDate date = calendar.date(day);
            if (date.day() == 1 && date.year() == year) {
                marks.push_back({static_cast<int>(column),
                                 DateFormats::format(day.toQDateTime(), pattern, calendar.timeZone())});
                break;
            }
        }
    }
    return marks;
}

std::optional<GridCell> cellAt(QPointF point, double pitch, std::size_t weekCount)
{
    // Negatives must go before the truncation, which would turn -0.5 into cell 0; the pitch test
    // prevents division by zero.
    if (point.x() < 0 || point.y() < 0 || pitch <= 0)
        return std::nullopt;
    const double column = std::trunc(point.x() / pitch);
    const double row = std::trunc(point.y() / pitch);
    // Compared as doubles, so a huge value is rejected before the int casts. With pitch 10, (25,
    // 69) gives column 2, row 6, while y = 70 gives row 7 and no cell.
    if (column >= static_cast<double>(weekCount) || row >= 7)
        return std::nullopt;
    return GridCell{static_cast<int>(column), static_cast<int>(row)};
}

std::optional<Date> dateAt(const Weeks& weeks, std::optional<GridCell> cell)
{
    if (!cell || cell->column < 0 || static_cast<std::size_t>(cell->column) >= weeks.size())
        return std::nullopt;
    // The row is checked against this week's own length, which may be under seven.
    const auto& week = weeks[static_cast<std::size_t>(cell->column)];
    if (cell->row < 0 || static_cast<std::size_t>(cell->row) >= week.size())
        return std::nullopt;
    return week[static_cast<std::size_t>(cell->row)];
}

YearRange yearRange(int year, Date today)
{
    const DayKeyCalendar& calendar = dayKeyCalendar();
    const QDate first(year, 1, 1);
    const QDate next(year + 1, 1, 1);
    return {first.isValid() ? calendar.startOfDay(first) : today,
            next.isValid() ? calendar.startOfDay(next) : today};
}

double dotOpacity(Date day, Date today, const YearRange& range)
{
    // Tested first, so later days of the shown year are dimmed too.
    if (day > today)
        return 0.2;
    return range.contains(day) ? 1 : 0.35;
}

} // namespace pellorin::HabitsRules
