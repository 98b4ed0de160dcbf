/*
 * Opens the calendar flyout over a fake store and checks what it builds and when it builds anew.
 * Answering a load, toggling a calendar or ticking the clock changes the agenda, and the flyout
 * either replaces its pieces or updates those it has. The layout signature is checked directly as
 * the text that tells one arrangement from another. The remaining tests cover the counts and
 * captions where that text stays the same, and what assistive technologies are told. Loads stay
 * open until the test answers them.
 */
#include "features/calendar/CalendarFlyout.h"

#include "FakeCalendarStore.h"
#include "features/calendar/CalendarRows.h"
#include "features/calendar/CalendarService.h"
#include "features/clock/ClockFixtures.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/MinutesStepper.h"

#include <QAccessible>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// Used to build the event times; the expected countdowns assume that the world's clock stands in
// the same zone.
const QTimeZone kFlyoutZone("Europe/Berlin");

// 10 January 2026, 21:05:07 in Berlin.
struct FlyoutWorld : ClockWorld {
    FakeCalendarStore calendars;
    // Takes the store by reference, so it must stay declared after it.
    CalendarService service{app(), calendars, nullptr};

    QDateTime wall(int day, int hour, int minute = 0)
    {
        return QDateTime(QDate(2026, 1, day), QTime(hour, minute), kFlyoutZone);
    }
    // The uid doubles as the title, and together with the calendar's path it forms the first
    // field, so it must be unique within a calendar.
    CalendarFileEvent fileEvent(const QString& uid, QDateTime start, QDateTime end, const QString& calendar = "/c/w")
    {
        return {calendar + "/" + uid, uid, std::move(start), std::move(end), false, calendar, {}};
    }
};

AgendaEvent signatureEvent(const QString& id, QDateTime start, bool located = false)
{
    AgendaEvent e;
    e.id = id;
    e.title = id;
    e.start = start;
    e.end = start.addSecs(1800);
    if (located)
        e.location = QStringLiteral("Room");
    return e;
}

} // namespace

TEST(CalendarFlyout, AccessRowThenWaitThenAgenda)
{
    FlyoutWorld world;
    // Work comes first here, but its row is the second in the flyout: the rows have their own
    // order, with Home before Work.
    world.calendars.reading.calendars = {{"/c/w", "Work", "acme", 0x00AA00}, {"/c/h", "Home", "", std::nullopt}};
    world.calendars.reading.events = {world.fileEvent("Standup", world.wall(10, 21, 30), world.wall(10, 22)),
                                      world.fileEvent("Lunch", world.wall(11, 12), world.wall(11, 13))};
    CalendarFlyout flyout(world.app(), world.service, &world.window);
    QSignalSpy relayout(&flyout, &CalendarFlyout::needsRelayout);
    world.window.show();
    flyout.show();
    EXPECT_TRUE(world.service.flyoutOpen());
    auto* button = flyout.findChild<FlyoutButton*>("calendarAccessButton");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->title(), QStringLiteral("Allow"));
    // Building the flyout and showing it for the first time must not ask for a new layout; only
    // later changes do.
    EXPECT_EQ(relayout.size(), 0);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(world.calendars.requests, 1);
    // Access is granted but the events aren't there yet, so the access row is gone and no agenda
    // has replaced it. That is one change of layout, and the answer brings the second.
    EXPECT_FALSE(flyout.hero()); // reading
    EXPECT_EQ(relayout.size(), 1);
    world.calendars.answer();
    ASSERT_TRUE(flyout.hero());
    EXPECT_EQ(relayout.size(), 2);
    // 21:30 is 24 min 53 s away, rounded up to 25.
    EXPECT_EQ(flyout.hero()->lines().value(0), QStringLiteral("In 25 min"));
    EXPECT_EQ(flyout.todayRows()->events().size(), 1);
    EXPECT_EQ(flyout.tomorrowRows()->events().size(), 1);
    ASSERT_EQ(flyout.calendarRows().size(), 2);

    // Hiding the calendar takes its events out of the agenda; the row stays, dimmed.
    CalendarToggleRow* work = flyout.calendarRows()[1];
    EXPECT_EQ(work->calendar().title, QStringLiteral("Work"));
    flyout.resize(flyout.sizeHint()); // as the panel does
    QTRY_VERIFY(work->height() > 0 && work->isVisible());
    QTest::mouseClick(work, Qt::LeftButton);
    EXPECT_TRUE(world.state().calendar.hiddenCalendarIDs.contains("/c/w"));
    // Standup was today's only event, so the whole list goes, not just a row.
    EXPECT_FALSE(flyout.todayRows());
    EXPECT_EQ(flyout.hero()->lines().value(0), QStringLiteral("Nothing on today"));
    ASSERT_EQ(flyout.calendarRows().size(), 2);
    EXPECT_FALSE(flyout.calendarRows()[1]->isShown());
    flyout.hide();
    // The service follows the flyout's visibility in both directions; showing it set this to true.
    EXPECT_FALSE(world.service.flyoutOpen());
}

