/*
 * Writes small iCalendar files into a temporary folder and checks what CalendarFiles reports about
 * them for a given time window. Tests build a file from the inside out: vevent wraps properties,
 * vcalendar wraps events, and writeCalendarFile puts the text on disk, where a CalendarFiles given
 * the source paths reads it. Events are mostly checked through eventsTitled, which picks one UID
 * and sorts by start. A CalendarFiles object remembers files between reads, so the tests of
 * rereading keep one object, while the table-driven tests build a new one for each row.
 */
#include "platform/CalendarFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace pellorin;

namespace {

// Creates the parent folders, then writes the text with each LF turned into CRLF, the line ending
// iCalendar asks for, so callers can write plain newlines. An existing file is truncated and
// rewritten in place. A failed ASSERT_TRUE returns from this helper only; the calling test goes
// on.
void writeCalendarFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(text).replace("\n", "\r\n"));
}

// The body is pasted right before END:VCALENDAR, so it must be empty or end with a newline;
// otherwise its last property and the END line would run together.
QByteArray vcalendar(const QByteArray& body)
{
    return "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//test//EN\n" + body + "END:VCALENDAR\n";
}

// The lines must end with a newline, as a calendar body must. Two calls with one UID give a series
// and its override, told apart by the RECURRENCE-ID among the lines.
QByteArray vevent(const QByteArray& uid, const QByteArray& lines)
{
    return "BEGIN:VEVENT\nUID:" + uid + "\nDTSTAMP:20260101T000000Z\n" + lines + "END:VEVENT\n";
}

// The year is fixed to 2026, the year of the windows the tests read.
QDateTime utcAt(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), QTimeZone::utc());
}

// A wall-clock time in the zone of the machine that runs the test. All-day and floating events
// carry no zone, so their expected values are built here and not with utcAt.
QDateTime localAt(int month, int day, int hour = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0));
}

// The system's zone database has no zone of this name, so the offset can come only from this
// VTIMEZONE. Both offsets are +0530, with no summer time: 10:00 there is 04:30 UTC.
const QByteArray kCustomZone = "BEGIN:VTIMEZONE\nTZID:Custom/Kolkata\nBEGIN:STANDARD\nDTSTART:19700101T000000\n"
                               "TZOFFSETFROM:+0530\nTZOFFSETTO:+0530\nTZNAME:IST\nEND:STANDARD\nEND:VTIMEZONE\n";

struct Found {
    QDateTime start;
    QDateTime end;
    QString title;
};

// Matches the UID at the end of the item identifier, not the title, so an override with a title of
// its own is found together with its series. The slash in front makes the whole UID count: "a"
// does not match ".../extra". The result is sorted by start, which lets tests check occurrences by
// index whatever order the reading has.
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
    // GoogleTest builds a new fixture for each test, so each starts with an empty folder, which is
    // deleted with the fixture.
    QTemporaryDir home;
    // Only a path: the folder does not exist until writeCalendarFile creates something below it.
    QString root() const { return home.path() + QStringLiteral("/calendars"); }
    // Reads from 1 March to 1 April, midnight to midnight in UTC. The object comes in by
    // reference, so a second call works with what the first one left in it.
    CalendarFilesReading readMarch(CalendarFiles& files)
    {
        return files.read(utcAt(3, 1, 0), utcAt(4, 1, 0));
    }
};

