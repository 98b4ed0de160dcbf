#pragma once

#include "features/calendar/Agenda.h"
#include "features/calendar/model/AgendaEvent.h"
#include "platform/CalendarStore.h"

#include <QDate>
#include <QList>
#include <QObject>

#include <cstdint>
#include <optional>
#include <set>
#include <utility>

namespace pellorin {

class AppStore;
struct AppState;
class SystemEvents;

// The program's one reader of the user's calendars. It reads only while somebody wants the
// data (the calendar flyout is open, or the calendar card is on the dock), publishes every
// calendar and the events of today and tomorrow of all of them (hidden calendars are left
// out by the views), and refreshes on calendar changes, midnight, zone changes, wake and
// activation. Main thread only.
class CalendarService : public QObject {
    Q_OBJECT

public:
    CalendarService(AppStore& store, CalendarStore& calendarStore, SystemEvents* systemEvents,
                    QObject* parent = nullptr);

    // Over the program's store, the calendar files and the machine's events; made on first use.
    static CalendarService& shared();

    CalendarAccess access() const { return access_; }
    // In agenda order (sortInAgendaOrder).
    const QList<AgendaEvent>& events() const { return events_; }
    // Ordered by account, then title (plain comparison).
    const QList<AgendaCalendar>& calendars() const { return calendars_; }
    bool hasLoaded() const { return hasLoaded_; }
    std::optional<QDate> loadedDay() const { return loadedDay_; }
    // The agenda of the published events at `now`: sorted once per change of the events, the
    // hidden calendars, the day or the zone, and shared by every view that asks in between.
    Agenda agenda(const std::set<QString>& hidden, const QDateTime& now,
                  const QTimeZone& zone = QTimeZone::systemTimeZone()) const;

    // Registers the refresh triggers, once.
    void start();
    bool started() const { return started_; }
    // Rereads the permission and, when allowed and wanted, reloads unless today's data is
    // already loaded; `force` reloads even then.
    void refresh(bool force);
    // By the access: asks (notAsked), refreshes (allowed), or shows the unreadable folder (refused).
    void requestAccess();
    bool isWanted() const;
    bool flyoutOpen() const { return flyoutOpen_; }
    void setFlyoutOpen(bool open) { flyoutOpen_ = open; }

signals:
    // Any published value changed (access, calendars, events, hasLoaded).
    void changed();

private:
    void reload(const QDate& day);
    void loaded(std::uint64_t ticket, const CalendarFilesReading& reading);
    // Whether the state has the card on the dock.
    static bool cardShown(const AppState& state);

    AppStore& store_;
    CalendarStore& calendarStore_;
    SystemEvents* systemEvents_;
    CalendarAccess access_;
    QList<AgendaEvent> events_;
    // The last agenda made, and what it was made from: the events' generation, the hidden
    // calendars, the zone and the day.
    struct AgendaKey {
        std::uint64_t generation = 0;
        std::set<QString> hidden;
        QByteArray zone;
        QDate day;

        bool operator==(const AgendaKey&) const = default;
    };
    mutable std::optional<std::pair<AgendaKey, Agenda>> agenda_;
    std::uint64_t generation_ = 0;
    QList<AgendaCalendar> calendars_;
    bool hasLoaded_ = false;
    std::optional<QDate> loadedDay_;
    std::optional<QDate> loadingDay_;
    std::uint64_t ticket_ = 0;
    bool started_ = false;
    bool flyoutOpen_ = false;
};

// The calendar events of a reading as the views see them, in the reading's order.
QList<AgendaEvent> agendaEvents(const CalendarFilesReading& reading);
// The calendars of a reading, by account then title.
QList<AgendaCalendar> agendaCalendars(const CalendarFilesReading& reading);

} // namespace pellorin
