#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace pellorin {

// The calendar permission as the views see it.
enum class CalendarAccess { allowed, notAsked, refused };

// The colour of a calendar without one of its own: sRGB 28, 121, 255.
inline constexpr std::uint32_t kAgendaDefaultColor = 0x1C79FF;

// One calendar: identity is `id`.
struct AgendaCalendar {
    QString id;
    QString title;
    QString source; // the account's title; empty without one
    std::uint32_t colorHex = kAgendaDefaultColor;

    bool operator==(const AgendaCalendar&) const = default;
};

// One occurrence of an event, never persisted; identity is `id`, distinct for each
// occurrence of a repeating event.
struct AgendaEvent {
    QString id;
    QString title;
    QDateTime start;
    QDateTime end;
    bool isAllDay = false;
    QString calendarID;
    QString calendarTitle;
    std::uint32_t colorHex = kAgendaDefaultColor;
    std::optional<QString> location;

    bool operator==(const AgendaEvent&) const = default;
};

// The occurrence's id: the item identifier, "|", and the start as seconds since
// 2001-01-01 00:00 UTC in the shortest form that reads back to the same double, a whole
// number keeping one decimal zero ("|0.0", never an exponent).
QString agendaEventID(const QString& itemIdentifier, const QDateTime& start);

} // namespace pellorin