// A calendar's name and colour can come from files beside the events, from properties inside the
// file, or, for the name, from the file or folder itself. The account is the folder between the
// root and the calendar, and stays empty when the calendar lies directly under the root.
TEST_F(CalendarFilesTest, FindsVdirCalendarsWithTheirNamesColoursAndAccounts)
{
    // The trailing line end, CRLF on disk, must not become part of the title that is looked up
    // below.
    writeCalendarFile(root() + "/acme/work/displayname", "Work\n");
    writeCalendarFile(root() + "/acme/work/color", "#FF000080\n");
    writeCalendarFile(root() + "/acme/work/a.ics", vcalendar(vevent("a", "DTSTART:20260310T100000Z\n")));
    writeCalendarFile(root() + "/home/b.ics",
                      vcalendar("X-WR-CALNAME:Family\nX-APPLE-CALENDAR-COLOR:#00FF00\n" +
                                vevent("b", "DTSTART:20260310T100000Z\n")));
    // A calendar without events is still listed, so this file and the next count among the four
    // calendars but add nothing to the two events.
    writeCalendarFile(home.path() + "/single.ics", vcalendar("COLOR:turquoise\n"));
    writeCalendarFile(home.path() + "/plain/c.ics", vcalendar(""));

    // Four kinds of source: a root with calendar folders below it, a single file, a folder that is
    // itself a calendar, and a path that does not exist. The last gives no calendar and is not
    // reported as unreadable.
    CalendarFiles files({root(), home.path() + "/single.ics", home.path() + "/plain", home.path() + "/missing"});
    const CalendarFilesReading reading = readMarch(files);
    ASSERT_EQ(reading.calendars.size(), 4);
    // Returns a default calendar when no title matches, so a missing calendar shows up as failed
    // comparisons.
    const auto find = [&](const QString& title) {
        for (const CalendarFileCalendar& c : reading.calendars)
            if (c.title == title)
                return c;
        return CalendarFileCalendar{};
    };
    EXPECT_EQ(find("Work").source, QStringLiteral("acme"));
    EXPECT_EQ(find("Work").colorRgb, 0xFF0000u); // "#RRGGBBAA": red first
    // The id is the canonical path, with links resolved, while the watched paths below are spelled
    // as the source was given.
    EXPECT_EQ(find("Work").id, QFileInfo(root() + "/acme/work").canonicalFilePath());
    EXPECT_EQ(find("Family").source, QString());
    EXPECT_EQ(find("Family").colorRgb, 0x00FF00u);
    // COLOR holds a CSS colour name here, and turquoise is 40E0D0 in CSS.
    EXPECT_EQ(find("single").colorRgb, 0x40E0D0u);
    EXPECT_EQ(find("plain").colorRgb, std::nullopt);
    EXPECT_TRUE(reading.unreadablePath.isEmpty());
    ASSERT_EQ(reading.events.size(), 2);
    EXPECT_EQ(reading.events[0].calendarID, find("Work").id);
    EXPECT_EQ(reading.events[0].itemIdentifier, find("Work").id + "/a");
    EXPECT_TRUE(reading.watchedPaths.contains(root() + "/acme/work"));
    EXPECT_TRUE(reading.watchedPaths.contains(home.path() + "/single.ics"));
}

// libical is mapped only once a calendar file is parsed: finding no calendar loads nothing.
TEST_F(CalendarFilesTest, LoadsLibicalOnlyToParseAFile)
{
    // Looks for the library's file name among the process's memory mappings. It also returns false
    // when the maps cannot be opened, so the later expectation of true shows that the probe works.
    const auto libicalMapped = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libical.so");
    };
    // Nothing has been written yet, so the root does not even exist.
    CalendarFiles files({root()});
    EXPECT_TRUE(readMarch(files).calendars.isEmpty());
    // Mappings belong to the whole process, so this needs a run in which nothing has loaded
    // libical before.
    EXPECT_FALSE(libicalMapped());

    // The folder appears after the object was built and read once; the next read must find it, so
    // sources are searched again each time.
    writeCalendarFile(root() + "/work/a.ics", vcalendar(vevent("a", "DTSTART:20260310T100000Z\n")));
    EXPECT_EQ(readMarch(files).events.size(), 1);
    EXPECT_TRUE(libicalMapped());
}

