/*
 * Checks the plain functions behind the habit history: a count becomes a level, a colour and a
 * tooltip, a click becomes a pick, and a year's weeks become month marks, grid cells, dates and
 * opacities. Each test first builds a HabitsWorld, which sets the zone and locale that day starts
 * and date texts depend on. Dates come from day(), and the month test builds its own weeks and
 * passes them to the mark, hit-test and date functions in turn.
 */
#include "features/clock/ClockFixtures.h"
#include "features/habits/ActivityCell.h"
#include "features/habits/HabitsRules.h"

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// Keep one alive for the whole test, and build it before any date is made or formatted. The
// default locale gives texts such as "Sat, 13 Dec".
struct HabitsWorld {
    explicit HabitsWorld(const char* locale = "en_GB.UTF-8")
        : environment({{"TZ", QByteArray("Europe/Berlin")}, {"LC_ALL", QByteArray(locale)}})
    {
    }
    ScopedEnvironment environment;
};

// Goes through the day-key calendar, so a result can be compared for equality with days made
// there, as the dateAt check does.
Date day(int year, int month, int dayOfMonth)
{
    return dayKeyCalendar().startOfDay(QDate(year, month, dayOfMonth));
}

} // namespace

TEST(ActivityCell, LevelsColoursAndTooltips)
{
    HabitsWorld world;
    // The cases sit on the edges of the steps: a negative count falls to level 0, 3 and 4 share
    // level 3, and 5 or more stays at 4.
    const std::pair<std::int64_t, int> levels[] = {{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 4}, {40, 4}};
    for (const auto& [count, level] : levels)
        EXPECT_EQ(ActivityCell::level(count), level) << count;

    EXPECT_EQ(ActivityCell::levelColor(0, DockTheme::flat), QColor(38, 38, 38));
    EXPECT_EQ(ActivityCell::levelColor(1, DockTheme::dark).rgba(), qRgba(161, 161, 161, 128));
    EXPECT_EQ(ActivityCell::levelColor(2, DockTheme::flatWhite), QColor(154, 160, 170));
    // QColor::rgb() reports full alpha, so the mask drops the top byte and leaves only the colour
    // to compare.
    EXPECT_EQ(ActivityCell::levelColor(1, DockTheme::light).rgb() & 0xFFFFFF, 0x9AA0AAu);
    EXPECT_EQ(ActivityCell::levelColor(3, DockTheme::light).rgba(), qRgba(22, 24, 28, 191));
    // Level 7 is above the 4 that level() tops out at here, and it must still give a colour.
    EXPECT_EQ(ActivityCell::levelColor(7, DockTheme::glass), QColor(Qt::white));

    const Date saturday = day(2025, 12, 13);
    EXPECT_EQ(ActivityCell::helpText(saturday, 0), QStringLiteral("Nothing finished on Sat, 13 Dec"));
    EXPECT_EQ(ActivityCell::helpText(saturday, 1), QStringLiteral("1 finished on Sat, 13 Dec"));
    EXPECT_EQ(ActivityCell::helpText(saturday, 7), QStringLiteral("7 finished on Sat, 13 Dec"));
    const Date today = day(2025, 12, 14);
    EXPECT_EQ(dayLabel(today, today), QStringLiteral("Today"));
    EXPECT_EQ(dayLabel(saturday, today), QStringLiteral("Yesterday"));
    EXPECT_EQ(dayLabel(day(2025, 12, 12), today), QStringLiteral("Fri, 12 Dec"));
}

TEST(HabitsRules, PickRuleAndSentences)
{
    HabitsWorld world;
    const Date today = day(2026, 5, 20);
    const Date past = day(2026, 5, 3);
    // Nothing picked: a click picks the day, today included.
    EXPECT_EQ(HabitsRules::pick(past, today, true), past);
    // The arguments are the clicked day, the day in detail and whether nothing is picked. Clicked
    // and detailed day are equal here and in the next check; only the flag decides between setting
    // a pick and clearing it.
    EXPECT_EQ(HabitsRules::pick(today, today, true), today);
    // The detailed day clicked again goes back to today; another day moves the pick.
    EXPECT_EQ(HabitsRules::pick(past, past, false), std::nullopt);
    EXPECT_EQ(HabitsRules::pick(today, past, false), today);

    EXPECT_EQ(HabitsRules::streakText(0), QString());
    EXPECT_EQ(HabitsRules::streakText(1), QStringLiteral("1 day streak"));
    EXPECT_EQ(HabitsRules::streakText(12), QStringLiteral("12 day streak"));
    // Takes the finished count, whether the day is today, and how many tasks can still be listed.
    // A count of 3 with none listed means they were cleared; with tasks listed no sentence is
    // needed.
    EXPECT_EQ(HabitsRules::taskSentence(0, true, 0), QStringLiteral("Finish a task and today's dot fills in."));
    EXPECT_EQ(HabitsRules::taskSentence(0, false, 0), QStringLiteral("Nothing finished that day."));
    EXPECT_EQ(HabitsRules::taskSentence(3, false, 0),
              QStringLiteral("Those finished tasks have been cleared. The dot keeps the day."));
    EXPECT_EQ(HabitsRules::taskSentence(3, true, 2), QString());
}

