/*
 * Checks what the calendar card shows, first as plain readings computed from app state, service
 * and moment, then on the card widget itself. Events come from a fake store that holds a load back
 * until the test answers it, so the states before and after loading can be told apart. Time comes
 * from a clock that the tests tick or set by hand. The last test follows one card through ticks,
 * clock jumps, midnight and a change of zone, comparing it with readings made afresh and counting
 * how often it makes its own.
 */
#include "features/calendar/CalendarWidget.h"

#include "FakeCalendarStore.h"
#include "dock/ViewEnvironment.h"
#include "features/calendar/CalendarService.h"
#include "features/clock/ClockFixtures.h"
#include "flyout/FlyoutKit.h"
#include "platform/LocalTime.h"
#include "platform/SystemEvents.h"
#include "store/model/DockTheme.h"
#include "support/AnimationRest.h"
#include "support/CardAtRest.h"
#include "support/PaintRecorder.h"
#include "support/TestFonts.h"
#include "support/TextRecorder.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;
using ReadingKind = CalendarWidget::Reading::Kind;

namespace {

const QTimeZone kBerlin("Europe/Berlin");

// The clock stands at 10 January 2026, 21:05:07 in Berlin (ClockWorld).
struct CardWorld : ClockWorld {
    FakeCalendarStore calendars;
    // Declared after the store it is given, so it is built later and destroyed earlier.
    CalendarService service{app(), calendars, nullptr};

    QDateTime wall(int day, int hour, int minute = 0, int second = 0)
    {
        return QDateTime(QDate(2026, 1, day), QTime(hour, minute, second), kBerlin);
    }
    // The first field joins the calendar's path and the uid, so uids must differ within one load.
    // The calendar is the same "/c/work" that load() announces and that the tests hide.
    CalendarFileEvent fileEvent(const QString& uid, const QString& title, QDateTime start, QDateTime end,
                                bool allDay = false)
    {
        return {"/c/work/" + uid, title, std::move(start), std::move(end), allDay, "/c/work", {}};
    }
    // Access and contents must be in place before the refresh, and answer() must come last, since
    // it delivers the load that the refresh began. Calling it again replaces the earlier events.
    void load(QList<CalendarFileEvent> events)
    {
        calendars.status = CalendarStore::Access::allowed;
        calendars.reading.calendars = {{"/c/work", "Work", "", 0x336699}};
        calendars.reading.events = std::move(events);
        service.setFlyoutOpen(true);
        service.refresh(true);
        calendars.answer();
    }
    // Needs no widget: the reading is computed from app state and service, so it reflects whatever
    // the test has just changed.
    CalendarWidget::Reading read(bool preview = false)
    {
        return CalendarWidget::reading(app(), &service, preview, kBerlin);
    }
};

} // namespace

TEST(CalendarCard, AccessAndLoadingMessages)
{
    CardWorld world;
    EXPECT_EQ(world.read().kind, ReadingKind::message);
    EXPECT_EQ(world.read().title, QStringLiteral("Allow calendar access"));
    EXPECT_EQ(world.read().symbol, QStringLiteral("calendar.badge.exclamationmark"));
    // Access is now given but the load isn't answered, so this is the state while loading: just
    // the card's name, shown and spoken.
    world.calendars.status = CalendarStore::Access::allowed;
    world.service.setFlyoutOpen(true);
    world.service.refresh(false);
    EXPECT_EQ(world.read().title, QStringLiteral("Up Next"));
    EXPECT_EQ(world.read().spoken, QStringLiteral("Up Next"));
}