// One file holds a case for each way of writing a start, and a single reading is checked against
// all of them. Each event has its own UID, so a failure in one does not disturb the others.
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
                  // Dates that repeat the start and a rule's occurrence count once.
                  vevent("twice", "SUMMARY:Twice\nDTSTART:20260305T100000Z\nRRULE:FREQ=DAILY;COUNT=3\n"
                                  "RDATE:20260305T100000Z\nRDATE:20260306T100000Z\n") +
                  vevent("cancelled", "SUMMARY:Off\nSTATUS:CANCELLED\nDTSTART:20260310T100000Z\n") +
                  vevent("old", "SUMMARY:Daily since 1990\nDTSTART:19900101T080000Z\nRRULE:FREQ=DAILY\n"
                                "EXDATE:20260331T080000Z\n")));
    CalendarFiles files({root()});
    const CalendarFilesReading reading = readMarch(files);

    const QList<Found> weekly = eventsTitled(reading, "weekly");
    // The Mondays in March 2026 are the 2nd, 9th, 16th, 23rd and 30th. EXDATE removes the 9th and
    // the override replaces the 16th, which leaves four.
    ASSERT_EQ(weekly.size(), 4);
    EXPECT_EQ(weekly[0].start, utcAt(3, 2, 8));
    EXPECT_EQ(weekly[0].end, utcAt(3, 2, 8, 30));
    EXPECT_EQ(weekly[1].title, QStringLiteral("Moved"));
    // The moved instance starts at 14:00 in Berlin, which is 13:00 UTC before the change on 29
    // March. The rule keeps 09:00 local time, so its UTC hour goes from 8 to 7 afterwards.
    EXPECT_EQ(weekly[1].start, utcAt(3, 16, 13));
    EXPECT_EQ(weekly[2].start, utcAt(3, 23, 8));
    EXPECT_EQ(weekly[3].start, utcAt(3, 30, 7)); // summer time

    const QList<Found> trip = eventsTitled(reading, "trip");
    ASSERT_EQ(trip.size(), 1);
    EXPECT_EQ(trip[0].start, localAt(3, 10));
    // An all-day DTEND is exclusive: the trip covers the 10th and 11th and ends at local midnight
    // of the 12th.
    EXPECT_EQ(trip[0].end, localAt(3, 12));
    const QList<Found> shortDay = eventsTitled(reading, "dst");
    ASSERT_EQ(shortDay.size(), 1);
    // Without DTEND an all-day event lasts one calendar day. In a zone that changes its clocks on
    // 29 March that day has 23 hours, so adding 24 hours would end it at 01:00 and not at
    // midnight.
    EXPECT_EQ(shortDay[0].end, localAt(3, 30));

    // New York is on summer time from 8 March, four hours behind UTC, so 20:00 on the 10th is
    // midnight UTC of the 11th. value(0) gives an empty Found when nothing matched, so a missing
    // event fails the comparison and does not index past the end.
    EXPECT_EQ(eventsTitled(reading, "ny").value(0).start, utcAt(3, 11, 0));
    EXPECT_EQ(eventsTitled(reading, "embedded").value(0).start, utcAt(3, 10, 4, 30));
    EXPECT_EQ(eventsTitled(reading, "embedded").value(0).end, utcAt(3, 10, 5, 30));
    EXPECT_EQ(eventsTitled(reading, "floating").value(0).start, localAt(3, 10, 10));
    EXPECT_EQ(eventsTitled(reading, "extra").size(), 2);
    const QList<Found> twice = eventsTitled(reading, "twice");
    // COUNT=3 gives the 5th, 6th and 7th. The two RDATEs repeat the first two, and counting them
    // again would give five.
    ASSERT_EQ(twice.size(), 3);
    EXPECT_EQ(twice[2].start, utcAt(3, 7, 10));
    EXPECT_TRUE(eventsTitled(reading, "cancelled").isEmpty());
    // One for each of March's 31 days, less the EXDATE on the 31st.
    EXPECT_EQ(eventsTitled(reading, "old").size(), 30);
    // Only the two events with VALUE=DATE starts may be marked all-day; a floating start has no
    // zone either but does have a time.
    for (const CalendarFileEvent& e : reading.events)
        EXPECT_EQ(e.isAllDay, e.itemIdentifier.endsWith("/trip") || e.itemIdentifier.endsWith("/dst")) << e.title.toStdString();
}

