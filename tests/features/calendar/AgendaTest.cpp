/*
 * Turns lists of events into agendas for a fixed moment and zone and checks what comes out: the
 * split into today and tomorrow, the event picked as next, the count of those after it, and the
 * texts and ids made from events. Small helpers build the events from days and hours in March
 * 2026, so the expected results can be worked out by hand. The moment is passed in each time, so
 * nothing depends on the machine's clock.
 */
#include "features/calendar/Agenda.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

// Handed to each agenda and text, so the machine's own zone doesn't matter. Berlin is one hour
// ahead of UTC at the start of March 2026 and two hours from the 29th.
const QTimeZone kAgendaZone("Europe/Berlin");

QDateTime at(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second), kAgendaZone);
}

// The id comes from title and start alone, so two events alike in both would share one.
AgendaEvent agendaEvent(const QString& title, QDateTime start, QDateTime end, bool allDay = false,
                        const QString& calendar = QStringLiteral("work"))
{
    AgendaEvent e;
    e.id = agendaEventID(title, start);
    e.title = title;
    e.start = start;
    e.end = end;
    e.isAllDay = allDay;
    e.calendarID = calendar;
    return e;
}

// Keeps the order of the list, so comparing titles checks the sorting as well as the selection.
QStringList titles(const QList<AgendaEvent>& events)
{
    QStringList result;
    for (const AgendaEvent& e : events)
        result.append(e.title);
    return result;
}

} // namespace

TEST(Agenda, SplitsTodayAndTomorrowAndLeavesHiddenCalendarsOut)
{
    // Deliberately out of order. Late runs past midnight, Trip covers two whole days, and Holiday
    // ends exactly where tomorrow begins.
    const QList<AgendaEvent> events{
        agendaEvent("Late", at(10, 23), at(11, 1)),
        agendaEvent("Trip", at(10, 0), at(12, 0), true),
        agendaEvent("Hidden", at(10, 12), at(10, 13), false, "private"),
        agendaEvent("Standup", at(11, 9), at(11, 9, 15)),
        agendaEvent("Item 10", at(10, 8), at(10, 9)),
        agendaEvent("item 2", at(10, 8), at(10, 9)),
        agendaEvent("Holiday", at(10, 0), at(11, 0), true),
    };
    const Agenda agenda(events, {QStringLiteral("private")}, at(10, 7), kAgendaZone);
    // All-day events lead, then timed ones by start. "item 2" and "Item 10" share start and end,
    // so the title decides, with case ignored and numbers compared by value; a plain character
    // comparison would put "Item 10" first.
    EXPECT_EQ(titles(agenda.today), (QStringList{"Holiday", "Trip", "item 2", "Item 10", "Late"}));
    // An end is exclusive: Holiday ends at 00:00 on the 11th and stays out, while Trip lasts until
    // the 12th and appears on both days. Late reaches 01:00 on the 11th but is listed only on the
    // day it starts.
    EXPECT_EQ(titles(agenda.tomorrow), (QStringList{"Trip", "Standup"}));
    // A timed event is preferred here even though the all-day Trip heads the list.
    EXPECT_EQ(agenda.tomorrowFirst()->title, QStringLiteral("Standup"));
    EXPECT_EQ(agenda.next()->title, QStringLiteral("item 2"));
    // Item 10 and Late; all-day events aren't counted.
    EXPECT_EQ(agenda.laterCount(), 2);
}

TEST(Agenda, PicksTheOngoingEventThatStartedLast)
{
    const QList<AgendaEvent> events{
        agendaEvent("Long", at(10, 9), at(10, 12)),
        agendaEvent("Short", at(10, 10), at(10, 10, 30)),
        agendaEvent("Shorter", at(10, 10), at(10, 10, 20)),
    };
    const Agenda agenda(events, {}, at(10, 10, 15), kAgendaZone);
    // All three are running at 10:15. Short and Shorter both started at 10:00, after Long, and the
    // earlier end at 10:20 settles the tie.
    EXPECT_EQ(agenda.next()->title, QStringLiteral("Shorter"));
    // Long and Short are still running, so they count although they have already begun.
    EXPECT_EQ(agenda.laterCount(), 2);
}

TEST(Agenda, NothingNextOnceTimedEventsAreOver)
{
    const QList<AgendaEvent> events{
        agendaEvent("Done", at(10, 8), at(10, 9)),
        agendaEvent("Holiday", at(10, 0), at(11, 0), true),
        agendaEvent("Tomorrow all day", at(11, 0), at(12, 0), true),
    };
    // Exactly the end of Done, which no longer counts as ongoing at that moment.
    const Agenda agenda(events, {}, at(10, 9), kAgendaZone);
    EXPECT_FALSE(agenda.next());
    EXPECT_EQ(agenda.laterCount(), 0);
    // With nothing timed tomorrow, the all-day event is used after all.
    EXPECT_EQ(agenda.tomorrowFirst()->title, QStringLiteral("Tomorrow all day"));
    EXPECT_FALSE(Agenda({}, {}, at(10, 9), kAgendaZone).tomorrowFirst());
}

