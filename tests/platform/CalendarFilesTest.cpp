#include "platform/CalendarFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace pellorin;

namespace {

void writeCalendarFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(text).replace("\n", "\r\n"));
}

QByteArray vcalendar(const QByteArray& body)
{
    return "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//test//EN\n" + body + "END:VCALENDAR\n";
}

QByteArray vevent(const QByteArray& uid, const QByteArray& lines)
{
    return "BEGIN:VEVENT\nUID:" + uid + "\nDTSTAMP:20260101T000000Z\n" + lines + "END:VEVENT\n";
}

QDateTime utcAt(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), QTimeZone::utc());
}

QDateTime localAt(int month, int day, int hour = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0));
}

const QByteArray kCustomZone = "BEGIN:VTIMEZONE\nTZID:Custom/Kolkata\nBEGIN:STANDARD\nDTSTART:19700101T000000\n"
                               "TZOFFSETFROM:+0530\nTZOFFSETTO:+0530\nTZNAME:IST\nEND:STANDARD\nEND:VTIMEZONE\n";

struct Found {
    QDateTime start;
    QDateTime end;
    QString title;
};

QList<Found> eventsTitled(const CalendarFilesReading& reading, const QString& uidSuffix)
{
    QList<Found> found;
    for (const CalendarFileEvent& e : reading.events)
        if (e.itemIdentifier.endsWith(QLatin1Char('/') + uidSuffix))
            found.append({e.start, e.end, e.title});
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.start < b.start; });
    return found;
}

} // namespace

class CalendarFilesTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    QString root() const { return home.path() + QStringLiteral("/calendars"); }
    CalendarFilesReading readMarch(CalendarFiles& files)
    {
        return files.read(utcAt(3, 1, 0), utcAt(4, 1, 0));
    }
};

TEST_F(CalendarFilesTest, FindsVdirCalendarsWithTheirNamesColoursAndAccounts)
{
    writeCalendarFile(root() + "/acme/work/displayname", "Work\n");
    writeCalendarFile(root() + "/acme/work/color", "#FF000080\n");
    writeCalendarFile(root() + "/acme/work/a.ics", vcalendar(vevent("a", "DTSTART:20260310T100000Z\n")));
    writeCalendarFile(root() + "/home/b.ics",
                      vcalendar("X-WR-CALNAME:Family\nX-APPLE-CALENDAR-COLOR:#00FF00\n" +
                                vevent("b", "DTSTART:20260310T100000Z\n")));
    writeCalendarFile(home.path() + "/single.ics", vcalendar("COLOR:turquoise\n"));
    writeCalendarFile(home.path() + "/plain/c.ics", vcalendar(""));

    CalendarFiles files({root(), home.path() + "/single.ics", home.path() + "/plain", home.path() + "/missing"});
    const CalendarFilesReading reading = readMarch(files);
    ASSERT_EQ(reading.calendars.size(), 4);
    const auto find = [&](const QString& title) {
        for (const CalendarFileCalendar& c : reading.calendars)
            if (c.title == title)
                return c;
        return CalendarFileCalendar{};
    };
    EXPECT_EQ(find("Work").source, QStringLiteral("acme"));
    EXPECT_EQ(find("Work").colorRgb, 0xFF0000u); // "#RRGGBBAA": red first
    EXPECT_EQ(find("Work").id, QFileInfo(root() + "/acme/work").canonicalFilePath());
    EXPECT_EQ(find("Family").source, QString());
    EXPECT_EQ(find("Family").colorRgb, 0x00FF00u);
    EXPECT_EQ(find("single").colorRgb, 0x40E0D0u);
    EXPECT_EQ(find("plain").colorRgb, std::nullopt);
    EXPECT_TRUE(reading.unreadablePath.isEmpty());
    ASSERT_EQ(reading.events.size(), 2);
    EXPECT_EQ(reading.events[0].calendarID, find("Work").id);
    EXPECT_EQ(reading.events[0].itemIdentifier, find("Work").id + "/a");
    EXPECT_TRUE(reading.watchedPaths.contains(root() + "/acme/work"));
    EXPECT_TRUE(reading.watchedPaths.contains(home.path() + "/single.ics"));
}

