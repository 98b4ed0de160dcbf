#include "flyout/MonthGrid.h"

#include "platform/DateFormats.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace pellorin {

namespace {

// Floor division, so months before January count back into earlier years.
int floorDiv(int a, int b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

} // namespace

MonthGrid::MonthGrid(int year, int month, const DayKeyCalendar& calendar)
    : calendar_(calendar)
{
    const int zeroBased = month - 1;
    year_ = year + floorDiv(zeroBased, 12);
    month_ = zeroBased - floorDiv(zeroBased, 12) * 12 + 1;
    const QDate first(year_, month_, 1);
    // Monday is weekday 1 in Qt, so this is how many days the week has run before the 1st.
    const QDate start = first.addDays(-(first.dayOfWeek() - 1));
    cells_.reserve(cellCount);
    for (int i = 0; i < cellCount; ++i)
        cells_.push_back(calendar_.startOfDay(start.addDays(i)));
}

MonthGrid::MonthGrid(Date date, const DayKeyCalendar& calendar)
    : MonthGrid(calendar.date(date).year(), calendar.date(date).month(), calendar)
{
}

QString MonthGrid::title(const QString& locale) const
{
    // Noon of the month's first day in the calendar's zone lies inside the month wherever it is read.
    const QDateTime first(QDate(year_, month_, 1), QTime(12, 0), calendar_.timeZone());
    return DateFormats::formatTemplate(first, QStringLiteral("MMMM yyyy"), calendar_.timeZone(), locale);
}

bool MonthGrid::contains(Date date) const
{
    const QDate day = calendar_.date(date);
    return day.year() == year_ && day.month() == month_;
}

MonthGrid MonthGrid::shifted(int months) const
{
    const QDate moved = QDate(year_, month_, 1).addMonths(months);
    return MonthGrid(moved.year(), moved.month(), calendar_);
}

} // namespace pellorin
