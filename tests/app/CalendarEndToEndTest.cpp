// The calendar card in the built program over a fresh home with a vdir calendar "Work": the
// card asks for access, "Allow" in its flyout reads the calendar, a second event file shows
// on the card, so does a file rewritten in place, a click on the "Work" row hides the
// calendar, and it stays hidden after a restart. And a FIFO in a calendar folder holds up
// neither the reading nor quitting.

#include "ProgramChild.h"

#include "platform/X11Window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>

#include <sys/stat.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kCalendarChildVariable = "PELLORIN_CALENDAR_END_TO_END_CHILD";
constexpr auto kFifoChildVariable = "PELLORIN_CALENDAR_FIFO_END_TO_END_CHILD";
constexpr int kCalendarTimeoutMs = kProgramTimeoutMs;
// Reading the busy day's 20,000 events is seconds of CPU in a sanitizer build; on a machine
// with every core busy the program gets a fraction of one, so the wait for it is longer.
constexpr int kBusyDayTimeoutMs = 4 * kProgramTimeoutMs;
constexpr double kCalendarScale = 0.5;
// A calendar's toggle row in the flyout at its default size.
constexpr int kToggleRowHeight = 32;

// A fixed-offset zone where it is now between 12:00 and 13:00, for the program's clock: the runs
// below write events up to 50 minutes ahead (and the busy day's last one at 22:13), which must
// fall on today whatever the hour of the machine running them.
QTimeZone middayZone()
{
    // From UTC+12 (at 00:xx UTC) to UTC-11 (at 23:xx UTC), all in the tz database.
    const int offsetHours = 12 - QDateTime::currentDateTimeUtc().time().hour();
    // The tz database names UTC+N "Etc/GMT-N".
    const QByteArray id = offsetHours == 0 ? QByteArray("Etc/UTC")
                                           : QByteArray("Etc/GMT") + (offsetHours > 0 ? "-" : "+")
                                                 + QByteArray::number(std::abs(offsetHours));
    return QTimeZone(id);
}

// The program's environment in `zone`.
void runIn(const QTimeZone& zone, QProcessEnvironment& environment)
{
    environment.insert(QStringLiteral("TZ"), QString::fromLatin1(zone.id()));
}

TEST(CalendarEndToEndTest, AllowReadsTheWorkCalendarFollowsItsFilesAndHidesIt)
{
    runProgramChild(kCalendarChildVariable, "CalendarEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")}, kPrivateScreen, 240000);
}

TEST(CalendarEndToEndTest, AFifoInACalendarFolderHoldsUpNeitherReadingNorQuitting)
{
    // Its busy day alone may take kBusyDayTimeoutMs on a loaded machine.
    runProgramChild(kFifoChildVariable, "CalendarFifoEndToEndChild", {QStringLiteral("dbus-daemon")}, kPrivateScreen,
                    480000);
}

// Written beside `path` and renamed over it, as synchronisers write; or, `inPlace`, opened,
// truncated and written again, as an editor saves.
void writeEndToEndEvent(const QString& path, const QByteArray& uid, const QByteArray& title, const QDateTime& start,
                        bool inPlace = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(inPlace ? path : path + ".part");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const auto utc = [](const QDateTime& t) { return t.toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1(); };
    file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
               "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + utc(start) + "\r\nDTEND:" + utc(start.addSecs(1800)) +
               "\r\nSUMMARY:" + title + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    file.close();
    if (!inPlace) {
        ASSERT_TRUE(QFile::rename(path + ".part", path));
    }
}

class CalendarEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    // The card's last reading, as the debug log has it.
    QString cardSays() const
    {
        const QString log = debugLog();
        const qsizetype at = log.lastIndexOf(QStringLiteral("calendar card: "));
        return at < 0 ? QString() : log.mid(at + 15, log.indexOf(QLatin1Char('\n'), at) - at - 15);
    }
};

const bool calendarChildRegistered =
    registerChildTest<CalendarEndToEndChild>(kCalendarChildVariable, "CalendarEndToEndChild", __FILE__, __LINE__);