TEST(CalendarFlyout, CountdownFollowsTheTickWithoutRebuilding)
{
    FlyoutWorld world;
    world.calendars.status = CalendarStore::Access::allowed;
    world.calendars.reading.calendars = {{"/c/w", "Work", "", std::nullopt}};
    world.calendars.reading.events = {world.fileEvent("Standup", world.wall(10, 21, 30), world.wall(10, 22))};
    CalendarFlyout flyout(world.app(), world.service, &world.window);
    world.window.show();
    flyout.show();
    world.calendars.answer();
    // The addresses are kept to compare after the tick: a rebuilt flyout would have new pieces,
    // even if they showed the same text.
    CalendarHero* hero = flyout.hero();
    CalendarAgendaRows* rows = flyout.todayRows();
    world.tick(600);
    EXPECT_EQ(flyout.hero(), hero);
    EXPECT_EQ(flyout.todayRows(), rows);
    // 600 seconds on it is 21:15:07, with 14 min 53 s to go.
    EXPECT_EQ(hero->lines().value(0), QStringLiteral("In 15 min"));
}

TEST(CalendarFlyout, LayoutSignature)
{
    // The signature takes no zone, so the days here are built in the system's own. Midday keeps
    // the event ten minutes later on the same date at whatever hour the test runs.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime now = QDateTime::currentDateTime().toTimeZone(zone);
    const QDateTime midday(now.date(), QTime(12, 0), zone);
    // The moment is passed as whole minutes since the start of 2001 UTC.
    const qint64 minute = QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).secsTo(midday) / 60;
    const QList<AgendaCalendar> calendars{{"a", "A", "", 0}};
    // Without access, nothing but the access state counts; with access but nothing loaded yet,
    // only "loading" does.
    EXPECT_EQ(CalendarFlyout::layoutSignature(CalendarAccess::notAsked, false, {}, {}, {}, minute),
              QStringLiteral("access:notAsked"));
    EXPECT_EQ(CalendarFlyout::layoutSignature(CalendarAccess::allowed, false, {}, {}, {}, minute),
              QStringLiteral("loading"));
    QList<AgendaEvent> events{signatureEvent("next", midday.addSecs(600))};
    // Five events from 12:00 to 16:00 tomorrow.
    for (int i = 0; i < 5; ++i)
        events.append(signatureEvent(QString("t%1").arg(i), midday.addDays(1).addSecs(i * 3600)));
    const QString base = CalendarFlyout::layoutSignature(CalendarAccess::allowed, true, events, calendars, {}, minute);
    // Begins with the next event's id and whether it has a location. Tomorrow's five events appear
    // as 4, the cap, so a sixth leaves the text unchanged.
    EXPECT_EQ(base, QStringLiteral("next|false/1/4/1"));
    events.append(signatureEvent("t9", midday.addDays(1).addSecs(9 * 3600)));
    EXPECT_EQ(CalendarFlyout::layoutSignature(CalendarAccess::allowed, true, events, calendars, {}, minute), base);
    // A location changes the arrangement, so it must change the signature even though the event
    // and the counts stay the same.
    events[0].location = QStringLiteral("Room");
    EXPECT_EQ(CalendarFlyout::layoutSignature(CalendarAccess::allowed, true, events, calendars, {}, minute),
              QStringLiteral("next|true/1/4/1"));
}