TEST(HabitsRules, MonthMarksOf2026AndTheHitTest)
{
    HabitsWorld world("en_US.UTF-8");
    // The weeks as the store forms them: Monday 29 December 2025 to Sunday 3 January 2027.
    HabitsRules::Weeks weeks;
    // Both ends count: 28 December is 364 days after the first Monday, so 52 steps make 53 weeks.
    for (QDate monday(2025, 12, 29); monday <= QDate(2026, 12, 28); monday = monday.addDays(7)) {
        std::vector<Date> week;
        for (int d = 0; d < 7; ++d)
            week.push_back(dayKeyCalendar().startOfDay(monday.addDays(d)));
        weeks.push_back(week);
    }
    ASSERT_EQ(weeks.size(), 53u);
    // A month is marked at the column holding its first day: 1 February 2026 is the Sunday of the
    // week from 26 January, column 4.
    const std::vector<HabitsRules::MonthMark> expected = {
        {0, "Jan"}, {4, "Feb"}, {8, "Mar"}, {13, "Apr"}, {17, "May"}, {22, "Jun"},
        {26, "Jul"}, {30, "Aug"}, {35, "Sep"}, {39, "Oct"}, {43, "Nov"}, {48, "Dec"}};
    EXPECT_EQ(HabitsRules::monthMarks(weeks, 2026), expected);
    // 1 January 2027 in the last column gives no mark in 2026.
    EXPECT_TRUE(HabitsRules::monthMarks({}, 2026).empty());

    const double pitch = 10;
    const struct {
        QPointF point;
        std::optional<HabitsRules::GridCell> cell;
    } rows[] = {
        {{0, 0}, HabitsRules::GridCell{0, 0}},
        {{9.5, 9.5}, HabitsRules::GridCell{0, 0}}, // the gap right of and below the first dot
        {{10, 0}, HabitsRules::GridCell{1, 0}},
        {{529.9, 69.9}, HabitsRules::GridCell{52, 6}},
        {{530, 5}, std::nullopt},
        {{5, 70}, std::nullopt},
        {{-0.1, 5}, std::nullopt},
    };
    // With a pitch of 10, 53 columns and 7 rows accept x from 0 to below 530 and y from 0 to below
    // 70. Truncating -0.1 would wrongly give column 0, so negative points need their own row.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.point.x());
        EXPECT_EQ(HabitsRules::cellAt(row.point, pitch, weeks.size()), row.cell);
    }
    EXPECT_EQ(HabitsRules::dateAt(weeks, HabitsRules::GridCell{0, 1}), day(2025, 12, 30));
    // Column 53 is one past the last, and must give no date instead of reading beyond the weeks.
    EXPECT_EQ(HabitsRules::dateAt(weeks, HabitsRules::GridCell{53, 0}), std::nullopt);

    const Date today = day(2026, 12, 30);
    const HabitsRules::YearRange range = HabitsRules::yearRange(2026, today);
    // Past days outside the year get 0.35, past days inside it 1, and coming days inside it 0.2.
    // The last check moves today to 5 January 2027, so that 2 January is past but still outside
    // 2026.
    EXPECT_DOUBLE_EQ(HabitsRules::dotOpacity(day(2025, 12, 29), today, range), 0.35);
    EXPECT_DOUBLE_EQ(HabitsRules::dotOpacity(day(2026, 6, 1), today, range), 1);
    EXPECT_DOUBLE_EQ(HabitsRules::dotOpacity(day(2026, 12, 31), today, range), 0.2);
    EXPECT_DOUBLE_EQ(HabitsRules::dotOpacity(day(2027, 1, 2), day(2027, 1, 5), range), 0.35);
}
