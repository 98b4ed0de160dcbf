/*
 * Drives a CalendarService against a store that answers on command, so the service tests decide
 * when a load finishes and what it brings. The usual path is to grant access, make the data wanted
 * by showing the card or opening the flyout, call refresh, look at the recorded loads, and then
 * let answer() deliver a reading for the service to publish. The fake's reading is mutable: what
 * it holds when answer() runs is what arrives, not what it held when the load was asked for. One
 * test checks the text shortening alone, without a service.
 */
#include "features/calendar/CalendarService.h"

#include "FakeCalendarStore.h"
#include "features/calendar/CalendarText.h"
#include "features/clock/ClockFixtures.h"
#include "platform/SystemEvents.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// The base class and the store are built before the service that takes them, and destroyed after
// it, so the order of the members matters. The service gets a null SystemEvents here; the test of
// midnight and zone changes builds its own.
struct CalendarWorld : ClockWorld {
    FakeCalendarStore calendars;
    CalendarService service{app(), calendars, nullptr};

    CalendarWorld()
    {
        // The calendars stand in the reverse of the published order, and the second has neither
        // account nor colour, so sorting and the default colour both show in the results.
        calendars.reading.calendars = {{"/c/b", "Work", "acme", 0xFF0000}, {"/c/a", "Home", "", std::nullopt}};
        const QDateTime start(QDate(2026, 1, 10), QTime(22, 0), QTimeZone("Europe/Berlin"));
        // The empty title and the padded location are there to be cleaned up: they are published
        // as "Untitled" and "Room 4".
        calendars.reading.events = {{"/c/b/1", "", start, start.addSecs(1800), false, "/c/b", "  Room 4 \n"}};
    }
    void setCardShown(bool shown)
    {
        edit([shown](AppState& state) {
            auto& hidden = state.appearance.hiddenCards;
            if (shown)
                hidden.erase(DockCard::calendar);
            else
                hidden.insert(DockCard::calendar);
        });
    }
};

} // namespace

TEST(CalendarService, PublishesCalendarsAndEventsOfTwoDaysWhenAllowedAndWanted)
{
    CalendarWorld world;
    world.calendars.status = CalendarStore::Access::allowed;
    world.setCardShown(true);
    // The spy is attached before the refresh, because the first of the two counted signals comes
    // from the refresh itself.
    QSignalSpy changed(&world.service, &CalendarService::changed);
    world.service.refresh(false);
    ASSERT_EQ(world.calendars.loads.size(), 1);
    // The range runs from midnight today to midnight after tomorrow: with the clock on January 10
    // it ends at 00:00 on January 12.
    EXPECT_EQ(world.calendars.loads[0].from, QDateTime(QDate(2026, 1, 10), QTime(0, 0)));
    EXPECT_EQ(world.calendars.loads[0].to, QDateTime(QDate(2026, 1, 12), QTime(0, 0)));
    // Asking for a load publishes nothing yet; the data counts as loaded once the answer has
    // arrived.
    EXPECT_FALSE(world.service.hasLoaded());
    world.calendars.answer();
    EXPECT_TRUE(world.service.hasLoaded());
    EXPECT_EQ(changed.size(), 2); // the access read afresh, then the load

    ASSERT_EQ(world.service.calendars().size(), 2);
    EXPECT_EQ(world.service.calendars()[0].title, QStringLiteral("Home")); // no account sorts first
    EXPECT_EQ(world.service.calendars()[0].colorHex, kAgendaDefaultColor);
    ASSERT_EQ(world.service.events().size(), 1);
    const AgendaEvent& event = world.service.events()[0];
    EXPECT_EQ(event.title, QStringLiteral("Untitled"));
    EXPECT_EQ(event.calendarTitle, QStringLiteral("Work"));
    EXPECT_EQ(event.colorHex, 0xFF0000u);
    EXPECT_EQ(event.location, QStringLiteral("Room 4"));
    // The published id is the store's id, a bar and a further part, so code must not expect it to
    // equal the id in the reading.
    EXPECT_TRUE(event.id.startsWith(QStringLiteral("/c/b/1|")));

    // Same day: a plain refresh keeps the data, a forced one reloads.
    world.service.refresh(false);
    EXPECT_EQ(world.calendars.loads.size(), 1);
    world.service.refresh(true);
    EXPECT_EQ(world.calendars.loads.size(), 2);
    // The older answer arriving late is ignored; the newest wins.
    world.calendars.reading.events.clear();
    // The reading is empty by now, so had the service accepted this superseded ticket, its one
    // event would be gone. That it remains shows the ticket is compared before the data is taken.
    world.calendars.answer(world.calendars.loads[0]);
    EXPECT_EQ(world.service.events().size(), 1);
    world.calendars.answer();
    EXPECT_TRUE(world.service.events().isEmpty());
    // The next day reloads without force.
    world.tick(3 * 3600);
    // Three hours take the clock past midnight, so the loaded day no longer matches and a plain
    // refresh is enough.
    world.service.refresh(false);
    EXPECT_EQ(world.calendars.loads.size(), 3);
}

