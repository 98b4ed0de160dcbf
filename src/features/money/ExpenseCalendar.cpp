/*
 * Maps instants to the days, weeks and months of one time zone. Each span finds the instant's day,
 * steps in whole calendar days or months and only then turns both ends into instants, so a day of
 * 23 or 25 hours at a clock change still ends where the next one starts.
 */
#include "features/money/ExpenseCalendar.h"

#include "platform/DateFormats.h"

#include <QDateTime>
#include <QLocale>

namespace pellorin {

ExpenseCalendar ExpenseCalendar::current()
{
    ExpenseCalendar calendar;
    calendar.timeZone = QTimeZone::systemTimeZone();
    calendar.firstWeekday = QLocale(DateFormats::timeLocale()).firstDayOfWeek();
    return calendar;
}

QDate ExpenseCalendar::day(Date instant) const
{
    return QDateTime::fromMSecsSinceEpoch(instant.millisecondsSinceEpoch(), timeZone).date();
}

Date ExpenseCalendar::startOf(QDate day) const
{
    return Date::fromQDateTime(day.startOfDay(timeZone));
}

QDate ExpenseCalendar::weekStart(QDate day) const
{
    // Qt numbers Monday 1 to Sunday 7; adding 7 keeps the remainder from going negative. A
    // Wednesday with weeks starting on Sunday gives (3 - 7 + 7) % 7 = 3 days back.
    const int back = (day.dayOfWeek() - static_cast<int>(firstWeekday) + 7) % 7;
    return day.addDays(-back);
}

ExpenseSpan ExpenseSpan::dayOf(Date instant, const ExpenseCalendar& calendar)
{
    const QDate day = calendar.day(instant);
    return {calendar.startOf(day), calendar.startOf(day.addDays(1))};
}

ExpenseSpan ExpenseSpan::weekOf(Date instant, const ExpenseCalendar& calendar)
{
    const QDate first = calendar.weekStart(calendar.day(instant));
    return {calendar.startOf(first), calendar.startOf(first.addDays(7))};
}

ExpenseSpan ExpenseSpan::monthOf(Date instant, const ExpenseCalendar& calendar)
{
    const QDate day = calendar.day(instant);
    const QDate first(day.year(), day.month(), 1);
    return {calendar.startOf(first), calendar.startOf(first.addMonths(1))};
}

} // namespace pellorin