// An override takes its instance out of the series, whichever way its RECURRENCE-ID is
// written; a cancelled one shows nothing in its place, a moved one shows at its new time.
TEST_F(CalendarFilesTest, OverridesReplaceTheirInstances)
{
    // Thirty days from 10 March run into April, so the March window holds 22 of them, the 10th to
    // the 31st.
    const QByteArray zonedSeries =
        vevent("daily", "SUMMARY:Daily check\nDTSTART;TZID=Europe/Berlin:20260310T080000\n"
                        "DTEND;TZID=Europe/Berlin:20260310T081500\nRRULE:FREQ=DAILY;COUNT=30\n");
    const QByteArray allDaySeries = vevent("daily", "SUMMARY:Daily check\nDTSTART;VALUE=DATE:20260310\n"
                                                    "RRULE:FREQ=DAILY;COUNT=30\n");
    // The arguments are pasted straight after the property names, so each must bring its own
    // separator: ":" before a plain value or ";" before a parameter such as TZID.
    const auto cancelled = [](const QByteArray& recurrenceId, const QByteArray& start) {
        return vevent("daily",
                      "SUMMARY:Off\nSTATUS:CANCELLED\nRECURRENCE-ID" + recurrenceId + "\nDTSTART" + start + "\n");
    };
    const QByteArray moved = vevent("daily", "SUMMARY:Moved\nRECURRENCE-ID;TZID=Europe/Berlin:20260312T080000\n"
                                             "DTSTART;TZID=Europe/Berlin:20260312T140000\n"
                                             "DTEND;TZID=Europe/Berlin:20260312T141500\n");
    const QTimeZone berlin("Europe/Berlin");
    const auto berlinAt = [&](int day, int hour) { return QDateTime(QDate(2026, 3, day), QTime(hour, 0), berlin); };
    const QByteArray berlin11 = ";TZID=Europe/Berlin:20260311T080000";
    const QByteArray zonedCancel = cancelled(berlin11, berlin11);

    // A cancelled instance lowers the count from 22 to 21, while a moved one still counts, at its
    // new time. Instances are matched by moment and not by text: 07:00 UTC on the 11th is 08:00 in
    // Berlin, so it hits the series, while 09:00 in Berlin hits nothing and all 22 stay.
    const struct {
        const char* name;
        QByteArray events;
        QList<QDateTime> absent;
        QList<QDateTime> present;
        qsizetype count; // of the 22 days from the 10th to the 31st
    } rows[] = {
        {"cancelled, zoned RECURRENCE-ID", zonedSeries + zonedCancel, {berlinAt(11, 8)},
         {berlinAt(10, 8), berlinAt(12, 8)}, 21},
        {"cancelled, UTC RECURRENCE-ID", zonedSeries + cancelled(":20260311T070000Z", ":20260311T070000Z"),
         {berlinAt(11, 8)}, {berlinAt(10, 8), berlinAt(12, 8)}, 21},
        {"cancelled, all-day RECURRENCE-ID", allDaySeries + cancelled(";VALUE=DATE:20260311", ";VALUE=DATE:20260311"),
         {localAt(3, 11)}, {localAt(3, 10), localAt(3, 12)}, 21},
        {"cancelled before its series in the file", zonedCancel + zonedSeries, {berlinAt(11, 8)},
         {berlinAt(12, 8)}, 21},
        {"cancelled and moved in one series", zonedSeries + zonedCancel + moved, {berlinAt(11, 8), berlinAt(12, 8)},
         {berlinAt(12, 14), berlinAt(13, 8)}, 21},
        {"cancelled on no instance of the series",
         zonedSeries + cancelled(";TZID=Europe/Berlin:20260311T090000", ";TZID=Europe/Berlin:20260311T090000"), {},
         {berlinAt(11, 8)}, 22},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeCalendarFile(root() + "/cal/daily.ics", vcalendar(row.events));
        // Each row overwrites the same file, and a new object makes sure that nothing remembered
        // from the previous row takes part.
        CalendarFiles files({root()});
        const QList<Found> found = eventsTitled(readMarch(files), "daily");
        QList<QDateTime> starts;
        for (const Found& f : found) {
            starts.append(f.start);
            EXPECT_NE(f.title, QStringLiteral("Off"));
            // Compares two booleans, so it checks both directions: the moved title appears at
            // 14:00 on the 12th and nowhere else, and nothing else starts at that time.
            EXPECT_EQ(f.title == QStringLiteral("Moved"), f.start == berlinAt(12, 14));
        }
        EXPECT_EQ(found.size(), row.count);
        for (const QDateTime& start : row.absent)
            EXPECT_FALSE(starts.contains(start)) << start.toString(Qt::ISODate).toStdString();
        for (const QDateTime& start : row.present)
            EXPECT_TRUE(starts.contains(start)) << start.toString(Qt::ISODate).toStdString();
    }
}

