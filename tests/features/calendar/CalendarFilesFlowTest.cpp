// The calendar feature over real iCalendar files: access asked in the flyout, an event found
// in a vdir folder, a second file written by a synchroniser, a calendar hidden and saved.

#include "features/calendar/CalendarFlyout.h"
#include "features/calendar/CalendarRows.h"
#include "features/calendar/CalendarService.h"
#include "features/calendar/CalendarWidget.h"
#include "features/clock/ClockFixtures.h"
#include "flyout/FlyoutButtons.h"
#include "platform/FileCalendarStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// Writes a single half-hour event, with times in UTC so that the file needs no zone definition:
// 21:25:07 in Berlin in January becomes 20260110T202507Z. A failed assertion leaves only this
// helper, not the calling test. Each call needs a new path, because QFile::rename doesn't replace
// an existing file.
void writeFlowEvent(const QString& path, const QByteArray& uid, const QByteArray& title, const QDateTime& start)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path + ".tmp");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray stamp = start.toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1();
    const QByteArray end = start.addSecs(1800).toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1();
    file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
               "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + stamp + "\r\nDTEND:" + end + "\r\nSUMMARY:" + title +
               "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // Closing flushes the buffered bytes, so the renamed file is complete from the moment it
    // appears.
    file.close();
    // Written as synchronisers do: whole, then renamed into place.
    ASSERT_TRUE(QFile::rename(path + ".tmp", path));
}

} // namespace

TEST(CalendarFilesFlow, AllowReadsTheFilesAndFollowsThemAsTheyChange)
{
    ClockWorld world;
    QTemporaryDir home;
    const QString calendars = home.path() + "/calendars";
    const QString settingsFile = home.path() + "/Pellorin.conf";
    {
        // The inner block ends the QSettings object and so writes the file before the store is
        // given its path.
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue("calendar/sources", QStringList{calendars});
    }
    // Event times are relative to the world's clock, which the card reads too, not to the
    // machine's.
    const QDateTime now = world.app().clock()().toQDateTime();
    writeFlowEvent(calendars + "/me/work/one.ics", "one", "Planning", now.addSecs(20 * 60));
    QFile displayName(calendars + "/me/work/displayname");
    ASSERT_TRUE(displayName.open(QIODevice::WriteOnly));
    displayName.write("Work\n");
    displayName.close();

    FileCalendarStore files(settingsFile);
    CalendarService service(world.app(), files, nullptr);
    CalendarWidget card(world.app(), &service, [] {}, &world.window);
    CalendarFlyout flyout(world.app(), service, &world.window);
    world.window.show();
    EXPECT_EQ(card.currentReading().title, QStringLiteral("Allow calendar access"));

    auto* allow = flyout.findChild<FlyoutButton*>("calendarAccessButton");
    ASSERT_TRUE(allow);
    QTest::mouseClick(allow, Qt::LeftButton);
    // Files are read after the click returns, so the result is awaited rather than checked at
    // once.
    QTRY_COMPARE(card.currentReading().leadIn, QStringLiteral("In 20 min"));
    ASSERT_TRUE(flyout.todayRows());
    EXPECT_EQ(flyout.todayRows()->events().value(0).title, QStringLiteral("Planning"));

    writeFlowEvent(calendars + "/me/work/two.ics", "two", "Review", now.addSecs(40 * 60));
    // Nothing tells the service about the second file; it has to notice the change in the folder
    // by itself.
    QTRY_VERIFY(flyout.todayRows() && flyout.todayRows()->events().size() == 2);

    ASSERT_EQ(flyout.calendarRows().size(), 1);
    const QString workID = flyout.calendarRows()[0]->calendar().id;
    QTest::mouseClick(flyout.calendarRows()[0], Qt::LeftButton);
    // Both events belong to this one calendar, so hiding it removes the whole list for today.
    QTRY_VERIFY(!flyout.todayRows());
    EXPECT_EQ(card.currentReading().title, QStringLiteral("Nothing on today"));
    EXPECT_TRUE(world.state().calendar.hiddenCalendarIDs.contains(workID));
    // The hidden calendar is part of the saved state, so the toggle must also leave a save
    // waiting.
    EXPECT_TRUE(world.app().hasPendingSave());
}
