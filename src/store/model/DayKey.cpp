/*
 * Maps instants to calendar days in one fixed time zone and prints those days as text keys.
 * DayKeyCalendar does the zone arithmetic, the dayKey functions format its result, and KeptDayKey
 * caches a key with the span of milliseconds over which it holds.
 */
#include "store/model/DayKey.h"

#include <QDateTime>

#include <algorithm>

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
    // Moves the wall clock, not a fixed 24 hours: across a spring change of one hour, one day
    // gives an offset of 82,800,000 ms, or 23 hours.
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
    // Thursday is 4, so it goes back 3 days; Monday goes back 0 and Sunday, 7, goes back 6.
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

const QString& KeptDayKey::at(Date instant, const DayKeyCalendar& calendar)
{
    const std::int64_t ms = instant.millisecondsSinceEpoch();
    // The initial until_ is the lowest value, so the first call never matches. Calendars are
    // compared by address, not by zone.
    if (ms >= from_ && ms < until_ && &calendar == calendar_)
        return key_;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, calendar.timeZone());
    const QDate day = local.date();
    key_ = dayKey(day);
    calendar_ = &calendar;
    from_ = ms;
    // While the offset holds, the wall clock runs with the instant: the day ends at the next
    // midnight at that offset, unless the offset changes first.
    const QDateTime midnight(day.addDays(1), QTime(0, 0), Qt::UTC);
    // At an offset of +2 hours the day ends 7,200,000 ms before the same midnight in UTC. An
    // invalid date leaves an empty span, so the next call works the key out again.
    until_ = local.isValid() && midnight.isValid()
        ? midnight.toMSecsSinceEpoch() - std::int64_t(local.offsetFromUtc()) * 1000
        : ms;
    const QTimeZone& zone = calendar.timeZone();
    if (local.isValid() && zone.hasTransitions()) {
        const QTimeZone::OffsetData next = zone.nextTransition(local);
        if (next.atUtc.isValid())
            until_ = std::min<std::int64_t>(until_, next.atUtc.toMSecsSinceEpoch());
    }
    ++workings_;
    // The reference is to the member, so a later call that works out a new key changes the text
    // behind it.
    return key_;
}

std::optional<QString> keptDaysCutoff(Date now)
{
    if (const auto cutoff = dayKeyCalendar().addingDays(now, -kDaysKept))
        return dayKey(*cutoff);
    return std::nullopt;
}

} // namespace pellorin