// Files that cannot be parsed must not cost their neighbours: the folder still counts as one
// calendar and the good event is still found.
TEST_F(CalendarFilesTest, SkipsMalformedFilesAndCutsHostileRulesShort)
{
    writeCalendarFile(root() + "/cal/bad.ics", "this is not a calendar\n\x01\x02");
    writeCalendarFile(root() + "/cal/empty.ics", "");
    // A rule that fires each second from 1970 has more than 1.7 billion occurrences before the
    // window opens, so walking it to the end is no option.
    writeCalendarFile(root() + "/cal/hostile.ics",
                      vcalendar(vevent("hostile", "DTSTART:19700101T000000Z\nRRULE:FREQ=SECONDLY\n")));
    writeCalendarFile(root() + "/cal/good.ics", vcalendar(vevent("good", "DTSTART:20260310T100000Z\n")));
    CalendarFiles files({root()});
    const CalendarFilesReading reading = readMarch(files);
    ASSERT_EQ(reading.calendars.size(), 1);
    EXPECT_EQ(eventsTitled(reading, "good").size(), 1);
    // An upper bound only: zero passes as well, since the rule may be given up before it reaches
    // March.
    EXPECT_LE(eventsTitled(reading, "hostile").size(), CalendarFiles::kOccurrenceLimit);
}

// lastParsedCount covers the latest read alone, so it drops to 0 when nothing changed and is 1
// after one file is rewritten.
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
    // The events of a deleted file must vanish too; the two left are both from b.ics.
    QFile::remove(root() + "/cal/a.ics");
    EXPECT_EQ(readMarch(files).events.size(), 2);
}