TEST_F(CalendarFilesTest, ExpandsOccurrencesInTheirZones)
{
    writeCalendarFile(
        root() + "/cal/events.ics",
        vcalendar(kCustomZone +
                  // Weekly on Mondays in Berlin, one week left out, one moved; crosses the DST change.
                  vevent("weekly", "SUMMARY:Sync\nDTSTART;TZID=Europe/Berlin:20260302T090000\n"
                                   "DTEND;TZID=Europe/Berlin:20260302T093000\nRRULE:FREQ=WEEKLY;BYDAY=MO\n"
                                   "EXDATE;TZID=Europe/Berlin:20260309T090000\n") +
                  vevent("weekly", "SUMMARY:Moved\nRECURRENCE-ID;TZID=Europe/Berlin:20260316T090000\n"
                                   "DTSTART;TZID=Europe/Berlin:20260316T140000\n"
                                   "DTEND;TZID=Europe/Berlin:20260316T143000\n") +
                  vevent("trip", "SUMMARY:Trip\nDTSTART;VALUE=DATE:20260310\nDTEND;VALUE=DATE:20260312\n") +
                  vevent("dst", "SUMMARY:Short day\nDTSTART;VALUE=DATE:20260329\n") +
                  vevent("ny", "SUMMARY:Call\nDTSTART;TZID=America/New_York:20260310T200000\n"
                               "DTEND;TZID=America/New_York:20260310T210000\n") +
                  vevent("embedded", "SUMMARY:Embedded\nDTSTART;TZID=Custom/Kolkata:20260310T100000\n"
                                     "DURATION:PT1H\n") +
                  vevent("floating", "SUMMARY:Floating\nDTSTART:20260310T100000\nDTEND:20260310T110000\n") +
                  vevent("extra", "SUMMARY:Extra\nDTSTART:20260305T100000Z\nRDATE:20260306T100000Z\n") +
                  vevent("cancelled", "SUMMARY:Off\nSTATUS:CANCELLED\nDTSTART:20260310T100000Z\n") +
                  vevent("old", "SUMMARY:Daily since 1990\nDTSTART:19900101T080000Z\nRRULE:FREQ=DAILY\n"
                                "EXDATE:20260331T080000Z\n")));
    CalendarFiles files({root()});
    const CalendarFilesReading reading = readMarch(files);

    const QList<Found> weekly = eventsTitled(reading, "weekly");
    ASSERT_EQ(weekly.size(), 4);
    EXPECT_EQ(weekly[0].start, utcAt(3, 2, 8));
    EXPECT_EQ(weekly[0].end, utcAt(3, 2, 8, 30));
    EXPECT_EQ(weekly[1].title, QStringLiteral("Moved"));
    EXPECT_EQ(weekly[1].start, utcAt(3, 16, 13));
    EXPECT_EQ(weekly[2].start, utcAt(3, 23, 8));
    EXPECT_EQ(weekly[3].start, utcAt(3, 30, 7)); // summer time

    const QList<Found> trip = eventsTitled(reading, "trip");
    ASSERT_EQ(trip.size(), 1);
    EXPECT_EQ(trip[0].start, localAt(3, 10));
    EXPECT_EQ(trip[0].end, localAt(3, 12));
    const QList<Found> shortDay = eventsTitled(reading, "dst");
    ASSERT_EQ(shortDay.size(), 1);
    EXPECT_EQ(shortDay[0].end, localAt(3, 30));

    EXPECT_EQ(eventsTitled(reading, "ny").value(0).start, utcAt(3, 11, 0));
    EXPECT_EQ(eventsTitled(reading, "embedded").value(0).start, utcAt(3, 10, 4, 30));
    EXPECT_EQ(eventsTitled(reading, "embedded").value(0).end, utcAt(3, 10, 5, 30));
    EXPECT_EQ(eventsTitled(reading, "floating").value(0).start, localAt(3, 10, 10));
    EXPECT_EQ(eventsTitled(reading, "extra").size(), 2);
    EXPECT_TRUE(eventsTitled(reading, "cancelled").isEmpty());
    EXPECT_EQ(eventsTitled(reading, "old").size(), 30);
    for (const CalendarFileEvent& e : reading.events)
        EXPECT_EQ(e.isAllDay, e.itemIdentifier.endsWith("/trip") || e.itemIdentifier.endsWith("/dst")) << e.title.toStdString();
}

TEST_F(CalendarFilesTest, SkipsMalformedFilesAndCutsHostileRulesShort)
{
    writeCalendarFile(root() + "/cal/bad.ics", "this is not a calendar\n\x01\x02");
    writeCalendarFile(root() + "/cal/empty.ics", "");
    writeCalendarFile(root() + "/cal/hostile.ics",
                      vcalendar(vevent("hostile", "DTSTART:19700101T000000Z\nRRULE:FREQ=SECONDLY\n")));
    writeCalendarFile(root() + "/cal/good.ics", vcalendar(vevent("good", "DTSTART:20260310T100000Z\n")));
    CalendarFiles files({root()});
    const CalendarFilesReading reading = readMarch(files);
    ASSERT_EQ(reading.calendars.size(), 1);
    EXPECT_EQ(eventsTitled(reading, "good").size(), 1);
    EXPECT_LE(eventsTitled(reading, "hostile").size(), CalendarFiles::kExpansionLimit);
}

TEST_F(CalendarFilesTest, RereadsOnlyChangedFiles)
{
    writeCalendarFile(root() + "/cal/a.ics", vcalendar(vevent("a", "DTSTART:20260310T100000Z\n")));
    writeCalendarFile(root() + "/cal/b.ics", vcalendar(vevent("b", "DTSTART:20260310T100000Z\n")));
    CalendarFiles files({root()});
    EXPECT_EQ(readMarch(files).events.size(), 2);
    EXPECT_EQ(files.lastParsedCount(), 2);
    EXPECT_EQ(readMarch(files).events.size(), 2);
    EXPECT_EQ(files.lastParsedCount(), 0);
    writeCalendarFile(root() + "/cal/b.ics",
                      vcalendar(vevent("b", "DTSTART:20260310T100000Z\n") + vevent("c", "DTSTART:20260311T100000Z\n")));
    EXPECT_EQ(readMarch(files).events.size(), 3);
    EXPECT_EQ(files.lastParsedCount(), 1);
    QFile::remove(root() + "/cal/a.ics");
    EXPECT_EQ(readMarch(files).events.size(), 2);
}

TEST_F(CalendarFilesTest, ReportsAnUnreadableFolder)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    writeCalendarFile(root() + "/cal/a.ics", vcalendar(vevent("a", "DTSTART:20260310T100000Z\n")));
    QFile::setPermissions(root() + "/cal", QFileDevice::Permissions());
    CalendarFiles files({root()});
    const CalendarFilesReading reading = readMarch(files);
    QFile::setPermissions(root() + "/cal", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(reading.unreadablePath, root() + "/cal");
    EXPECT_TRUE(reading.calendars.isEmpty());
}
