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
    std::stable_sort(events.begin(), events.end(), [&](const AgendaEvent& a, const AgendaEvent& b) {
        if (a.isAllDay != b.isAllDay)
            return a.isAllDay;
        if (a.start != b.start)
            return a.start < b.start;
        if (a.end != b.end)
            return a.end < b.end;
        return collator.compare(a.title, b.title) < 0;
    });
}

Agenda::Agenda(const QList<AgendaEvent>& events, const std::set<QString>& hidden, const QDateTime& moment,
               const QTimeZone& zone)
    : now(moment)
{
    const QDateTime startToday = agendaDayStart(moment, zone);
    const QDateTime startTomorrow = agendaNextDay(startToday, zone);
    const QDateTime startDayAfter = agendaNextDay(startTomorrow, zone);
    for (const AgendaEvent& event : events) {
        if (hidden.contains(event.calendarID))
            continue;
        if (event.start < startTomorrow && event.end > startToday)
            today.append(event);
        if (event.start < startDayAfter && event.end > startTomorrow && (event.start >= startTomorrow || event.isAllDay))
            tomorrow.append(event);
    }
    sortInAgendaOrder(today);
    sortInAgendaOrder(tomorrow);
}

QList<AgendaEvent> Agenda::remaining() const
{
    QList<AgendaEvent> result;
    for (const AgendaEvent& event : today)
        if (!event.isAllDay && event.end > now)
            result.append(event);
    return result;
}

std::optional<AgendaEvent> Agenda::next() const
{
    const QList<AgendaEvent> left = remaining();
    if (left.isEmpty())
        return std::nullopt;
    std::optional<AgendaEvent> pick;
    for (const AgendaEvent& candidate : left) {
        if (!(candidate.start <= now && now < candidate.end))
            continue;
        if (!pick || pick->start < candidate.start || (pick->start == candidate.start && candidate.end < pick->end))
            pick = candidate;
    }
    return pick ? pick : std::optional<AgendaEvent>(left.first());
}

int Agenda::laterCount() const
{
    const int count = int(remaining().size());
    return std::max(0, next() ? count - 1 : count);
}

std::optional<AgendaEvent> Agenda::tomorrowFirst() const
{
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
    return ms >= 0 ? (ms + minute - 1) / minute : -((-ms) / minute);
}

QString agendaRangeString(const AgendaEvent& event, ClockSettings::HourStyle style, bool spaced,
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
    const QString startMark = posixDateString(event.start, QStringLiteral("a"), zone);
    const QString endMark = posixDateString(event.end, QStringLiteral("a"), zone);
    if (startMark == endMark)
        return start + separator + end + QLatin1Char(' ') + endMark;
    return start + QLatin1Char(' ') + startMark + separator + end + QLatin1Char(' ') + endMark;
}

QString agendaCountdownString(const AgendaEvent& event, const QDateTime& now, ClockSettings::HourStyle style,
                              const QString& locale, const QTimeZone& zone)
{
    if (event.start <= now && now < event.end) {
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
    const qint64 hours = m / 60;
    const qint64 rest = m % 60;
    if (rest == 0)
        return agendaTr("In %1 h").arg(hours);
    return agendaTr("In %1 h %2 min").arg(hours).arg(rest);
}

} // namespace pellorin