// The card's own sentence shows whole in each face Linux gives the program, in every look and at
// small and large dock scales: smaller or on a third line rather than cut, each line inside the
// card's 20-point inset.
TEST(CalendarCard, TheAccessSentenceShowsWholeInTheSystemFace)
{
    PELLORIN_IN_EACH_SYSTEM_FACE();
    CardWorld world;
    const QString sentence = QStringLiteral("Allow calendar access");
    for (const DockTheme theme : allCases<DockTheme>()) {
        for (const double scale : {0.35, 0.375, 0.8, 1.0}) {
            CalendarWidget card(world.app(), &world.service, [] {}, &world.window);
            ViewEnvironment::setDockTheme(&card, theme);
            ViewEnvironment::setDockScale(&card, scale);
            card.resize(card.sizeHint());
            // The inset grows with the dock scale: 20 points at 1.0, 7 at 0.35.
            const QRectF content = card.cardRect().adjusted(20 * scale, 20 * scale, -20 * scale, -20 * scale);
            QStringList lines;
            for (const PaintedText& painted : TextRecorder::of(card)) {
                // Keeps only pieces of the sentence. A line cut short with an ellipsis isn't part
                // of it, so it would be skipped here and the joined text below would come out
                // incomplete.
                if (!sentence.contains(painted.text.trimmed()))
                    continue;
                lines << painted.text.trimmed();
                const QRectF box = painted.box();
                // Half a point is allowed for rounding at the sides. Above and below, only the
                // card's own edge limits the text, not the inset.
                EXPECT_GE(box.left(), content.left() - 0.5) << painted.text.toStdString();
                EXPECT_LE(box.right(), content.right() + 0.5) << painted.text.toStdString() << " at " << scale;
                EXPECT_GE(box.top(), card.cardRect().top()) << painted.text.toStdString();
                EXPECT_LE(box.bottom(), card.cardRect().bottom()) << painted.text.toStdString();
                // Text may shrink to fit, but not below 70 percent of the system font asked for at
                // 22 times the scale; the 0.01 absorbs rounding.
                EXPECT_GE(painted.font.pointSizeF(), kit::systemFont(22 * scale).pointSizeF() * 0.7 - 0.01);
            }
            // Joining the lines with spaces must give the sentence back, which proves that no word
            // is lost, repeated or split.
            EXPECT_EQ(lines.join(QLatin1Char(' ')), sentence)
                << "look " << int(theme) << " scale " << scale << ": " << lines.join(QLatin1Char('|')).toStdString();
            EXPECT_LE(lines.size(), 3);
        }
    }
}

TEST(CalendarCard, PreviewShowsTheSampleWithoutTheService)
{
    // This world has no calendar access, so the event can only come from the built-in sample. The
    // empty list of loads at the end shows that the store wasn't read either.
    CardWorld world;
    const auto reading = world.read(true);
    EXPECT_EQ(reading.kind, ReadingKind::event);
    EXPECT_EQ(reading.leadIn, QStringLiteral("In 13 min"));
    EXPECT_EQ(reading.event.title, QStringLiteral("Design review"));
    EXPECT_EQ(reading.foot, QStringLiteral("+2 more today"));
    EXPECT_EQ(reading.event.colorHex, 0x1C79FFu);
    EXPECT_TRUE(world.calendars.loads.isEmpty());
}

