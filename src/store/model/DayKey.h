#pragma once

#include "store/coding/Date.h"

#include <QDate>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace pellorin {

// The Gregorian calendar every per-day record is keyed by: weeks start on Monday, and the
// time zone is fixed when the calendar is made (a later change of the system zone is not
// followed until the program starts again).
class DayKeyCalendar {
public:
    explicit DayKeyCalendar(QTimeZone zone);

    const QTimeZone& timeZone() const { return zone_; }
    static constexpr Qt::DayOfWeek firstWeekday = Qt::Monday;

    // The calendar day of an instant in this calendar's zone.
    QDate date(Date instant) const;
    // The same wall-clock time `days` days later (earlier when negative), or none when
    // that date cannot be formed.
    std::optional<Date> addingDays(Date instant, int days) const;
    // The first instant of a calendar day.
    Date startOfDay(QDate day) const;
    // The Monday of the week that holds `day`.
    static QDate startOfWeek(QDate day);

private:
    QTimeZone zone_;
};

// The shared calendar, made on first use with the zone current at that moment.
const DayKeyCalendar& dayKeyCalendar();

// "yyyy-MM-dd" of the instant's day in the calendar, printed with "%04d-%02d-%02d".
QString dayKey(Date instant, const DayKeyCalendar& calendar = dayKeyCalendar());
QString dayKey(QDate day);

// Per-day maps keep this many days back from today.
constexpr int kDaysKept = 400;

// The day key of the date kDaysKept days before `now`: entries whose key sorts before it
// are dropped. None when that date cannot be formed.
std::optional<QString> keptDaysCutoff(Date now);

} // namespace pellorin
