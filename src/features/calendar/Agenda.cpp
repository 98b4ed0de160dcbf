/*
 * Sorts calendar events into today and tomorrow and words their times. The constructor drops
 * events of hidden calendars, orders both days and caches the time spans of today's events. pick()
 * scans those spans against the agenda's moment, and next() and laterCount() read its answer;
 * remaining() applies the same end test, so they agree on what is over. The free functions at the
 * end turn one event into a range or countdown text.
 */
#include "features/calendar/Agenda.h"

#include "flyout/ClockFormat.h"

#include <QCollator>
#include <QCoreApplication>

#include <algorithm>

namespace pellorin {

namespace {

QDateTime agendaDayStart(const QDateTime& moment, const QTimeZone& zone)
{
    return QDateTime(moment.toTimeZone(zone).date(), QTime(0, 0), zone);
}

QDateTime agendaNextDay(const QDateTime& dayStart, const QTimeZone& zone)
{
    // Adds a calendar day rather than 24 hours, since a day on which the clocks change may last 23
    // or 25. The fixed 86400 seconds serve only when the zone gives no valid later midnight.
    const QDateTime next(dayStart.toTimeZone(zone).date().addDays(1), QTime(0, 0), zone);
    return next.isValid() && next > dayStart ? next : dayStart.addSecs(86400);
}

QString agendaTr(const char* text)
{
    return QCoreApplication::translate("Agenda", text);
}

} // namespace

void sortInAgendaOrder(QList<AgendaEvent>& events)
{
    // The "C" locale's collation ignores the numeric mode; order names as in English then.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // All-day events come first, then earlier start, earlier end and title. Numeric mode puts
    // "Room 2" before "Room 10".
    const auto before = [&](const AgendaEvent& a, const AgendaEvent& b) {
        if (a.isAllDay != b.isAllDay)
            return a.isAllDay;
        if (a.start != b.start)
            return a.start < b.start;
        if (a.end != b.end)
            return a.end < b.end;
        return collator.compare(a.title, b.title) < 0;
    };
    // The service's events come in this order already, and so does every day taken from them:
    // one look along the list, without sorting (or detaching) it again.
    if (std::is_sorted(std::as_const(events).begin(), std::as_const(events).end(), before))
        return;
    std::stable_sort(events.begin(), events.end(), before);
}

Agenda::Agenda(const QList<AgendaEvent>& events, const std::set<QString>& hidden, const QDateTime& moment,
               const QTimeZone& zone)
    : now(moment)
{
    // The bounds as UTC moments, compared with every event (cheap against events in UTC).
    const QDateTime zonedToday = agendaDayStart(moment, zone);
    const QDateTime zonedTomorrow = agendaNextDay(zonedToday, zone);
    const QDateTime startToday = zonedToday.toUTC();
    const QDateTime startTomorrow = zonedTomorrow.toUTC();
    const QDateTime startDayAfter = agendaNextDay(zonedTomorrow, zone).toUTC();
    for (const AgendaEvent& event : events) {
        if (hidden.contains(event.calendarID))
            continue;
        // Both comparisons are strict, so an event that ended exactly at midnight is not part of
        // today.
        if (event.start < startTomorrow && event.end > startToday)
            today.append(event);
        // A timed event from 23:00 to 01:00 is listed today only, while an all-day event covering
        // both days is listed in both.
        if (event.start < startDayAfter && event.end > startTomorrow && (event.start >= startTomorrow || event.isAllDay))
            tomorrow.append(event);
    }
    sortInAgendaOrder(today);
    sortInAgendaOrder(tomorrow);
    // Filled after the sort because spans_ matches today index for index; reordering today later
    // would make pick() point at the wrong events.
    spans_.reserve(today.size());
    for (const AgendaEvent& event : std::as_const(today))
        spans_.append(event.isAllDay ? Span{}
                                     : Span{event.start.toMSecsSinceEpoch(), event.end.toMSecsSinceEpoch(), true});
}

Agenda Agenda::at(const QDateTime& moment) const
{
    // Only the moment changes: the day lists and spans stay those of the original day, even for a
    // moment past midnight.
    Agenda moved = *this;
    moved.now = moment;
    return moved;
}

// Returns the index in today of the event to show, or -1, and how many timed events are not over.
// At 10:00, with 9:00-11:00, 9:30-10:30 and 12:00-13:00, that is the 9:30 event and 3. With
// nothing ongoing it is the first one ahead, which the sort makes the earliest.
std::pair<qsizetype, qsizetype> Agenda::pick() const
{
    const qint64 at = now.toMSecsSinceEpoch();
    qsizetype first = -1;
    qsizetype ongoing = -1;
    qsizetype left = 0;
    for (qsizetype index = 0; index < spans_.size(); ++index) {
        const Span& span = spans_[index];
        if (!span.timed || span.end <= at)
            continue;
        ++left;
        if (first < 0)
            first = index;
        if (span.start > at)
            continue;
        // The ongoing event that started last; ties: the one ending first.
        if (ongoing < 0 || spans_[ongoing].start < span.start ||
            (spans_[ongoing].start == span.start && span.end < spans_[ongoing].end))
            ongoing = index;
    }
    return {ongoing >= 0 ? ongoing : first, left};
}

QList<AgendaEvent> Agenda::remaining() const
{
    const qint64 at = now.toMSecsSinceEpoch();
    QList<AgendaEvent> result;
    for (qsizetype index = 0; index < spans_.size(); ++index)
        if (spans_[index].timed && spans_[index].end > at)
            result.append(today[index]);
    return result;
}

std::optional<AgendaEvent> Agenda::next() const
{
    const qsizetype index = pick().first;
    return index < 0 ? std::nullopt : std::optional<AgendaEvent>(today[index]);
}

int Agenda::laterCount() const
{
    const auto [index, left] = pick();
    // The picked event is itself among those left, so it is taken off: 3 left means 2 later.
    return int(std::max<qsizetype>(0, index >= 0 ? left - 1 : left));
}

std::optional<AgendaEvent> Agenda::tomorrowFirst() const
{
    // All-day events sort first, so the search passes over them and falls back to one only when
    // tomorrow has no timed event.
    for (const AgendaEvent& event : tomorrow)
        if (!event.isAllDay)
            return event;
    if (tomorrow.isEmpty())
        return std::nullopt;
    return tomorrow.first();
}

qint64 minutesRoundedUp(const QDateTime& from, const QDateTime& to)
{
    const qint64 ms = from.msecsTo(to);
    constexpr qint64 minute = 60000;
    // Rounds towards the later minute on both sides of zero: 60001 ms gives 2, and -90000 ms gives
    // -1.
    return ms >= 0 ? (ms + minute - 1) / minute : -((-ms) / minute);
}

QString agendaRangeString(const AgendaEvent& event, HourStyle style, bool spaced,
                          const QString& locale, const QTimeZone& zone)
{
    if (event.isAllDay)
        return agendaTr("All day");
    const bool clock12 = uses12Hour(style, locale);
    const QString pattern = clock12 ? QStringLiteral("h:mm") : QStringLiteral("HH:mm");
    const QString start = posixDateString(event.start, pattern, zone);
    const QString end = posixDateString(event.end, pattern, zone);
    const QString separator = spaced ? QStringLiteral(" \u2013 ") : QStringLiteral("\u2013");
    if (!clock12)
        return start + separator + end;
    // A range within one half of the day carries its mark once, at the end; one that crosses noon,
    // such as 11:30 to 1:00, carries a mark on each time.
    const QString startMark = posixDateString(event.start, QStringLiteral("a"), zone);
    const QString endMark = posixDateString(event.end, QStringLiteral("a"), zone);
    if (startMark == endMark)
        return start + separator + end + QLatin1Char(' ') + endMark;
    return start + QLatin1Char(' ') + startMark + separator + end + QLatin1Char(' ') + endMark;
}

QString agendaCountdownString(const AgendaEvent& event, const QDateTime& now, HourStyle style,
                              const QString& locale, const QTimeZone& zone)
{
    if (event.start <= now && now < event.end) {
        // Rounding up comes before the test, so 59 minutes and 1 second left counts as 60 and
        // shows the end time instead.
        const qint64 m = minutesRoundedUp(now, event.end);
        if (m < 60)
            return agendaTr("Now \u00B7 ends in %1 min").arg(std::max<qint64>(m, 1));
        const bool clock12 = uses12Hour(style, locale);
        QString end = posixDateString(event.end, clock12 ? QStringLiteral("h:mm") : QStringLiteral("HH:mm"), zone);
        if (clock12)
            end += QLatin1Char(' ') + posixDateString(event.end, QStringLiteral("a"), zone);
        return agendaTr("Now \u00B7 until %1").arg(end);
    }
    const qint64 m = std::max<qint64>(minutesRoundedUp(now, event.start), 1);
    if (m <= 59)
        return agendaTr("In %1 min").arg(m);
    // Works on the rounded minutes: 119 minutes and 10 seconds becomes 120 and reads as 2 h, and
    // 135 reads as 2 h 15 min.
    const qint64 hours = m / 60;
    const qint64 rest = m % 60;
    if (rest == 0)
        return agendaTr("In %1 h").arg(hours);
    return agendaTr("In %1 h %2 min").arg(hours).arg(rest);
}

} // namespace pellorin
