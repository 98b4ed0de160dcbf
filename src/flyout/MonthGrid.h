#pragma once

#include "platform/DateFormats.h"
#include "store/coding/Date.h"
#include "store/model/DayKey.h"

#include <QString>

#include <vector>

namespace pellorin {

// The days of one month as six weeks of seven days, Monday first, the neighbouring months
// filling the first and last weeks: the value behind every month calendar of the flyouts.
// Whatever the calendar, weeks start on Monday.
class MonthGrid {
public:
    static constexpr int cellCount = 42;

    // The grid of `month` (1...12) of `year`. A month outside 1...12 counts on from January
    // of `year` (13 is January of the next year, 0 December of the year before).
    MonthGrid(int year, int month, const DayKeyCalendar& calendar = dayKeyCalendar());
    // The grid of the month that holds `date` in `calendar`.
    explicit MonthGrid(Date date, const DayKeyCalendar& calendar = dayKeyCalendar());

    int year() const { return year_; }
    int month() const { return month_; }
    // 42 consecutive days, the first the Monday on or before the month's first day; each is
    // the start of its day in the calendar.
    const std::vector<Date>& cells() const { return cells_; }
    const DayKeyCalendar& calendar() const { return calendar_; }

    // The month's name and year from the template "MMMM yyyy" in `locale`, named as the
    // environment names it: "March 2026" in English, "März 2026" in German.
    QString title(const QString& locale = DateFormats::timeLocale()) const;
    // Whether `date` falls in this grid's month, in its calendar.
    bool contains(Date date) const;
    // The grid `months` months later (earlier when negative), in the same calendar.
    MonthGrid shifted(int months) const;

    // Grids are equal when they show the same month.
    bool operator==(const MonthGrid& other) const { return year_ == other.year_ && month_ == other.month_; }

private:
    int year_ = 1;
    int month_ = 1;
    std::vector<Date> cells_;
    DayKeyCalendar calendar_;
};

} // namespace pellorin