// The agenda the views share is made again when the events, the hidden calendars or the day
// change, and only then; the texts of a file come cut to what a view can show.
TEST(CalendarService, TheSharedAgendaFollowsEventsHiddenCalendarsAndTheDay)
{
    CalendarWorld world;
    const QTimeZone berlin("Europe/Berlin");
    world.calendars.status = CalendarStore::Access::allowed;
    world.service.setFlyoutOpen(true);
    world.service.refresh(false);
    world.calendars.answer();
    const QDateTime now = world.app().clock()().toQDateTime();
    EXPECT_EQ(world.service.agenda({}, now, berlin).today.size(), 1);
    EXPECT_EQ(world.service.agenda({}, now, berlin).next()->title, QStringLiteral("Untitled"));

    // This second event starts an hour after the fixture's 22:00 one and lies in the other
    // calendar, so hiding a calendar leaves exactly one of the two.
    const QDateTime later(QDate(2026, 1, 10), QTime(23, 0), berlin);
    // About a million characters, far beyond what a view shows, to prove the cut is made before
    // the agenda is handed out.
    const QString longTitle = QString(1 << 20, QLatin1Char('t'));
    world.calendars.reading.events.append({"/c/a/2", longTitle, later, later.addSecs(600), false, "/c/a", {}});
    // Force is needed: the day is already loaded, and a plain refresh would keep the old single
    // event.
    world.service.refresh(true);
    world.calendars.answer();
    const Agenda two = world.service.agenda({}, now, berlin);
    ASSERT_EQ(two.today.size(), 2);
    // Of the two events today, the 22:00 one is next, which leaves the 23:00 one as the single
    // later event.
    EXPECT_EQ(two.laterCount(), 1);
    EXPECT_EQ(two.today[1].title.size(), kCalendarShownCharacters);
    EXPECT_TRUE(longTitle.startsWith(two.today[1].title));

    // Later the same day the same lists, the picks at the new moment.
    const Agenda atTen = world.service.agenda({}, now.addSecs(3600), berlin);
    // This asks for the same list storage, not for equal contents: a list rebuilt with the same
    // events would fail. A changed moment alone must therefore not rebuild the day's lists.
    EXPECT_TRUE(atTen.today.isSharedWith(two.today));
    EXPECT_EQ(atTen.next()->start, QDateTime(QDate(2026, 1, 10), QTime(22, 0), berlin));
    EXPECT_EQ(atTen.laterCount(), 1);
    // The hidden calendars come with the call. Without "/c/b" the 22:00 event drops out and the
    // 23:00 one from "/c/a" becomes next.
    EXPECT_EQ(world.service.agenda({"/c/b"}, now, berlin).today.size(), 1);
    EXPECT_EQ(world.service.agenda({"/c/b"}, now, berlin).next()->calendarID, QStringLiteral("/c/a"));
    // The next day its own lists.
    EXPECT_TRUE(world.service.agenda({}, now.addSecs(3 * 3600), berlin).today.isEmpty());
}