TEST_F(CalendarFilesTest, ReportsAnUnreadableFolder)
{
    // Root passes the permission check, so the folder would be readable and the test would prove
    // nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    writeCalendarFile(root() + "/cal/a.ics", vcalendar(vevent("a", "DTSTART:20260310T100000Z\n")));
    QFile::setPermissions(root() + "/cal", QFileDevice::Permissions());
    CalendarFiles files({root()});
    const CalendarFilesReading reading = readMarch(files);
    // Restored before the expectations, so that the temporary folder can be deleted whatever they
    // find. The reading was taken while access was still denied.
    QFile::setPermissions(root() + "/cal", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(reading.unreadablePath, root() + "/cal");
    EXPECT_TRUE(reading.calendars.isEmpty());
}

// What no calendar folder should hold is skipped, and nothing of it blocks or fills memory:
// links to devices, a FIFO, a folder, and a file over the size cap; a good file beside them
// is still read, and so is a single-file source that leads to a FIFO.
TEST_F(CalendarFilesTest, ReadsOnlyRegularFilesWithinTheCap)
{
    writeCalendarFile(root() + "/cal/good.ics", vcalendar(vevent("good", "DTSTART:20260310T100000Z\n")));
    const QString fifo = home.path() + "/pipe";
    // The pipe has no writer, so a plain blocking open for reading would hang the test here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir().mkpath(home.path() + "/folder.ics");
    {
        // Sparse: one byte past the cap costs no disk.
        QFile large(root() + "/cal/large.ics");
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        // The file starts with a valid event, so if the cap were ignored, a second event could
        // turn up below.
        large.write(vcalendar(vevent("large", "DTSTART:20260310T100000Z\n")));
        ASSERT_TRUE(large.resize(CalendarFiles::kMaxFileBytes + 1));
    }
    const struct {
        const char* name;
        QString target;
    } links[] = {
        {"zero.ics", "/dev/zero"},
        {"random.ics", "/dev/urandom"},
        {"fifo.ics", fifo},
        {"folder.ics", home.path() + "/folder.ics"},
        {"nowhere.ics", home.path() + "/missing.ics"},
    };
    // QFile::link takes the target first and the link's name second. The target need not exist,
    // which the "nowhere.ics" row uses.
    for (const auto& link : links)
        ASSERT_TRUE(QFile::link(link.target, root() + "/cal/" + link.name)) << link.name;
    QFile::link(fifo, home.path() + "/single.ics");

    CalendarFiles files({root(), home.path() + "/single.ics"});
    const CalendarFilesReading reading = readMarch(files);
    ASSERT_EQ(reading.events.size(), 1);
    EXPECT_EQ(reading.events[0].itemIdentifier.section('/', -1), QStringLiteral("good"));
    // Only good.ics counts as parsed; the skipped files do not.
    EXPECT_EQ(files.lastParsedCount(), 1);
    // Skipped files are remembered as skipped until they change.
    EXPECT_EQ(readMarch(files).events.size(), 1);
    EXPECT_EQ(files.lastParsedCount(), 0);
}

// A file rewritten in place, to the same size within the same second, is read again.
TEST_F(CalendarFilesTest, ARewriteOfEqualSizeIsReadAgain)
{
    const QString path = root() + "/cal/a.ics";
    writeCalendarFile(path, vcalendar(vevent("a", "SUMMARY:Old title\nDTSTART:20260310T100000Z\n")));
    CalendarFiles files({root()});
    ASSERT_EQ(readMarch(files).events.value(0).title, QStringLiteral("Old title"));
    // Kept so that it can be put back after the rewrite. With titles of equal length, neither size
    // nor modification time then tells the two versions apart.
    const QDateTime modified = QFileInfo(path).lastModified();
    writeCalendarFile(path, vcalendar(vevent("a", "SUMMARY:New title\nDTSTART:20260310T100000Z\n")));
    QFile file(path);
    // ReadWrite does not truncate, so the new text survives; setFileTime needs the file to be
    // open.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(readMarch(files).events.value(0).title, QStringLiteral("New title"));
}

// UNTIL is a moment: the instance that starts exactly at it is the last, in zones east and
// west of UTC, and for UTC, floating and all-day starts (the last two in local time).
TEST_F(CalendarFilesTest, UntilEndsASeriesAtItsMoment)
{
    // Writes a moment in the UTC form that UNTIL takes. The quotes keep T and Z as literal
    // letters.
    const auto utcText = [](const QDateTime& moment) {
        return moment.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
    };
    const QDateTime localFifthTen(QDate(2026, 3, 5), QTime(10, 0));
    const QDateTime localFifthMidnight(QDate(2026, 3, 5), QTime(0, 0));
    // Comparing clock digits without zones would fail here. In "east", 10:00 on the 5th looks
    // later than 09:00Z and would be dropped, though it is the same moment. In "west, a second
    // early", 20:00 on the 4th looks earlier than 00:59:59Z on the 5th and would be kept, though
    // it is 01:00Z.
    const struct {
        const char* name;
        QByteArray start;
        QByteArray until;
        QDateTime last; // the last instance's start
    } rows[] = {
        // 10:00 in Berlin is 09:00 UTC.
        {"east", "DTSTART;TZID=Europe/Berlin:20260301T100000", "20260305T090000Z", utcAt(3, 5, 9)},
        {"east, a second early", "DTSTART;TZID=Europe/Berlin:20260301T100000", "20260305T085959Z", utcAt(3, 4, 9)},
        // 20:00 in New York (before its summer time) is 01:00 UTC the next day.
        {"west", "DTSTART;TZID=America/New_York:20260301T200000", "20260305T010000Z", utcAt(3, 5, 1)},
        {"west, a second early", "DTSTART;TZID=America/New_York:20260301T200000", "20260305T005959Z",
         utcAt(3, 4, 1)},
        {"utc", "DTSTART:20260301T100000Z", "20260305T100000Z", utcAt(3, 5, 10)},
        {"floating", "DTSTART:20260301T100000", utcText(localFifthTen), localFifthTen},
        {"floating, a second early", "DTSTART:20260301T100000", utcText(localFifthTen.addSecs(-1)),
         localFifthTen.addDays(-1)},
        {"all day", "DTSTART;VALUE=DATE:20260301", utcText(localFifthMidnight), localFifthMidnight},
        {"all day, a second early", "DTSTART;VALUE=DATE:20260301", utcText(localFifthMidnight.addSecs(-1)),
         localFifthMidnight.addDays(-1)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeCalendarFile(root() + "/cal/series.ics",
                          vcalendar(vevent("series", row.start + "\nRRULE:FREQ=DAILY;UNTIL=" + row.until + "\n")));
        CalendarFiles files({root()});
        const QList<Found> found = eventsTitled(readMarch(files), "series");
        ASSERT_FALSE(found.isEmpty());
        EXPECT_EQ(found.last().start, row.last);
        // One instance a day with no gap or repeat: from 1 March 09:00 UTC to the 5th is four
        // times 86400 seconds, plus one makes five.
        EXPECT_EQ(found.size(), found.first().start.secsTo(row.last) / 86400 + 1);
    }
}

// A file of several VCALENDARs (a concatenated export) is read whole, each with its own zones.
TEST_F(CalendarFilesTest, ReadsEveryCalendarObjectOfAFile)
{
    // Both calendar objects define a zone called "Office" with different offsets. The same 10:00
    // must become 08:00 UTC in the first and 15:00 UTC in the second, so a zone table shared
    // across the file would get one of them wrong.
    const QByteArray zone = "BEGIN:VTIMEZONE\nTZID:Office\nBEGIN:STANDARD\nDTSTART:19700101T000000\n"
                            "TZOFFSETFROM:+0200\nTZOFFSETTO:+0200\nEND:STANDARD\nEND:VTIMEZONE\n";
    const QByteArray otherZone = "BEGIN:VTIMEZONE\nTZID:Office\nBEGIN:STANDARD\nDTSTART:19700101T000000\n"
                                 "TZOFFSETFROM:-0500\nTZOFFSETTO:-0500\nEND:STANDARD\nEND:VTIMEZONE\n";
    writeCalendarFile(root() + "/cal/export.ics",
                      vcalendar("X-WR-CALNAME:Exported\n" + zone +
                                vevent("first", "DTSTART;TZID=Office:20260310T100000\n")) +
                          vcalendar(otherZone + vevent("second", "DTSTART;TZID=Office:20260310T100000\n")));
    CalendarFiles files({root()});
    const CalendarFilesReading reading = readMarch(files);
    ASSERT_EQ(reading.calendars.size(), 1);
    EXPECT_EQ(reading.calendars[0].title, QStringLiteral("Exported"));
    EXPECT_EQ(eventsTitled(reading, "first").value(0).start, utcAt(3, 10, 8));
    EXPECT_EQ(eventsTitled(reading, "second").value(0).start, utcAt(3, 10, 15));
}

// Counted rules begun long ago reach the window without walking every earlier occurrence.
TEST_F(CalendarFilesTest, CountedRulesBegunLongAgoReachTheWindow)
{
    // From 18 February to 10 March are 20 days, or 28800 minutes. COUNT=28800 therefore ends at
    // 23:59 on the 9th, and COUNT=28860 leaves 60 for the window. From 1 January 1990 are 13217
    // days, so the daily occurrence on 10 March is number 13218. That date is a Tuesday, as 2
    // January 1990 was, so the weekly rule hits it once.
    const struct {
        const char* name;
        QByteArray lines;
        int inWindow; // occurrences on 10 March (UTC)
    } rows[] = {
        {"every minute, ten million times, from 20 days before",
         "DTSTART:20260218T000000Z\nRRULE:FREQ=MINUTELY;COUNT=10000000\n", 1440},
        {"every minute, ending mid-window", "DTSTART:20260218T000000Z\nRRULE:FREQ=MINUTELY;COUNT=28860\n", 60},
        {"every minute, ended before", "DTSTART:20260218T000000Z\nRRULE:FREQ=MINUTELY;COUNT=28800\n", 0},
        {"every other hour since 1990", "DTSTART:19900101T000000Z\nRRULE:FREQ=HOURLY;INTERVAL=2;COUNT=900000\n", 12},
        {"daily since 1990, last one on the day", "DTSTART:19900101T090000Z\nRRULE:FREQ=DAILY;COUNT=13218\n", 1},
        {"daily since 1990, last one the day before", "DTSTART:19900101T090000Z\nRRULE:FREQ=DAILY;COUNT=13217\n", 0},
        {"weekly in Berlin since 1990", "DTSTART;TZID=Europe/Berlin:19900102T100000\nRRULE:FREQ=WEEKLY;COUNT=5000\n",
         1},
        {"hourly with a BY part", "DTSTART:20260301T000000Z\nRRULE:FREQ=HOURLY;BYMINUTE=0,30;COUNT=100000\n", 48},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeCalendarFile(root() + "/cal/series.ics", vcalendar(vevent("series", row.lines)));
        CalendarFiles files({root()});
        // The window includes its start and excludes its end: a rule that fires each minute gives
        // 1440 occurrences, 00:00 to 23:59.
        const CalendarFilesReading reading = files.read(utcAt(3, 10, 0), utcAt(3, 11, 0));
        EXPECT_EQ(eventsTitled(reading, "series").size(), row.inWindow);
    }
}
