#include "store/model/DayKey.h"

#include <QDateTime>

namespace pellorin {

DayKeyCalendar::DayKeyCalendar(QTimeZone zone)
    : zone_(std::move(zone))
{
}

QDate DayKeyCalendar::date(Date instant) const
{
    return QDateTime::fromMSecsSinceEpoch(instant.millisecondsSinceEpoch(), zone_).date();
}

std::optional<Date> DayKeyCalendar::addingDays(Date instant, int days) const
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(instant.millisecondsSinceEpoch(), zone_);
    const QDateTime moved = local.addDays(days);
    if (!moved.isValid())
        return std::nullopt;
    // Keep the sub-millisecond part of the instant.
    const auto offsetMs = moved.toMSecsSinceEpoch() - local.toMSecsSinceEpoch();
    return instant.addingSeconds(static_cast<double>(offsetMs) / 1000.0);
}

Date DayKeyCalendar::startOfDay(QDate day) const
{
    return Date::fromQDateTime(day.startOfDay(zone_));
}

QDate DayKeyCalendar::startOfWeek(QDate day)
{
    return day.addDays(-(day.dayOfWeek() - firstWeekday));
}

const DayKeyCalendar& dayKeyCalendar()
{
    static const DayKeyCalendar calendar(QTimeZone::systemTimeZone());
    return calendar;
}

QString dayKey(QDate day)
{
    if (!day.isValid())
        return QString::asprintf("%04d-%02d-%02d", 0, 0, 0);
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

QString dayKey(Date instant, const DayKeyCalendar& calendar)
{
    return dayKey(calendar.date(instant));
}

std::optional<QString> keptDaysCutoff(Date now)
{
    if (const auto cutoff = dayKeyCalendar().addingDays(now, -kDaysKept))
        return dayKey(*cutoff);
    return std::nullopt;
}

} // namespace pellorin
