/*
 * Turns readings of the calendar files into the calendars and events the views show, and decides
 * when a new reading is due. The triggers connected by start() lead to refresh(), which weighs
 * permission, demand and the day before reload() asks the store for a load. The store answers
 * through loaded(), where a ticket tells the awaited reading from outdated ones. Conversion and
 * sorting are free functions without service state, because they run on the reader's thread. Each
 * change of the events raises generation_, which makes agenda() build its cached agenda anew.
 */
#include "features/calendar/CalendarService.h"

#include "features/calendar/CalendarText.h"

#include "platform/FileCalendarStore.h"
#include "platform/SystemEvents.h"
#include "store/AppStore.h"
#include "store/StateField.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <any>

namespace pellorin {

namespace {

// A value outside the enumerators also ends as refused, so an unknown answer does not open the
// calendars.
CalendarAccess calendarAccessOf(CalendarStore::Access access)
{
    switch (access) {
    case CalendarStore::Access::allowed:
        return CalendarAccess::allowed;
    case CalendarStore::Access::notAsked:
        return CalendarAccess::notAsked;
    case CalendarStore::Access::refused:
        break;
    }
    return CalendarAccess::refused;
}

} // namespace

QList<AgendaCalendar> agendaCalendars(const CalendarFilesReading& reading)
{
    QList<AgendaCalendar> calendars;
    for (const CalendarFileCalendar& c : reading.calendars)
        calendars.append({c.id, calendarShownText(c.title), calendarShownText(c.source),
                          c.colorRgb.value_or(kAgendaDefaultColor)});
    std::stable_sort(calendars.begin(), calendars.end(), [](const AgendaCalendar& a, const AgendaCalendar& b) {
        if (a.source != b.source)
            return a.source < b.source;
        return a.title < b.title;
    });
    return calendars;
}

QList<AgendaEvent> agendaEvents(const CalendarFilesReading& reading)
{
    // Holds pointers into the reading, which must stay unchanged while the loop runs. Of two
    // calendars with the same id the later one wins.
    QHash<QString, const CalendarFileCalendar*> byID;
    for (const CalendarFileCalendar& c : reading.calendars)
        byID.insert(c.id, &c);
    QList<AgendaEvent> events;
    events.reserve(reading.events.size());
    for (const CalendarFileEvent& e : reading.events) {
        AgendaEvent event;
        // The same moments in UTC: a local time is turned into a moment anew (mktime) at every
        // comparison, and an agenda compares every event several times.
        event.start = e.start.toUTC();
        // An event without a valid end becomes one of zero length at its start.
        event.end = (e.end.isValid() ? e.end : e.start).toUTC();
        event.id = agendaEventID(e.itemIdentifier, event.start);
        // What the views show of the texts: a title of a megabyte is laid out as its start.
        event.title = e.title.isEmpty() ? QCoreApplication::translate("CalendarService", "Untitled")
                                        : calendarShownText(e.title);
        event.isAllDay = e.isAllDay;
        // An event whose calendar is not in the reading is kept, with its calendar fields at their
        // defaults.
        if (const CalendarFileCalendar* calendar = byID.value(e.calendarID)) {
            event.calendarID = calendar->id;
            event.calendarTitle = calendarShownText(calendar->title);
            event.colorHex = calendar->colorRgb.value_or(kAgendaDefaultColor);
        }
        const QString location = e.location.trimmed();
        if (!location.isEmpty())
            event.location = calendarShownText(location);
        events.append(event);
    }
    return events;
}

namespace {

// A reading as the views see it, made on the reader's thread.
struct AgendaReading {
    QList<AgendaCalendar> calendars;
    QList<AgendaEvent> events;
};

AgendaReading agendaReading(const CalendarFilesReading& reading)
{
    AgendaReading made{agendaCalendars(reading), {}};
    if (!made.calendars.isEmpty()) {
        made.events = agendaEvents(reading);
        sortInAgendaOrder(made.events);
    }
    return made;
}

} // namespace

CalendarService::CalendarService(AppStore& store, CalendarStore& calendarStore, SystemEvents* systemEvents,
                                 QObject* parent)
    : QObject(parent)
    , store_(store)
    , calendarStore_(calendarStore)
    , systemEvents_(systemEvents)
    , access_(calendarAccessOf(calendarStore.access()))
{
    // Connected here and not in start(), so that answers to loads and access requests arrive even
    // before the triggers are registered.
    connect(&calendarStore_, &CalendarStore::loaded, this, &CalendarService::loaded);
    // The events of a reading made and put in agenda order where it is read: a day of many
    // events is taken over here, not copied and sorted.
    calendarStore_.setPreparation([](const CalendarFilesReading& reading) { return std::any(agendaReading(reading)); });
    connect(&calendarStore_, &CalendarStore::accessRequestFinished, this, [this] { refresh(true); });
}

CalendarService& CalendarService::shared()
{
    // The application owns the instance; QPointer turns null once it is deleted, so a later call
    // makes a new one instead of returning a dangling reference.
    static QPointer<CalendarService> instance;
    if (!instance)
        instance = new CalendarService(AppStore::shared(), FileCalendarStore::shared(), &SystemEvents::shared(),
                                       QCoreApplication::instance());
    return *instance;
}

void CalendarService::start()
{
    if (started_)
        return;
    started_ = true;
    connect(&calendarStore_, &CalendarStore::changed, this, [this] { refresh(true); });
    if (systemEvents_) {
        connect(systemEvents_, &SystemEvents::midnightPassed, this, [this] { refresh(true); });
        // Forced because the date can stay the same while the local midnights that bound the load
        // move.
        connect(systemEvents_, &SystemEvents::timeZoneChanged, this, [this] { refresh(true); });
        connect(systemEvents_, &SystemEvents::wokeFromSleep, this, [this] { refresh(false); });
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                refresh(false);
        });
    // Whether the card is on the dock, followed as it changes; the first value arrives
    // shortly after starting.
    followState(store_, this, &CalendarService::cardShown, [this] { refresh(false); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, [this] { refresh(false); }, Qt::QueuedConnection);
}

bool CalendarService::cardShown(const AppState& state)
{
    const auto cards = state.appearance.visibleCards();
    return std::find(cards.begin(), cards.end(), DockCard::calendar) != cards.end();
}

// Setting the flyout flag starts no load by itself: call refresh() after setFlyoutOpen(true).
bool CalendarService::isWanted() const
{
    return flyoutOpen_ || cardShown(store_.state());
}

void CalendarService::refresh(bool force)
{
    const CalendarAccess now = calendarAccessOf(calendarStore_.access());
    bool published = false;
    if (now != access_) {
        access_ = now;
        published = true;
    }
    // Without permission all data is dropped. Whether there is anything to drop is worked out
    // before the clearing, so repeated refreshes while refused emit changed() just once.
    if (access_ != CalendarAccess::allowed) {
        published = published || !events_.isEmpty() || !calendars_.isEmpty() || hasLoaded_;
        events_.clear();
        ++generation_;
        calendars_.clear();
        hasLoaded_ = false;
        loadedDay_.reset();
        loadingDay_.reset();
        ticket_ = 0; // a load under way is no longer wanted
        if (published)
            emit changed();
        return;
    }
    if (published)
        emit changed();
    if (!isWanted()) {
        // A forced refresh says the data changed: the next wanted refresh must reload.
        if (force)
            loadedDay_.reset();
        return;
    }
    const QDate day = store_.clock()().toQDateTime().toLocalTime().date();
    // With the 5th loaded or loading, an unforced call on the 5th stops here, while one on the 6th
    // goes on to reload. A forced call passes either way, and its new ticket supersedes a load
    // under way.
    if (!force && ((hasLoaded_ && loadedDay_ == day) || (ticket_ != 0 && loadingDay_ == day)))
        return;
    reload(day);
}

void CalendarService::reload(const QDate& day)
{
    // The range runs by dates: asking on the 5th covers the 5th 00:00 up to the 7th 00:00, even
    // when a clock change makes that 47 or 49 hours. If the end is unusable, 48 hours are taken.
    const QDateTime start(day, QTime(0, 0));
    QDateTime end(day.addDays(2), QTime(0, 0));
    if (!end.isValid() || end <= start)
        end = start.addSecs(172800);
    loadingDay_ = day;
    ticket_ = calendarStore_.load(start, end);
}

void CalendarService::loaded(std::uint64_t ticket, const CalendarFilesReading& reading)
{
    if (ticket == 0 || ticket != ticket_ || access_ != CalendarAccess::allowed)
        return;
    ticket_ = 0;
    // Null when the reading carries no prepared value of this type; the conversion is then done
    // here.
    if (const auto* prepared = std::any_cast<AgendaReading>(&reading.prepared)) {
        calendars_ = prepared->calendars;
        events_ = prepared->events;
    } else {
        AgendaReading made = agendaReading(reading);
        calendars_ = std::move(made.calendars);
        events_ = std::move(made.events);
    }
    ++generation_;
    // The day asked for, not the current one: a load begun at 23:59 and finished after midnight
    // counts for the old day, so the next wanted refresh reloads.
    loadedDay_ = loadingDay_;
    loadingDay_.reset();
    hasLoaded_ = true;
    emit changed();
}

Agenda CalendarService::agenda(const std::set<QString>& hidden, const QDateTime& now, const QTimeZone& zone) const
{
    // The key holds the date but not the time, so calls at 9:00 and 9:05 share one cached agenda;
    // the exact moment enters only through at(now).
    AgendaKey key{generation_, hidden, zone.id(), now.toTimeZone(zone).date()};
    if (!agenda_ || agenda_->first != key)
        agenda_.emplace(std::move(key), Agenda(events_, hidden, now, zone));
    return agenda_->second.at(now);
}

void CalendarService::requestAccess()
{
    switch (access_) {
    case CalendarAccess::allowed:
        refresh(true);
        return;
    case CalendarAccess::notAsked:
        calendarStore_.requestAccess();
        return;
    case CalendarAccess::refused: {
        const QString unreadable = calendarStore_.unreadablePath();
        if (!unreadable.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(unreadable).absolutePath()));
        return;
    }
    }
}

} // namespace pellorin
