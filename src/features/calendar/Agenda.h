#pragma once

#include "features/calendar/model/AgendaEvent.h"
#include "store/model/HourStyle.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>

#include <optional>
#include <set>
#include <utility>

namespace pellorin {

// Today's and tomorrow's visible events, in agenda order, with the picks the card and the
// flyout feature. Day arithmetic is in `zone`, the user's zone in the views. Copies share the
// lists; the picks walk today's spans as numbers, so a day of many events costs a scan of
// them, not a copy.
struct Agenda {
    QList<AgendaEvent> today;
    QList<AgendaEvent> tomorrow;
    QDateTime now;

    Agenda(const QList<AgendaEvent>& events, const std::set<QString>& hidden, const QDateTime& moment,
           const QTimeZone& zone = QTimeZone::systemTimeZone());

    // The same days at another moment of today (the lists are shared, not sorted again).
    Agenda at(const QDateTime& moment) const;

    // Today's timed events not yet over, in agenda order.
    QList<AgendaEvent> remaining() const;
    // The ongoing event that started last (ties: the one ending first), else the next to start.
    std::optional<AgendaEvent> next() const;
    // Today's timed events still to come or under way besides `next`.
    int laterCount() const;
    // Tomorrow's first timed event, else its first event.
    std::optional<AgendaEvent> tomorrowFirst() const;

private:
    // Today's events as milliseconds since the epoch, by index; all-day ones as none.
    struct Span {
        qint64 start = 0;
        qint64 end = 0;
        bool timed = false;
    };
    QList<Span> spans_;
    // The index of `next()` in `today`, or -1, and the count of timed events not yet over.
    std::pair<qsizetype, qsizetype> pick() const;
};

// All-day events first, then by start, by end, and by title as the file manager orders names
// (case-insensitive, digits by value); stable. A list already in that order is left as it is.
void sortInAgendaOrder(QList<AgendaEvent>& events);

// "All day"; "9:30 – 10:15 AM" or "11:30 AM–12:15 PM" on the 12-hour clock; "09:30–10:15".
QString agendaRangeString(const AgendaEvent& event, HourStyle style, bool spaced,
                          const QString& locale, const QTimeZone& zone);

// "In 12 min", "In 1 h 30 min", "Now · ends in 10 min", "Now · until 11:00 AM".
QString agendaCountdownString(const AgendaEvent& event, const QDateTime& now, HourStyle style,
                              const QString& locale, const QTimeZone& zone);

// Whole minutes from `from` to `to`, rounded up.
qint64 minutesRoundedUp(const QDateTime& from, const QDateTime& to);

} // namespace pellorin