// An agenda moved to another moment of its day picks as one made at that moment.
TEST(Agenda, MovedToAnotherMomentPicksAsOneMadeThen)
{
    const QList<AgendaEvent> events{
        agendaEvent("Long", at(10, 9), at(10, 12)),
        agendaEvent("Short", at(10, 10), at(10, 10, 30)),
        agendaEvent("Lunch", at(10, 12), at(10, 13)),
        agendaEvent("Holiday", at(10, 0), at(11, 0), true),
        agendaEvent("Late", at(10, 23), at(11, 1)),
    };
    const Agenda morning(events, {}, at(10, 6), kAgendaZone);
    // Includes the edges: 12:00, where Long ends as Lunch starts, and 13:00, where Lunch ends with
    // only Late to come.
    for (const QDateTime& moment : {at(10, 6), at(10, 9), at(10, 10, 15), at(10, 12), at(10, 13), at(10, 23, 59)}) {
        const Agenda made(events, {}, moment, kAgendaZone);
        const Agenda moved = morning.at(moment);
        EXPECT_EQ(moved.now, moment);
        EXPECT_EQ(titles(moved.today), titles(made.today));
        EXPECT_EQ(moved.next(), made.next()) << moment.toString().toStdString();
        EXPECT_EQ(moved.laterCount(), made.laterCount()) << moment.toString().toStdString();
    }
    EXPECT_EQ(morning.at(at(10, 10, 15)).next()->title, QStringLiteral("Short"));
    // Long, Lunch and Late remain beside Short.
    EXPECT_EQ(morning.at(at(10, 10, 15)).laterCount(), 3);
    EXPECT_EQ(morning.at(at(10, 12)).next()->title, QStringLiteral("Lunch"));
    // Late ends at 01:00 on the 11th, so at that moment nothing is left to pick.
    EXPECT_FALSE(morning.at(at(11, 1)).next());
}

TEST(Agenda, DaysFollowTheZoneOnShortDays)
{
    // 29 March 2026 has 23 hours in Berlin: tomorrow starts at 22:00 UTC, not 23:00.
    const QDateTime eleven(QDate(2026, 3, 29), QTime(22, 30), QTimeZone::utc());
    // 22:30 UTC is 00:30 on the 30th in Berlin. Adding 24 hours to the midnight before would end
    // the day at 23:00 UTC and list Early under today.
    const Agenda agenda({agendaEvent("Early", eleven, eleven.addSecs(600))}, {}, at(29, 12), kAgendaZone);
    EXPECT_TRUE(agenda.today.isEmpty());
    EXPECT_EQ(titles(agenda.tomorrow), QStringList{"Early"});
}

TEST(Agenda, Texts)
{
    const QString us = QStringLiteral("en_US");
    const AgendaEvent morning = agendaEvent("A", at(10, 9, 30), at(10, 10, 15));
    const AgendaEvent noon = agendaEvent("B", at(10, 11, 30), at(10, 12, 15));
    const AgendaEvent allDay = agendaEvent("C", at(10, 0), at(11, 0), true);
    EXPECT_EQ(agendaRangeString(allDay, HourStyle::twelve, true, us, kAgendaZone), QStringLiteral("All day"));
    // The flag puts spaces around the dash. AM or PM is written once when both ends share it, and
    // twice when the range crosses noon, as in the next check.
    EXPECT_EQ(agendaRangeString(morning, HourStyle::twelve, true, us, kAgendaZone),
              QStringLiteral("9:30 \u2013 10:15 AM"));
    EXPECT_EQ(agendaRangeString(noon, HourStyle::twelve, false, us, kAgendaZone),
              QStringLiteral("11:30 AM\u201312:15 PM"));
    EXPECT_EQ(agendaRangeString(morning, HourStyle::twentyFour, false, us, kAgendaZone),
              QStringLiteral("09:30\u201310:15"));

    // Counted against 9:30 to 10:15. Part minutes round up, so 30 seconds left reads as 1 min both
    // before the start and before the end, and whole hours drop the minutes.
    const struct {
        QDateTime now;
        const char* text;
    } cases[] = {
        {at(10, 9, 29, 30), "In 1 min"},
        {at(10, 8, 0), "In 1 h 30 min"},
        {at(10, 7, 30), "In 2 h"},
        {at(10, 10, 5), "Now \u00B7 ends in 10 min"},
        {at(10, 10, 14, 30), "Now \u00B7 ends in 1 min"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(agendaCountdownString(morning, c.now, HourStyle::twelve, us, kAgendaZone), QString::fromUtf8(c.text))
            << c.text;
    // With two hours left, the text names the end time instead of counting down.
    const AgendaEvent meeting = agendaEvent("D", at(10, 9), at(10, 13));
    EXPECT_EQ(agendaCountdownString(meeting, at(10, 11), HourStyle::twelve, us, kAgendaZone),
              QStringLiteral("Now \u00B7 until 1:00 PM"));
    EXPECT_EQ(agendaCountdownString(meeting, at(10, 11), HourStyle::twentyFour, us, kAgendaZone),
              QStringLiteral("Now \u00B7 until 13:00"));
}

TEST(AgendaEvent, IdsUseFixedNotation)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_EQ(agendaEventID("x", reference), QStringLiteral("x|0.0"));
    // General number formatting would turn a value this large into exponent form, so the seconds
    // since the start of 2001 UTC are written out with at least one decimal.
    EXPECT_EQ(agendaEventID("x", reference.addSecs(798000000)), QStringLiteral("x|798000000.0"));
    EXPECT_EQ(agendaEventID("x", reference.addMSecs(1500)), QStringLiteral("x|1.5"));
    EXPECT_EQ(agendaEventID("x", reference.addSecs(-60)), QStringLiteral("x|-60.0"));
}
