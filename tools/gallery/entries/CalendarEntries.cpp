/*
 * Builds gallery samples of the calendar card and flyout for a chosen Look. The Look picks the
 * access status and the events that SampleCalendarStore holds; a CalendarService over that store
 * is refreshed and, except for Look::loading, answered before the view is created. The store's
 * clock is frozen at sampleNow(), and the events are placed by day offsets from the same date, so
 * which of them are past, next or tomorrow's does not change.
 */
#include "GalleryEntry.h"
#include "StoreSample.h"

#include "dock/ViewEnvironment.h"
#include "features/calendar/CalendarFlyout.h"
#include "features/calendar/CalendarService.h"
#include "features/calendar/CalendarWidget.h"
#include "platform/CalendarStore.h"
#include "store/AppStore.h"
#include "store/coding/EnumCoding.h"

#include <QEvent>
#include <QTimeZone>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

using namespace pellorin;

// A calendar store that answers with a fixed reading when told to.
class SampleCalendarStore final : public CalendarStore {
public:
    Access status = Access::allowed;
    CalendarFilesReading reading;
    // Number of the latest load: load() raises it and answer() sends it back, so a reply carries
    // the number of the newest request. An answer before any load would carry 0.
    std::uint64_t ticket = 0;

    Access access() const override { return status; }
    // Does nothing, so a request for access leaves status as the sample set it.
    void requestAccess() override {}
    std::uint64_t load(const QDateTime&, const QDateTime&) override { return ++ticket; }
    QString unreadablePath() const override { return {}; }
    void answer() { emit loaded(ticket, reading); }
};

// preview and agenda get the same access and events and differ in the widget preview flag. loading
// has them too, but its answer is never sent.
enum class Look { preview, notAsked, refused, loading, agenda, nothingToday };

// 10 March 2026, 10:47 local time.
QDateTime sampleNow()
{
    return QDateTime(QDate(2026, 3, 10), QTime(10, 47));
}

// Local time on the day of sampleNow(), moved by dayOffset days. The date is written out in both
// functions and must be changed in both, or the events drift away from the frozen clock.
QDateTime at(int dayOffset, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, 10).addDays(dayOffset), QTime(hour, minute));
}

CalendarFilesReading sampleReading(Look look)
{
    CalendarFilesReading reading;
    reading.calendars = {{"/s/work", "Work", "Office", 0x1C79FF},
                         {"/s/home", "Home", "Personal", 0x34C759},
                         {"/s/holidays", "Holidays", "Personal", 0xFF9500}};
    // Puts the calendar's path in front of the uid, so event a of /s/work becomes /s/work/a. The
    // calendar argument repeats one of the paths listed above.
    const auto event = [](const QString& uid, const QString& title, QDateTime start, QDateTime end,
                          const QString& calendar, bool allDay = false, const QString& location = {}) {
        return CalendarFileEvent{calendar + "/" + uid, title, std::move(start), std::move(end), allDay, calendar,
                                 location};
    };
    if (look == Look::nothingToday) {
        // The only event is tomorrow's, so the reading is not empty although today is.
        reading.events = {event("t1", "Standup", at(1, 9, 30), at(1, 9, 45), "/s/work")};
        return reading;
    }
    // At 10:47 the first event is over and the design review is 13 minutes away. The all-day event
    // runs from midnight to the next midnight.
    reading.events = {
        event("a", "Standup", at(0, 9, 30), at(0, 9, 45), "/s/work"),
        event("b", "Design review", at(0, 11, 0), at(0, 12, 0), "/s/work", false, "Room 4, second floor"),
        event("c", "Lunch with Sam", at(0, 12, 30), at(0, 13, 30), "/s/home"),
        event("d", "Planning", at(0, 15, 0), at(0, 16, 0), "/s/work"),
        event("e", "Spring fair", at(0, 0), at(1, 0), "/s/holidays", true),
        event("f", "Dentist", at(1, 8, 30), at(1, 9, 0), "/s/home"),
        event("g", "Retro", at(1, 14, 0), at(1, 15, 0), "/s/work"),
    };
    return reading;
}

// A calendar card or flyout over a store and a service of its own, in the canvas's look.
class CalendarSample : public gallery::StoreSample {
public:
    CalendarSample(Look look, bool card)
        : StoreSample(gallery::sampleStore(Date::fromQDateTime(sampleNow())))
    {
        ViewEnvironment::setDockScale(this, 0.8);
        calendars_.status = look == Look::notAsked  ? CalendarStore::Access::notAsked
                            : look == Look::refused ? CalendarStore::Access::refused
                                                    : CalendarStore::Access::allowed;
        calendars_.reading = sampleReading(look);
        service_ = std::make_unique<CalendarService>(store(), calendars_, nullptr);
        service_->setFlyoutOpen(true);
        service_->refresh(true);
        // Answering after refresh(true) lets the reply carry the ticket of any load made there.
        // Look::loading withholds it, so the view is created with no reading delivered.
        if (look != Look::loading)
            calendars_.answer();
        ViewEnvironment::setWidgetPreview(this, look == Look::preview);
        if (card) {
            auto* view = new CalendarWidget(store(), service_.get(), [] {}, this);
            view->setGeometry(QRect(QPoint(12, 12), view->sizeHint()));
            setFixedSize(view->sizeHint() + QSize(24, 24));
        } else {
            auto* layout = new QVBoxLayout(this);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new CalendarFlyout(store(), *service_, this));
        }
    }
    ~CalendarSample() override
    {
        gallery::deleteChildWidgets(this);
        // The service goes after the views that refer to it and before calendars_, over which it
        // was built.
        service_.reset();
    }

private:
    SampleCalendarStore calendars_;
    std::unique_ptr<CalendarService> service_;
};

} // namespace

#define CALENDAR_CARD_ENTRY(id, name, look) \
    PELLORIN_GALLERY_ENTRY(id, {name, "card", [] { return std::make_unique<CalendarSample>(look, true); }, {}, false})
#define CALENDAR_FLYOUT_ENTRY(id, name, look) \
    PELLORIN_GALLERY_ENTRY(id, {name, "flyout", [] { return std::make_unique<CalendarSample>(look, false); }})

CALENDAR_CARD_ENTRY(calendarCardPreview, "calendar-card-preview", Look::preview);
CALENDAR_CARD_ENTRY(calendarCardNotAsked, "calendar-card-not-asked", Look::notAsked);
CALENDAR_CARD_ENTRY(calendarCardRefused, "calendar-card-refused", Look::refused);
CALENDAR_CARD_ENTRY(calendarCardLoading, "calendar-card-loading", Look::loading);
CALENDAR_CARD_ENTRY(calendarCardAgenda, "calendar-card-agenda", Look::agenda);
CALENDAR_CARD_ENTRY(calendarCardNothing, "calendar-card-nothing-today", Look::nothingToday);
CALENDAR_FLYOUT_ENTRY(calendarFlyoutNotAsked, "calendar-flyout-not-asked", Look::notAsked);
CALENDAR_FLYOUT_ENTRY(calendarFlyoutRefused, "calendar-flyout-refused", Look::refused);
CALENDAR_FLYOUT_ENTRY(calendarFlyoutLoading, "calendar-flyout-loading", Look::loading);
CALENDAR_FLYOUT_ENTRY(calendarFlyoutAgenda, "calendar-flyout-agenda", Look::agenda);
CALENDAR_FLYOUT_ENTRY(calendarFlyoutNothing, "calendar-flyout-nothing-today", Look::nothingToday);