void CalendarEndToEndChild::TestBody()
{
    const QTimeZone zone = middayZone();
    ASSERT_TRUE(zone.isValid());
    runIn(zone, environment);
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));

    // A dock with the calendar card alone, and a vdir calendar "Work" with an event 20
    // minutes ahead.
    AppState state;
    state.appearance.hiddenCards.clear();
    for (const DockCard card : allCases<DockCard>())
        if (card != DockCard::calendar)
            state.appearance.hiddenCards.insert(card);
    state.appearance.dockScale = kCalendarScale;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);
    const QString work = home.path() + QStringLiteral("/data/calendars/me/work");
    const QDateTime now = QDateTime::currentDateTimeUtc().toTimeZone(zone);
    writeEndToEndEvent(work + "/one.ics", "one", "Planning", now.addSecs(20 * 60));
    QFile name(work + "/displayname");
    ASSERT_TRUE(name.open(QIODevice::WriteOnly));
    name.write("Work\n");
    name.close();

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleWindows().isEmpty(); }, kCalendarTimeoutMs)) << output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cardSays().contains("Allow calendar access"); }, kCalendarTimeoutMs))
        << debugLog().toStdString();

    // The card opens the flyout; "Allow" stands at the end of the access row, under the header.
    // (Minutes round up: "in 20 min" until a minute has passed since the file was written.)
    ASSERT_FALSE(openFlyout(QStringLiteral("calendar")).isEmpty());
    const auto allowed = [&] {
        return cardSays().contains(QStringLiteral("in 20 min")) || cardSays().contains(QStringLiteral("in 19 min"));
    };
    const std::optional<QRectF> allow = placedInFlyout(QStringLiteral("calendar access"));
    ASSERT_TRUE(allow) << debugLog().toStdString();
    click(allow->center());
    ASSERT_TRUE(QTest::qWaitFor(allowed, kCalendarTimeoutMs)) << debugLog().toStdString() << output();

    // A second event written by a synchroniser shows within a second or so.
    writeEndToEndEvent(work + "/two.ics", "two", "Review", now.addSecs(40 * 60));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cardSays().contains(QStringLiteral("+1 more today")); },
                                kCalendarTimeoutMs))
        << debugLog().toStdString();
    // The log tells what the card says, never which event it names.
    EXPECT_FALSE(debugLog().contains(QStringLiteral("Planning"))) << debugLog().toStdString();

    // So does a file rewritten where it is, to the same length: the event moves ten minutes on.
    writeEndToEndEvent(work + "/one.ics", "one", "Planning", now.addSecs(30 * 60), true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return cardSays().contains(QStringLiteral("in 30 min")) || cardSays().contains(QStringLiteral("in 29 min")); },
        kCalendarTimeoutMs))
        << debugLog().toStdString();

    // The "Work" row, last in the flyout above the footer: hiding it leaves the card clear.
    // (The agenda made the flyout taller: it is clicked once the flyout rests at its new frame.)
    const auto hidden = [&] {
        const std::optional<AppState> saved = savedState();
        return saved && !saved->calendar.hiddenCalendarIDs.empty();
    };
    // A rebuilt agenda is first laid out in the flyout's old height, its rows pressed flat, until
    // the flyout has measured itself again: the row is clicked once it stands at its full height.
    std::optional<QRectF> row;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            row = placedInFlyout(QStringLiteral("calendar row 0"));
            return row && qRound(row->height()) == kToggleRowHeight;
        },
        kCalendarTimeoutMs))
        << debugLog().toStdString();
    click(row->center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return cardSays().startsWith(QStringLiteral("Nothing on today")); },
                                kCalendarTimeoutMs))
        << debugLog().toStdString();
    ASSERT_TRUE(QTest::qWaitFor(hidden, kCalendarTimeoutMs));
    EXPECT_EQ(*savedState()->calendar.hiddenCalendarIDs.begin(), QFileInfo(work).canonicalFilePath());

    // Restart: still hidden, and still allowed.
    ASSERT_NO_FATAL_FAILURE(stop(kCalendarTimeoutMs));
    QFile::remove(home.path() + QStringLiteral("/state/Pellorin/debug.log"));
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return cardSays().startsWith(QStringLiteral("Nothing on today")); },
                                kCalendarTimeoutMs))
        << debugLog().toStdString();
}