// The service has its store prepare each reading where it is read and takes over what was
// prepared; from a store that prepares nothing it makes the same itself. Either way the events
// come in agenda order.
TEST(CalendarService, TakesOverTheReadingItsStorePreparedAndPublishesEventsInAgendaOrder)
{
    for (const bool prepared : {false, true}) {
        CalendarWorld world;
        // The service hands over its preparation when it is constructed, before any refresh.
        ASSERT_TRUE(world.calendars.preparation) << "the service asks its store to prepare readings";
        world.calendars.status = CalendarStore::Access::allowed;
        world.service.setFlyoutOpen(true);
        world.service.refresh(false);
        const QDateTime nine(QDate(2026, 1, 10), QTime(9, 0), QTimeZone::utc());
        // Given as Late, Day, Early. Their starts are 10:00, 00:00 and 09:00 UTC, so the agenda
        // order Day, Early, Late cannot come from leaving the list as it is.
        world.calendars.reading.events = {
            {"/c/b/late", "Late", nine.addSecs(3600), nine.addSecs(7200), false, "/c/b", {}},
            {"/c/b/day", "Day", nine.addSecs(-9 * 3600), nine.addSecs(15 * 3600), true, "/c/b", {}},
            {"/c/a/early", "Early", nine, nine.addSecs(600), false, "/c/a", {}},
        };
        if (prepared) {
            // This must run before the events are cleared, since it computes the prepared part
            // from them and stores it in the same reading.
            world.calendars.prepare();
            // What arrives is what was prepared, not made again from the events.
            world.calendars.reading.events.clear();
        }
        world.calendars.answer();
        QStringList titles;
        for (const AgendaEvent& event : world.service.events())
            titles.append(event.title);
        // In the prepared round the plain event list arrived empty, so these titles can come only
        // from the prepared part.
        EXPECT_EQ(titles, (QStringList{"Day", "Early", "Late"})) << "prepared " << prepared;
        ASSERT_EQ(world.service.calendars().size(), 2);
        // Early is at index 1 and belongs to "/c/a", so both paths must also have filled in the
        // calendar's title.
        EXPECT_EQ(world.service.events().at(1).calendarTitle, QStringLiteral("Home")) << "prepared " << prepared;
    }
}

