#include "store/model/ActivityLog.h"
#include "store/model/DayKey.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

Date at(const DayKeyCalendar& calendar, int y, int m, int d, int h, int min, int s)
{
    return Date::fromQDateTime(QDateTime(QDate(y, m, d), QTime(h, min, s), calendar.timeZone()));
}

} // namespace

TEST(DayKey, FollowsTheCalendarsOwnZone)
{
    const DayKeyCalendar berlin(QTimeZone("Europe/Berlin"));
    EXPECT_EQ(dayKey(at(berlin, 2026, 3, 1, 14, 0, 0), berlin), "2026-03-01");
    EXPECT_EQ(dayKey(at(berlin, 2026, 3, 1, 23, 59, 59), berlin), "2026-03-01");
    EXPECT_EQ(dayKey(at(berlin, 2026, 3, 1, 23, 59, 59).addingSeconds(1), berlin), "2026-03-02");
    // The same instant is another day in another zone.
    const DayKeyCalendar tokyo(QTimeZone("Asia/Tokyo"));
    EXPECT_EQ(dayKey(at(berlin, 2026, 3, 1, 20, 0, 0), tokyo), "2026-03-02");
    EXPECT_EQ(dayKey(QDate(12345, 1, 2)), "12345-01-02");
}

TEST(DayKey, WeeksStartOnMondayAndDaysMoveByCalendar)
{
    EXPECT_EQ(DayKeyCalendar::startOfWeek(QDate(2026, 3, 1)), QDate(2026, 2, 23));
    EXPECT_EQ(DayKeyCalendar::startOfWeek(QDate(2026, 2, 23)), QDate(2026, 2, 23));
    const DayKeyCalendar berlin(QTimeZone("Europe/Berlin"));
    const auto back = berlin.addingDays(at(berlin, 2026, 3, 1, 0, 30, 0), -400);
    ASSERT_TRUE(back);
    EXPECT_EQ(dayKey(*back, berlin), "2025-01-25");
    // Across the change to summer time the wall-clock time stays.
    const auto summer = berlin.addingDays(at(berlin, 2026, 3, 28, 12, 0, 0), 2);
    ASSERT_TRUE(summer);
    EXPECT_EQ(summer->secondsSince(at(berlin, 2026, 3, 28, 12, 0, 0)), 2 * 86400 - 3600);
}

// Today's key kept between workings is the key made afresh at every moment: across midnights,
// changes to and from summer time (at midnight, by half an hour, back over midnight into the day
// before), in zones without transitions, and with the clock set back.
TEST(DayKey, TheKeptKeyIsTheKeyMadeAfreshAtEveryMoment)
{
    struct Span {
        const char* zone;
        QDateTime start; // UTC
        int hours;
        int stepMinutes;
    };
    const Span spans[] = {
        {"Europe/Berlin", QDateTime(QDate(2026, 3, 28), QTime(12, 0), Qt::UTC), 48, 7},
        {"Europe/Berlin", QDateTime(QDate(2026, 10, 24), QTime(12, 0), Qt::UTC), 48, 7},
        // Summer time starts at midnight (the day starts at one) and ends back over midnight.
        {"America/Santiago", QDateTime(QDate(2026, 9, 5), QTime(12, 0), Qt::UTC), 36, 5},
        {"America/Santiago", QDateTime(QDate(2026, 4, 4), QTime(12, 0), Qt::UTC), 36, 5},
        {"Australia/Lord_Howe", QDateTime(QDate(2026, 4, 4), QTime(0, 0), Qt::UTC), 48, 11},
        {"Asia/Kathmandu", QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC), 72, 13},
        {"UTC", QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC), 72, 13},
    };
    for (const Span& span : spans) {
        SCOPED_TRACE(span.zone);
        const DayKeyCalendar calendar{QTimeZone(span.zone)};
        ASSERT_TRUE(calendar.timeZone().isValid());
        KeptDayKey kept;
        Date instant = Date::fromQDateTime(span.start);
        const Date end = instant.addingSeconds(span.hours * 3600.0);
        int reads = 0;
        while (instant < end) {
            ASSERT_EQ(kept.at(instant, calendar), dayKey(instant, calendar))
                << instant.toQDateTime().toString(Qt::ISODate).toStdString();
            ++reads;
            // Every tenth reading the clock is set back by half an hour.
            instant = instant.addingSeconds(reads % 10 == 0 ? -30 * 60.0 : span.stepMinutes * 60.0);
        }
        EXPECT_LT(kept.workings() * 4, std::uint64_t(reads)) << "the key was worked out at most readings";
    }
    // Another calendar at the same moment is worked out for that calendar.
    const DayKeyCalendar berlin(QTimeZone("Europe/Berlin"));
    const DayKeyCalendar tokyo(QTimeZone("Asia/Tokyo"));
    KeptDayKey kept;
    const Date evening = at(berlin, 2026, 3, 1, 20, 0, 0);
    EXPECT_EQ(kept.at(evening, berlin), "2026-03-01");
    EXPECT_EQ(kept.at(evening, tokyo), "2026-03-02");
}

TEST(ActivityLog, AdjustKeepsOnlyCountsOfAtLeastOne)
{
    const struct {
        std::optional<std::int64_t> before;
        std::int64_t delta;
        std::optional<std::int64_t> after;
    } rows[] = {
        {std::nullopt, 1, 1}, {2, 3, 5}, {1, -1, std::nullopt}, {3, -5, std::nullopt}, {std::nullopt, -1, std::nullopt},
        {std::numeric_limits<std::int64_t>::max(), 1, std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& row : rows) {
        ActivityLog log;
        if (row.before)
            log.tasksCompleted[QStringLiteral("2026-03-01")] = *row.before;
        log.adjustTasksCompleted(QStringLiteral("2026-03-01"), row.delta);
        const auto found = log.tasksCompleted.find(QStringLiteral("2026-03-01"));
        if (row.after) {
            ASSERT_NE(found, log.tasksCompleted.end());
            EXPECT_EQ(found->second, *row.after);
        } else {
            EXPECT_EQ(found, log.tasksCompleted.end());
        }
    }
}

TEST(ActivityLog, PruneAndJson)
{
    ActivityLog log;
    log.tasksCompleted = {{"2025-01-24", 1}, {"2025-01-25", 2}, {"2026-03-01", 3}, {"notes", 4}, {"1999", 5}};
    log.prune(QStringLiteral("2025-01-25"));
    EXPECT_EQ(log.tasksCompleted, (std::map<QString, std::int64_t>{{"2025-01-25", 2}, {"2026-03-01", 3}, {"notes", 4}}));

    EXPECT_EQ(ActivityLog::fromJson(parseJson(R"({"tasksCompleted": {}})")), ActivityLog{});
    EXPECT_EQ(ActivityLog::fromJson(log.toJson()), log);
    EXPECT_EQ(dumpJson(ActivityLog{}.toJson()), "{\n  \"tasksCompleted\": {}\n}\n");
    for (const char* bad : {"{}", R"({"tasksCompleted": null})", R"({"tasksCompleted": {"2026-03-01": "1"}})",
                            R"({"tasksCompleted": []})", "[]"})
        EXPECT_THROW(ActivityLog::fromJson(parseJson(bad)), DecodingError) << bad;
}