// The day counts and the caption under tomorrow follow every change of the agenda while the
// flyout stays open, also where the layout signature caps the counts and the pieces stay.
TEST(CalendarFlyout, CountsAndCaptionFollowTheAgendaWhileOpen)
{
    enum class Change { addToday, addTomorrow, toggleHome };
    // First the events per day and calendar before the change, then what is expected after it. No
    // value for a day means that its title must be absent, and an empty text means no caption.
    struct Case {
        const char* name;
        int todayWork, todayHome, tomorrowWork, tomorrowHome;
        bool homeHidden;
        Change change;
        std::optional<int> today, tomorrow;
        QString more;
    };
    // Today's cases step across the cap, from 6 to 7, 7 to 8 and 8 to 9. The caption counts what
    // is left after three rows: 5 tomorrow give "and 2 more", 6 give "and 3 more".
    const Case cases[] = {
        {"today below the cap", 6, 0, 0, 0, false, Change::addToday, 7, std::nullopt, {}},
        {"today reaches the cap", 7, 0, 0, 0, false, Change::addToday, 8, std::nullopt, {}},
        {"today above the cap", 8, 0, 0, 0, false, Change::addToday, 9, std::nullopt, {}},
        {"tomorrow gains the caption", 0, 0, 3, 0, false, Change::addTomorrow, std::nullopt, 4, "and 1 more"},
        {"tomorrow above the caption", 0, 0, 5, 0, false, Change::addTomorrow, std::nullopt, 6, "and 3 more"},
        {"hiding a calendar above the caps", 9, 1, 5, 1, false, Change::toggleHome, 9, 5, "and 2 more"},
        {"showing it again", 9, 1, 5, 1, true, Change::toggleHome, 10, 6, "and 3 more"},
        {"hiding leaves tomorrow empty", 8, 0, 0, 2, false, Change::toggleHome, 8, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlyoutWorld world;
        world.calendars.status = CalendarStore::Access::allowed;
        world.calendars.reading.calendars = {{"/c/w", "Work", "", std::nullopt}, {"/c/h", "Home", "", std::nullopt}};
        int serial = 0;
        // The serial number runs on across days and calendars, so each event has its own uid and
        // starts a minute after the one before. Today's begin shortly after 8:00 and are long over
        // at 21:05, yet they still count.
        const auto add = [&](int day, const QString& calendar) {
            const QDateTime start = world.wall(day, 8, 0).addSecs(60 * serial);
            world.calendars.reading.events.append(
                world.fileEvent(QString("e%1").arg(serial++), start, start.addSecs(600), calendar));
        };
        const auto addMany = [&](int count, int day, const QString& calendar) {
            for (int i = 0; i < count; ++i)
                add(day, calendar);
        };
        addMany(c.todayWork, 10, "/c/w");
        addMany(c.todayHome, 10, "/c/h");
        addMany(c.tomorrowWork, 11, "/c/w");
        addMany(c.tomorrowHome, 11, "/c/h");
        // Done before the flyout exists, so that it opens with the calendar already hidden and the
        // change under test is showing it.
        if (c.homeHidden)
            world.app().toggleHiddenCalendar("/c/h");
        CalendarFlyout flyout(world.app(), world.service, &world.window);
        world.window.show();
        flyout.show();
        world.calendars.answer();
        ASSERT_TRUE(flyout.hero());

        switch (c.change) {
        case Change::addToday:
        case Change::addTomorrow:
            add(c.change == Change::addToday ? 10 : 11, "/c/w");
            // touch() reports that the store has changed, and the load that follows is what
            // answer() delivers. Without the first, the added event wouldn't reach the flyout.
            world.calendars.touch();
            world.calendars.answer();
            break;
        case Change::toggleHome:
            // Needs no answer from the store: the events are already loaded and only the selection
            // changes.
            world.app().toggleHiddenCalendar("/c/h");
            break;
        }

        // Asserted rather than expected, because the title and rows are used through their
        // pointers just below.
        ASSERT_EQ(bool(flyout.todayTitle()), bool(c.today));
        if (c.today) {
            EXPECT_EQ(flyout.todayTitle()->count(), c.today);
            // Today lists all its events however many there are, while tomorrow stops at three
            // rows and leaves the rest to the caption.
            EXPECT_EQ(flyout.todayRows()->events().size(), *c.today);
        }
        ASSERT_EQ(bool(flyout.tomorrowTitle()), bool(c.tomorrow));
        if (c.tomorrow) {
            EXPECT_EQ(flyout.tomorrowTitle()->count(), c.tomorrow);
            EXPECT_EQ(flyout.tomorrowRows()->events().size(), std::min(*c.tomorrow, 3));
        }
        EXPECT_EQ(flyout.tomorrowMore() ? flyout.tomorrowMore()->text() : QString(), c.more);
    }
}

// Assistive technologies go row by row: one element per agenda row, labelled with its title
// and range; titles and captions read as shown, counts included.
TEST(CalendarFlyout, AccessibleTreeHasOneElementPerRowAndReadsCaptionsWithCounts)
{
    FlyoutWorld world;
    world.calendars.status = CalendarStore::Access::allowed;
    world.calendars.reading.calendars = {{"/c/w", "Work", "", std::nullopt}};
    world.calendars.reading.events = {world.fileEvent("Standup", world.wall(10, 21, 30), world.wall(10, 22)),
                                      world.fileEvent("Retro", world.wall(10, 22, 30), world.wall(10, 23))};
    // Six events tomorrow, more than the three rows shown, so that the caption appears.
    for (int hour = 8; hour < 14; ++hour)
        world.calendars.reading.events.append(
            world.fileEvent(QStringLiteral("Slot %1").arg(hour), world.wall(11, hour), world.wall(11, hour, 30)));
    CalendarFlyout flyout(world.app(), world.service, &world.window);
    world.window.show();
    flyout.show();
    world.calendars.answer();
    // Gives the rows their real size, which the rectangles compared below depend on.
    flyout.resize(flyout.sizeHint());

    CalendarAgendaRows* today = flyout.todayRows();
    ASSERT_TRUE(today);
    QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(today);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->childCount(), 2);
    for (int i = 0; i < rows->childCount(); ++i) {
        QAccessibleInterface* row = rows->child(i);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->role(), QAccessible::ListItem);
        // Parent, child and index must agree, since assistive technologies move through the tree
        // in both directions.
        EXPECT_EQ(row->parent(), rows);
        EXPECT_EQ(rows->indexOfChild(row), i);
        EXPECT_EQ(row->text(QAccessible::Name),
                  CalendarAgendaRows::spokenText(today->events()[i], world.wall(10, 21, 5), ClockSettings::HourStyle::system));
        EXPECT_TRUE(row->text(QAccessible::Name).startsWith(today->events()[i].title + QStringLiteral(", ")));
    }
    // The rows follow one another without a gap: the first is as tall as the distance between the
    // two tops.
    EXPECT_EQ(rows->child(0)->rect().height(), rows->child(1)->rect().top() - rows->child(0)->rect().top());

    QStringList titles;
    for (const CalendarSectionTitle* title : flyout.findChildren<CalendarSectionTitle*>())
        titles.append(title->accessibleName());
    EXPECT_TRUE(titles.contains(QStringLiteral("Today 2"))) << titles.join(" | ").toStdString();
    // The spoken count is the full six, not the three rows that are visible.
    EXPECT_TRUE(titles.contains(QStringLiteral("Tomorrow 6"))) << titles.join(" | ").toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Calendars"))) << titles.join(" | ").toStdString();

    QStringList captions;
    for (const FlyoutCaption* caption : flyout.findChildren<FlyoutCaption*>()) {
        EXPECT_EQ(caption->accessibleName(), caption->text());
        captions.append(caption->accessibleName());
    }
    EXPECT_TRUE(captions.contains(QStringLiteral("Read on this computer. Nothing leaves it.")))
        << captions.join(" | ").toStdString();
    // Exactly one such caption: tomorrow has events left over, while today's two both have a row.
    EXPECT_TRUE(captions.filter(QRegularExpression(QStringLiteral("^and \\d+ more$"))).size() == 1)
        << captions.join(" | ").toStdString();
}