// What a view lays out of a calendar's text: its start, a surrogate pair never split, control
// characters visible.
TEST(CalendarText, ShownTextIsTheStartUpToTheBound)
{
    const qsizetype bound = kCalendarShownCharacters;
    // The emoji takes two UTF-16 units. After bound - 1 letters its first half would be the last
    // unit allowed and its second half one too many, so the whole pair is dropped and the result
    // is one unit short of the bound.
    const QString pairAtBound = QString(bound - 1, QLatin1Char('a')) + QStringLiteral("\U0001F600tail");
    // The rows cover empty, short, exactly at the bound, far over it, a pair across it, and
    // control characters. In the last row each control character maps to U+2400 plus its code:
    // 0x1B becomes U+241B and 0x07 becomes U+2407, while the newline stays.
    const struct {
        QString text;
        QString shown;
    } rows[] = {
        {QString(), QString()},
        {QStringLiteral("Standup"), QStringLiteral("Standup")},
        {QString(bound, QLatin1Char('a')), QString(bound, QLatin1Char('a'))},
        {QString(4 * bound, QLatin1Char('a')), QString(bound, QLatin1Char('a'))},
        {pairAtBound, QString(bound - 1, QLatin1Char('a'))},
        // Control characters show as placeholders; lines stay.
        {QStringLiteral("\x1b[1mStandup\x07\nRoom"), QStringLiteral("\u241B[1mStandup\u2407\nRoom")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(calendarShownText(row.text), row.shown) << row.text.size();
}

// Either a shown card or an open flyout makes the data wanted. With neither, even a forced refresh
// with access granted starts no load.
TEST(CalendarService, ReadsNothingUnlessWanted)
{
    CalendarWorld world;
    world.calendars.status = CalendarStore::Access::allowed;
    world.setCardShown(false);
    world.service.refresh(true);
    EXPECT_TRUE(world.calendars.loads.isEmpty());
    world.service.setFlyoutOpen(true);
    EXPECT_TRUE(world.service.isWanted());
    world.service.refresh(false);
    EXPECT_EQ(world.calendars.loads.size(), 1);
}

// A force that cannot be served is remembered. Dropping it would leave stale events on view,
// because the later plain refresh falls on the same day and would see nothing to do.
TEST(CalendarService, AForcedRefreshWhileUnwantedMakesTheNextWantedRefreshReload)
{
    CalendarWorld world;
    world.calendars.status = CalendarStore::Access::allowed;
    world.service.setFlyoutOpen(true);
    world.service.refresh(false);
    world.calendars.answer();
    world.service.setFlyoutOpen(false);
    world.setCardShown(false);
    world.service.refresh(true); // a file changed while nobody looked
    EXPECT_EQ(world.calendars.loads.size(), 1);
    EXPECT_TRUE(world.service.hasLoaded()); // the last data stays meanwhile
    world.service.setFlyoutOpen(true);
    world.service.refresh(false);
    EXPECT_EQ(world.calendars.loads.size(), 2);
}

TEST(CalendarService, AccessAskedThenLost)
{
    CalendarWorld world;
    world.setCardShown(true);
    EXPECT_EQ(world.service.access(), CalendarAccess::notAsked);
    // A refresh does not ask for access on its own: the request count below is 1 after the
    // explicit request.
    world.service.refresh(false);
    EXPECT_TRUE(world.calendars.loads.isEmpty());

    // The fake grants access and signals the end of the request within this call, and the service
    // then loads without another refresh.
    world.service.requestAccess();
    EXPECT_EQ(world.calendars.requests, 1);
    EXPECT_EQ(world.service.access(), CalendarAccess::allowed);
    ASSERT_EQ(world.calendars.loads.size(), 1);
    world.calendars.answer();
    EXPECT_TRUE(world.service.hasLoaded());

    // The status changes without a signal, so the service can learn of the loss only by reading
    // the access again in refresh. It then drops its data along with the loaded day.
    world.calendars.status = CalendarStore::Access::refused;
    world.service.refresh(false);
    EXPECT_EQ(world.service.access(), CalendarAccess::refused);
    EXPECT_TRUE(world.service.events().isEmpty());
    EXPECT_TRUE(world.service.calendars().isEmpty());
    EXPECT_FALSE(world.service.hasLoaded());
    EXPECT_FALSE(world.service.loadedDay());
}

TEST(CalendarService, StartFollowsTheDockAndTheStoreOnce)
{
    CalendarWorld world;
    world.calendars.status = CalendarStore::Access::allowed;
    world.setCardShown(false);
    world.service.start();
    world.service.start();
    // Lets queued work run first, so the check that nothing was loaded is not merely too early.
    QCoreApplication::processEvents();
    EXPECT_TRUE(world.calendars.loads.isEmpty());
    world.setCardShown(true); // the card put on the dock
    // The wait runs the event loop until the service has reacted to the changed state; no refresh
    // is called here.
    QTRY_COMPARE(world.calendars.loads.size(), 1);
    world.calendars.answer();
    world.calendars.touch(); // files changed: forced
    // The day is unchanged, so a plain refresh would have added no load. A second registration
    // from the repeated start() would have added two.
    EXPECT_EQ(world.calendars.loads.size(), 2);
    world.calendars.answer();
    world.calendars.touch();
    EXPECT_EQ(world.calendars.loads.size(), 3); // registered once
}

TEST(CalendarService, MidnightAndZoneChangesForceAReloadWhileWakeDoesNot)
{
    ClockWorld clockWorld;
    FakeCalendarStore calendars;
    calendars.status = CalendarStore::Access::allowed;
    SystemEvents events(SystemEvents::Sources{std::nullopt, {}, QString()});
    // The events object is declared before the service, so it outlives it.
    CalendarService service(clockWorld.app(), calendars, &events);
    service.setFlyoutOpen(true);
    service.start();
    service.refresh(false);
    calendars.answer();
    ASSERT_EQ(calendars.loads.size(), 1);
    emit events.wokeFromSleep(); // the same day: the data stays
    EXPECT_EQ(calendars.loads.size(), 1);
    // The fixture's clock has not moved, so the reload comes from the signal's force and not from
    // a new day.
    emit events.midnightPassed();
    EXPECT_EQ(calendars.loads.size(), 2);
    calendars.answer();
    emit events.timeZoneChanged();
    EXPECT_EQ(calendars.loads.size(), 3);
}