TEST(CalendarCard, EventReadings)
{
    CardWorld world;
    const QDateTime now = world.wall(10, 21, 5, 7);
    // Offsets are in seconds from 21:05:07. Part minutes round up, so 59 min 1 s would become 60,
    // and the card changes to the start time instead: 21:05:07 plus 59:01 is 22:04:08, shown as
    // "22:04".
    const struct {
        const char* name;
        qint64 startIn;
        qint64 length;
        ClockSettings::HourStyle style;
        const char* leadIn;
    } rows[] = {
        {"thirty seconds", 30, 600, ClockSettings::HourStyle::twentyFour, "In 1 min"},
        {"59 min 1 s", 59 * 60 + 1, 600, ClockSettings::HourStyle::twentyFour, "22:04"},
        {"at its start", 0, 600, ClockSettings::HourStyle::twentyFour, "Now"},
        {"twelve-hour", 2 * 3600, 600, ClockSettings::HourStyle::twelve, "11:05 PM"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AgendaEvent event;
        event.title = QStringLiteral("Review");
        event.start = now.addSecs(row.startIn);
        event.end = event.start.addSecs(row.length);
        EXPECT_EQ(CalendarWidget::eventReading(event, 0, now, row.style, kBerlin).leadIn, QString::fromUtf8(row.leadIn));
    }
    AgendaEvent event;
    event.title = QStringLiteral("Design review");
    // 12 min 53 s away, which rounds up to 13.
    event.start = world.wall(10, 21, 18);
    event.end = world.wall(10, 22, 3);
    const auto reading = CalendarWidget::eventReading(event, 2, now, ClockSettings::HourStyle::twelve, kBerlin);
    EXPECT_EQ(reading.range, QStringLiteral("9:18\u201310:03 PM"));
    // The spoken sentence puts spaces around the dash, unlike the range on the card, and ends with
    // the count of further events only if there are some.
    EXPECT_EQ(reading.spoken, QStringLiteral("Up next: Design review, in 13 min, 9:18 \u2013 10:03 PM. +2 more today"));
    EXPECT_EQ(CalendarWidget::eventReading(event, 0, now, ClockSettings::HourStyle::twelve, kBerlin).spoken,
              QStringLiteral("Up next: Design review, in 13 min, 9:18 \u2013 10:03 PM"));
}

TEST(CalendarCard, FeaturesTheNextVisibleEventOrSaysTheDayIsClear)
{
    CardWorld world;
    world.edit([](AppState& state) { state.clock.hourStyle = ClockSettings::HourStyle::twentyFour; });
    // At 21:05:07 Standup is running and the other two are still to come, hence "+2 more today".
    world.load({world.fileEvent("a", "Standup", world.wall(10, 21, 0), world.wall(10, 21, 30)),
                world.fileEvent("b", "Retro", world.wall(10, 21, 10), world.wall(10, 21, 40)),
                world.fileEvent("c", "Late", world.wall(10, 23, 0), world.wall(10, 23, 30))});
    auto reading = world.read();
    EXPECT_EQ(reading.kind, ReadingKind::event);
    EXPECT_EQ(reading.event.title, QStringLiteral("Standup"));
    EXPECT_EQ(reading.leadIn, QStringLiteral("Now"));
    EXPECT_EQ(reading.foot, QStringLiteral("+2 more today"));

    // All events are in this calendar, so hiding it empties the day. The text is then "Nothing on
    // today", as if the events didn't exist, not "Nothing else today".
    world.app().toggleHiddenCalendar("/c/work");
    reading = world.read();
    EXPECT_EQ(reading.kind, ReadingKind::clear);
    EXPECT_EQ(reading.title, QStringLiteral("Nothing on today"));
    EXPECT_FALSE(reading.tomorrow);
    EXPECT_EQ(reading.spoken, QStringLiteral("Nothing on today"));
    // Toggling again shows the calendar; otherwise the events loaded below would stay hidden.
    world.app().toggleHiddenCalendar("/c/work");

    // Done ended in the morning, so today had something and the text says "Nothing else". For
    // tomorrow, the timed Standup is chosen over the all-day Holiday.
    world.load({world.fileEvent("a", "Done", world.wall(10, 9), world.wall(10, 10)),
                world.fileEvent("h", "Holiday", world.wall(11, 0), world.wall(12, 0), true),
                world.fileEvent("t", "Standup", world.wall(11, 9), world.wall(11, 9, 15))});
    reading = world.read();
    EXPECT_EQ(reading.title, QStringLiteral("Nothing else today"));
    EXPECT_EQ(reading.tomorrow, std::pair(QStringLiteral("Tomorrow 09:00"), QStringLiteral("Standup")));
    EXPECT_EQ(reading.spoken, QStringLiteral("Nothing else today. Tomorrow 09:00: Standup"));

    world.load({world.fileEvent("h", "Holiday", world.wall(11, 0), world.wall(12, 0), true)});
    // An all-day event has no start time to name, so the lead is only "Tomorrow".
    EXPECT_EQ(world.read().tomorrow, std::pair(QStringLiteral("Tomorrow"), QStringLiteral("Holiday")));
}

TEST(CalendarCard, CardStartsTheServiceOnlyOutsidePreviews)
{
    CardWorld world;
    // A child widget becomes visible only once its window is shown.
    world.window.show();
    {
        // Lives in its own block so that it is gone before the real card is made. It must be
        // marked as a preview before it is shown, since showing a card outside previews starts the
        // service.
        CalendarWidget preview(world.app(), &world.service, [] {}, &world.window);
        ViewEnvironment::setWidgetPreview(&preview, true);
        preview.show();
        EXPECT_FALSE(world.service.started());
        EXPECT_EQ(preview.currentReading().leadIn, QStringLiteral("In 13 min"));
    }
    CalendarWidget card(world.app(), &world.service, [] {}, &world.window);
    card.show();
    EXPECT_TRUE(world.service.started());
    EXPECT_EQ(card.accessibleName(), QStringLiteral("Up Next. Allow calendar access to see your next event."));
}

// The card's reading is made again only at the moments that can change it: a minute, a whole
// number of minutes from an event's start or end, a jump of the clock, a new day, a change of
// zone. In between a tick makes nothing and paints nothing, and at each of those moments the
// card shows what a reading made afresh shows.
TEST(CalendarCard, TheReadingIsMadeAgainOnlyAtMomentsThatCanChangeIt)
{
    CardWorld world;
    world.edit([](AppState& state) { state.clock.hourStyle = ClockSettings::HourStyle::twentyFour; });
    // Today from 21:18:30, some seconds past a minute; tomorrow at 9:00.
    world.load({world.fileEvent("a", "Standup", world.wall(10, 21, 18, 30), world.wall(10, 21, 40)),
                world.fileEvent("t", "Breakfast", world.wall(11, 9), world.wall(11, 9, 30))});
    // Created without real sources; the test emits its signals itself. LocalTime has to follow it
    // before the zone change at the end can reach the card.
    SystemEvents events(SystemEvents::Sources{std::nullopt, {}, QString()});
    LocalTime::shared().follow(events);
    auto* card = new CalendarWidget(world.app(), &world.service, [] {}, &world.window);
    card->setGeometry(QRect(QPoint(0, 0), card->sizeHint()));
    // Uses the system's zone rather than kBerlin, so the comparison still holds after TZ is
    // changed below.
    const auto showsAFreshReading = [&] {
        const CalendarWidget::Reading fresh =
            CalendarWidget::reading(world.app(), &world.service, false, QTimeZone::systemTimeZone());
        EXPECT_TRUE(card->currentReading() == fresh)
            << "at " << world.app().clock()().toQDateTime().toString(Qt::ISODate).toStdString() << " the card shows \""
            << card->currentReading().spoken.toStdString() << "\", a fresh reading \"" << fresh.spoken.toStdString()
            << "\"";
    };
    // 13 min 23 s to go, rounded up.
    EXPECT_EQ(card->currentReading().leadIn, QStringLiteral("In 14 min"));

    test::PaintRecorder paints(card);
    // The card must have finished its first painting before the recorder is cleared, or that
    // painting would be taken for the result of a tick.
    ASSERT_TRUE(test::showCardAtRest(world.window, *card, paints));
    paints.flush();
    paints.clear();

    // 21:05:08 to 21:05:29: 13 min 1 s or more to go, still "In 14 min".
    std::uint64_t made = card->readingsMade();
    for (int second = 8; second < 30; ++second)
        world.tick();
    paints.flush();
    EXPECT_EQ(card->readingsMade(), made);
    EXPECT_TRUE(paints.regions().empty());
    // 21:05:30: 13 minutes to go.
    world.tick();
    EXPECT_EQ(card->currentReading().leadIn, QStringLiteral("In 13 min"));
    // Painting waits for the event loop, so the new reading is there at once but its repaint has
    // to be awaited.
    QTRY_VERIFY(!paints.regions().empty());

    // On to 21:07:10, made again at 21:06:00, 21:06:30 and 21:07:00.
    made = card->readingsMade();
    for (int second = 31; second < 130; ++second) {
        world.tick();
        showsAFreshReading();
    }
    // 99 ticks, three readings. The 21:40 end and tomorrow's 9:00 start fall on full minutes and
    // coincide with the clock's own; only the start at 21:18:30 adds a moment at half past the
    // minute.
    EXPECT_EQ(card->readingsMade() - made, 3u);

    // The clock jumps on to the event's start, and back.
    world.setLocal(2026, 1, 10, 21, 18, 28);
    // The clock is set a second early because each tick adds one: 21:18:29 leaves one second,
    // 21:18:30 is the start.
    for (const char* leadIn : {"In 1 min", "Now"}) {
        world.tick();
        EXPECT_EQ(card->currentReading().leadIn, QString::fromUtf8(leadIn));
        showsAFreshReading();
    }
    // Going back matters too: a card that only looked ahead for its next moment would go on
    // showing "Now".
    world.setLocal(2026, 1, 10, 21, 18, 28);
    world.tick();
    EXPECT_EQ(card->currentReading().leadIn, QStringLiteral("In 1 min"));

    // Midnight: tomorrow's breakfast is today's next event.
    world.setLocal(2026, 1, 10, 23, 59, 58);
    // The ticks land on 23:59:59, 00:00:00 and 00:00:01, so both sides of the day change are
    // compared.
    for (int second = 0; second < 3; ++second) {
        world.tick();
        showsAFreshReading();
    }
    EXPECT_EQ(card->currentReading().leadIn, QStringLiteral("09:00"));

    // The system's zone changes: the card shows the event's time in it without waiting for a tick.
    {
        // TZ is restored at the end of the block. 09:00 in Berlin is 08:00 UTC in January and so
        // 17:00 in Tokyo, where it is also already the 11th.
        const ScopedEnvironment tokyo({{"TZ", QByteArray("Asia/Tokyo")}});
        emit events.timeZoneChanged();
        EXPECT_EQ(card->currentReading().leadIn, QStringLiteral("17:00"));
        showsAFreshReading();
    }
    // The zone is Berlin's again by now, but the card learns of it only through this signal.
    emit events.timeZoneChanged();
    EXPECT_EQ(card->currentReading().leadIn, QStringLiteral("09:00"));
}
