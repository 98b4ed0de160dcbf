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
