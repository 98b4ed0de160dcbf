#pragma once

#include "store/coding/Date.h"

#include <QDate>
#include <QTimeZone>

namespace pellorin {

// The calendar the expense figures are reckoned in: the user's time zone and the weekday a
// week starts on. Gregorian always. A plain value; tests build their own.
struct ExpenseCalendar {
    QTimeZone timeZone = QTimeZone::utc();
    Qt::DayOfWeek firstWeekday = Qt::Sunday;

    // The system's zone and the time locale's first weekday, read afresh at each call, so a
    // zone change moves entries between days at once.
    static ExpenseCalendar current();

    // The calendar day of `instant` in the zone.
    QDate day(Date instant) const;
    // The first instant of `day` in the zone (its first existing moment on a clock-change day).
    Date startOf(QDate day) const;
    // The first day of the week that holds `day`: the first weekday on or before it.
    QDate weekStart(QDate day) const;
};

// A span of time [start, end): a day, a week or a month of the calendar, found once per call.
struct ExpenseSpan {
    Date start;
    Date end;

    bool contains(Date instant) const { return instant >= start && instant < end; }

    static ExpenseSpan dayOf(Date instant, const ExpenseCalendar& calendar);
    static ExpenseSpan weekOf(Date instant, const ExpenseCalendar& calendar);
    static ExpenseSpan monthOf(Date instant, const ExpenseCalendar& calendar);
};

} // namespace pellorin
