#pragma once

#include "store/coding/Date.h"

#include <QDate>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <limits>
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

// The key of the day as a view asks for it every second: worked out once and kept while the
// day cannot change, up to the next midnight at the zone's offset or the zone's next transition,
// whichever comes first. Worked out again for another calendar and for a moment before the one
// it was worked out at (the clock set back).
class KeptDayKey {
public:
    const QString& at(Date instant, const DayKeyCalendar& calendar = dayKeyCalendar());
    // How many times the key was worked out.
    std::uint64_t workings() const { return workings_; }

private:
    const DayKeyCalendar* calendar_ = nullptr;
    // The key holds from `from_` up to `until_` (milliseconds since the epoch).
    std::int64_t from_ = 0;
    std::int64_t until_ = std::numeric_limits<std::int64_t>::min();
    QString key_;
    std::uint64_t workings_ = 0;
};

// Per-day maps keep this many days back from today.
constexpr int kDaysKept = 400;

// The day key of the date kDaysKept days before `now`: entries whose key sorts before it
// are dropped. None when that date cannot be formed.
std::optional<QString> keptDaysCutoff(Date now);

} // namespace pellorin