class CalendarFifoEndToEndChild : public ProgramChild {
public:
    void TestBody() override;
};

const bool fifoChildRegistered =
    registerChildTest<CalendarFifoEndToEndChild>(kFifoChildVariable, "CalendarFifoEndToEndChild", __FILE__, __LINE__);

void CalendarFifoEndToEndChild::TestBody()
{
    // Calendar access given earlier, a calendar folder with an event and, beside it, a link
    // to a FIFO that nobody writes to.
    AppState state;
    state.appearance.hiddenCards.clear();
    for (const DockCard card : allCases<DockCard>())
        if (card != DockCard::calendar)
            state.appearance.hiddenCards.insert(card);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);
    {
        QSettings settings(home.path() + QStringLiteral("/config/Pellorin/Pellorin.conf"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("calendar/access"), QStringLiteral("allowed"));
    }
    const QString work = home.path() + QStringLiteral("/data/calendars/work");
    const QTimeZone zone = middayZone();
    ASSERT_TRUE(zone.isValid());
    runIn(zone, environment);
    const QDateTime now = QDateTime::currentDateTimeUtc().toTimeZone(zone);
    writeEndToEndEvent(work + "/one.ics", "one", "Planning", now.addSecs(20 * 60));
    {
        // And a busy day: 20,000 events today in one file.
        QFile busy(work + "/busy.ics");
        ASSERT_TRUE(busy.open(QIODevice::WriteOnly));
        busy.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n");
        const qint64 dayStart = QDateTime(now.date(), QTime(0, 0), zone).toSecsSinceEpoch();
        // The UTC stamp of a moment, written out from its figures (a formatter per event
        // would cost more than the program's reading of them).
        const auto utc = [](qint64 seconds) {
            const QDateTime t = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
            const auto two = [](int value) { return QByteArray::number(value).rightJustified(2, '0'); };
            return QByteArray::number(t.date().year()) + two(t.date().month()) + two(t.date().day()) + 'T' +
                   two(t.time().hour()) + two(t.time().minute()) + two(t.time().second()) + 'Z';
        };
        for (int i = 0; i < 20000; ++i) {
            const qint64 start = dayStart + qint64(i) * 4;
            busy.write("BEGIN:VEVENT\r\nUID:busy-" + QByteArray::number(i) + "\r\nDTSTART:" + utc(start) +
                       "\r\nDTEND:" + utc(start + 60) + "\r\nSUMMARY:Busy " + QByteArray::number(i) +
                       "\r\nEND:VEVENT\r\n");
        }
        busy.write("END:VCALENDAR\r\n");
    }
    environment.insert(QStringLiteral("PELLORIN_STALL_WATCH"), QStringLiteral("1"));
    const QString fifo = home.path() + QStringLiteral("/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, work + "/pipe.ics"));

    QElapsedTimer sinceStart;
    sinceStart.start();
    ASSERT_NO_FATAL_FAILURE(start());
    // The card shows the day's events: the reading got past the FIFO.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return debugLog().contains(QRegularExpression(QStringLiteral("calendar card: [^\n]*more today"))); },
        kBusyDayTimeoutMs))
        << debugLog().toStdString() << output();
    std::printf("the busy day shown %lld ms after the start\n", static_cast<long long>(sinceStart.elapsed()));

    QProcess quit;
    launch(quit, {QStringLiteral("--quit")});
    ASSERT_TRUE(quit.waitForFinished(kCalendarTimeoutMs));
    ASSERT_TRUE(pellorin.waitForFinished(kCalendarTimeoutMs)) << output();
    EXPECT_EQ(pellorin.exitCode(), 0) << output();
    // Reported, not asserted: the machine's load decides it as much as the program.
    static const QRegularExpression stall(QStringLiteral("longest main-thread stall: [^\\n]*"));
    const QString found = stall.match(debugLog()).captured(0);
    std::printf("%s\n", qPrintable(found.isEmpty() ? QStringLiteral("no stall figure") : found));
    RecordProperty("stall", found.toStdString());
}

} // namespace
