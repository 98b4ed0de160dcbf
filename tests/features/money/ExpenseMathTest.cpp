/*
 * Checks the sums behind the expenses view: totals by day, week and month, the order of entries
 * and categories, the suggested category and the share of a budget used. Each test builds a small
 * log and asks for a day or period through a calendar, which holds the time zone and the first
 * weekday. The same instant can therefore fall on different days or in different weeks, and the
 * tests vary the calendar over one log to show it. Several logs use powers of two as amounts, so a
 * wrong total tells which entries were counted.
 */
#include "features/money/ExpenseMath.h"

#include "support/Literals.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace pellorin;
using pellorin::test::dec;

namespace {

// The zone is an IANA name. The first weekday matters only for weekly totals, so tests of days and
// months can leave it at Sunday.
ExpenseCalendar calendar(const char* zone, Qt::DayOfWeek first = Qt::Sunday)
{
    return {QTimeZone(QByteArray(zone)), first};
}

// The instant of a wall-clock time in `zone`.
Date local(const char* zone, int year, int month, int day, int hour, int minute = 0)
{
    // The zone turns the wall-clock time into an instant. A time that occurs twice when clocks go
    // back cannot be told apart this way, so such entries are given in UTC instead.
    return Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone(QByteArray(zone))));
}

Expense spend(const char* amount, Date date, ExpenseCategory category = ExpenseCategory::food)
{
    Expense expense;
    // Each expense gets a fresh id, so entries with the same amount and date can still be told
    // apart.
    expense.id = QUuid::createUuid();
    expense.amount = dec(amount);
    expense.category = category;
    expense.date = date;
    return expense;
}

constexpr const char* kBerlinId = "Europe/Berlin";

} // namespace

TEST(ExpenseMath, DayTotalsAreExactAndFollowTheZone)
{
    const Date lateMonday = local(kBerlinId, 2026, 3, 2, 23, 59);
    const Date earlyTuesday = local(kBerlinId, 2026, 3, 3, 0, 1);
    // In binary floating point neither 12.10 nor 0.20 can be held exactly; as decimals they must
    // add up to exactly 12.30.
    const std::vector<Expense> log{spend("12.10", lateMonday), spend("0.20", lateMonday), spend("5", earlyTuesday)};
    const ExpenseCalendar berlin = calendar(kBerlinId);
    const ExpenseCalendar newYork = calendar("America/New_York");

    struct Row {
        const char* name;
        Date day;
        ExpenseCalendar calendar;
        const char* total;
    };
    const Row rows[] = {
        {"23:59 stays on its day", local(kBerlinId, 2026, 3, 2, 12), berlin, "12.30"},
        {"00:01 is the next day", local(kBerlinId, 2026, 3, 3, 12), berlin, "5"},
        {"a day without entries", local(kBerlinId, 2026, 3, 4, 12), berlin, "0"},
        // In New York all three fall on Monday afternoon and evening.
        {"another zone moves them together", local("America/New_York", 2026, 3, 2, 12), newYork, "17.30"},
        {"and empties the next day", local("America/New_York", 2026, 3, 3, 12), newYork, "0"},
    };
    for (const Row& row : rows) {
        const Decimal total = ExpenseMath::total(log, row.day, row.calendar);
        EXPECT_EQ(total, dec(row.total)) << row.name;
        EXPECT_EQ(total.toText(), dec(row.total).toText()) << row.name; // 12.30, digit for digit
    }
}

TEST(ExpenseMath, ClockChangeDaysHoldTheirOwnHours)
{
    // 29 March 2026 has 23 hours in Berlin, 25 October 2026 has 25.
    const ExpenseCalendar berlin = calendar(kBerlinId);
    // 02:30 comes twice on 25 October, an hour apart, and both must count for that day. The
    // neighbours half an hour outside each midnight catch a day taken as a fixed 24 hours.
    const std::vector<Expense> log{
        spend("1", local(kBerlinId, 2026, 3, 28, 23, 30)), spend("2", local(kBerlinId, 2026, 3, 29, 0, 30)),
        spend("4", local(kBerlinId, 2026, 3, 29, 23, 30)), spend("8", local(kBerlinId, 2026, 3, 30, 0, 30)),
        spend("16", Date::fromIsoText("2026-10-25T00:30:00Z").value()), // 02:30 summer time
        spend("32", Date::fromIsoText("2026-10-25T01:30:00Z").value()), // 02:30 winter time
        spend("64", local(kBerlinId, 2026, 10, 25, 23, 30)), spend("128", local(kBerlinId, 2026, 10, 26, 0, 30)),
    };
    // 2 + 4 = 6 for the short day and 16 + 32 + 64 = 112 for the long one; any other sum means an
    // entry crossed midnight.
    EXPECT_EQ(ExpenseMath::total(log, local(kBerlinId, 2026, 3, 29, 12), berlin), dec("6"));
    EXPECT_EQ(ExpenseMath::total(log, local(kBerlinId, 2026, 10, 25, 12), berlin), dec("112"));
    EXPECT_EQ(ExpenseMath::entries(log, local(kBerlinId, 2026, 10, 25, 1), berlin).size(), 3U);
}

TEST(ExpenseMath, WeeksStartOnTheCalendarsFirstWeekday)
{
    // Sunday 1 March 2026: the first day of an en_US week, the last of a de_DE one.
    const ExpenseCalendar sundayFirst = calendar("UTC", Qt::Sunday);
    const ExpenseCalendar mondayFirst = calendar("UTC", Qt::Monday);
    const std::vector<Expense> log{
        spend("1", local("UTC", 2026, 2, 27, 10)), // Friday, the day before yesterday
        spend("2", local("UTC", 2026, 2, 28, 10)), // Saturday
        spend("4", local("UTC", 2026, 3, 1, 10)),  // Sunday
        spend("8", local("UTC", 2026, 3, 2, 10)),  // Monday
    };
    const Date sunday = local("UTC", 2026, 3, 1, 18);
    // With Sunday first, the week runs from 1 to 7 March and holds 4 + 8 = 12. Monday's entry is
    // later than the instant asked for but still counts, since the whole period is summed and not
    // only the part already past.
    EXPECT_EQ(ExpenseMath::periodTotal(log, ExpenseBudgetPeriod::weekly, sunday, sundayFirst), dec("12"));
    // With Monday first, the week runs from 23 February to 1 March: 1 + 2 + 4 = 7.
    EXPECT_EQ(ExpenseMath::periodTotal(log, ExpenseBudgetPeriod::weekly, sunday, mondayFirst), dec("7"));
    EXPECT_EQ(ExpenseMath::periodTotal(log, ExpenseBudgetPeriod::daily, sunday, mondayFirst), dec("4"));
    EXPECT_EQ(ExpenseMath::periodTotal(log, ExpenseBudgetPeriod::monthly, sunday, mondayFirst), dec("12"));
    // A month is found from any day in it, here the 10th at midnight, and ends before 1 March: 1 +
    // 2 = 3.
    EXPECT_EQ(ExpenseMath::totalInMonth(log, local("UTC", 2026, 2, 10, 0), mondayFirst), dec("3"));

    // The week across New Year: Sunday 28 December 2025 to Saturday 3 January 2026.
    const std::vector<Expense> newYear{spend("1", local("UTC", 2025, 12, 27, 10)),
                                       spend("2", local("UTC", 2025, 12, 28, 10)),
                                       spend("4", local("UTC", 2026, 1, 3, 10)),
                                       spend("8", local("UTC", 2026, 1, 4, 10))};
    EXPECT_EQ(ExpenseMath::periodTotal(newYear, ExpenseBudgetPeriod::weekly, local("UTC", 2026, 1, 2, 9), sundayFirst),
              dec("6"));
    // With Monday first, the same Friday lies in the week from 29 December to 4 January, so the
    // entry of 28 December drops out and that of 4 January comes in: 4 + 8 = 12.
    EXPECT_EQ(ExpenseMath::periodTotal(newYear, ExpenseBudgetPeriod::weekly, local("UTC", 2026, 1, 2, 9), mondayFirst),
              dec("12"));
    EXPECT_EQ(ExpenseMath::periodTotal(newYear, ExpenseBudgetPeriod::monthly, local("UTC", 2026, 1, 2, 9), mondayFirst),
              dec("12"));
}

TEST(ExpenseMath, EntriesOfADayComeNewestFirstAndTiesKeepLogOrder)
{
    const ExpenseCalendar utc = calendar("UTC");
    const Date noon = local("UTC", 2026, 3, 1, 12);
    const std::vector<Expense> log{spend("1", noon), spend("2", local("UTC", 2026, 3, 1, 18)), spend("3", noon),
                                   spend("4", local("UTC", 2026, 3, 2, 1))};
    // The 18:00 entry comes first. The two noon entries have equal dates, so only a sort that
    // keeps the order of equal items leaves them as logged; the entry at 01:00 on the next day is
    // left out.
    const std::vector<Expense> day = ExpenseMath::entries(log, noon, utc);
    ASSERT_EQ(day.size(), 3U);
    EXPECT_EQ(day[0].id, log[1].id);
    EXPECT_EQ(day[1].id, log[0].id);
    EXPECT_EQ(day[2].id, log[2].id);
    EXPECT_TRUE(ExpenseMath::entries(log, local("UTC", 2026, 3, 5, 12), utc).empty());
}

TEST(ExpenseMath, CategoryTotalsLargestFirstThenByTitle)
{
    const ExpenseCalendar utc = calendar("UTC");
    const Date day = local("UTC", 2026, 3, 10, 12);
    const std::vector<Expense> log{
        spend("4", day, ExpenseCategory::fun),  spend("10", day, ExpenseCategory::food),
        spend("6", day, ExpenseCategory::fun),  spend("25", day, ExpenseCategory::home),
        spend("99", local("UTC", 2026, 4, 1, 0), ExpenseCategory::work), // next month
    };
    // Fun is added up from two entries, 4 + 6 = 10, and ties with food, so the title decides and
    // Food comes before Fun. The 99 at midnight on 1 April shows that the month's end does not
    // belong to the month.
    const std::vector<ExpenseCategoryTotal> expected{
        {ExpenseCategory::home, dec("25")}, {ExpenseCategory::food, dec("10")}, {ExpenseCategory::fun, dec("10")}};
    EXPECT_EQ(ExpenseMath::categoryTotals(log, day, utc), expected);
    EXPECT_TRUE(ExpenseMath::categoryTotals(log, local("UTC", 2026, 5, 1, 0), utc).empty());
}

TEST(ExpenseMath, SuggestedCategoryCountsTheLastFourteenDays)
{
    const ExpenseCalendar berlin = calendar(kBerlinId);
    // Fourteen calendar days back across the clock change of 29 March: the same wall time.
    const Date now = local(kBerlinId, 2026, 4, 5, 12);
    const auto repeat = [](std::vector<Expense>& log, int count, ExpenseCategory category, Date date) {
        for (int i = 0; i < count; ++i)
            log.push_back(spend("1", date, category));
    };
    // With nothing to count, food is the fallback.
    EXPECT_EQ(ExpenseMath::suggestedCategory({}, now, berlin), ExpenseCategory::food);

    std::vector<Expense> log;
    // All entries are worth the same, so the number of entries alone sets the categories apart.
    // Three against three is a tie, which goes to the title that sorts first.
    repeat(log, 3, ExpenseCategory::work, local(kBerlinId, 2026, 3, 30, 12));
    repeat(log, 3, ExpenseCategory::fun, local(kBerlinId, 2026, 4, 6, 9)); // after now counts too
    EXPECT_EQ(ExpenseMath::suggestedCategory(log, now, berlin), ExpenseCategory::fun); // "Fun" < "Work"
    // The start of the span is included, so this fourth work entry, at noon on 22 March, breaks
    // the tie.
    repeat(log, 1, ExpenseCategory::work, local(kBerlinId, 2026, 3, 22, 12)); // exactly 14 days back
    EXPECT_EQ(ExpenseMath::suggestedCategory(log, now, berlin), ExpenseCategory::work);

    std::vector<Expense> old;
    repeat(old, 5, ExpenseCategory::health, local(kBerlinId, 2026, 3, 21, 12)); // 15 days back
    EXPECT_EQ(ExpenseMath::suggestedCategory(old, now, berlin), ExpenseCategory::food);
    // The clock change makes these fourteen days only 335 hours long. Counting back a fixed 336
    // hours would start at 11:00 on 22 March and wrongly take in this entry of 11:59.
    repeat(old, 1, ExpenseCategory::transport, local(kBerlinId, 2026, 3, 22, 11, 59)); // a minute early
    EXPECT_EQ(ExpenseMath::suggestedCategory(old, now, berlin), ExpenseCategory::food);
}

TEST(ExpenseMath, BudgetFractionIsUnclampedAndNeedsABudgetAboveZero)
{
    // The fraction passes 1 when the budget is overspent, 30 / 20 = 1.5, which callers need to
    // tell overspending from a budget just used up.
    EXPECT_EQ(ExpenseMath::budgetFraction(dec("30"), dec("20")), 1.5);
    EXPECT_EQ(ExpenseMath::budgetFraction(dec("0"), dec("20")), 0.0);
    // A budget of zero has no fraction, which also keeps the division from having a zero divisor.
    EXPECT_FALSE(ExpenseMath::budgetFraction(dec("30"), dec("0")).has_value());
    EXPECT_FALSE(ExpenseMath::budgetFraction(dec("30"), dec("-5")).has_value());
    EXPECT_FALSE(ExpenseMath::budgetFraction(dec("30"), std::nullopt).has_value());
}

TEST(ExpenseCalendar, CurrentReadsTheZoneAndTheFirstWeekdayAtEachCall)
{
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    const ExpenseCalendar first = ExpenseCalendar::current();
    qputenv("TZ", "America/New_York");
    const ExpenseCalendar second = ExpenseCalendar::current();
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing, so the test can put back exactly what it found for the tests that follow.
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    EXPECT_EQ(first.timeZone.id(), QByteArray("Europe/Berlin"));
    EXPECT_EQ(second.timeZone.id(), QByteArray("America/New_York"));

    // The first weekday is the time locale's.
    const QByteArray savedLocale = qgetenv("LC_ALL");
    // LC_ALL takes precedence over LC_TIME and LANG, so setting it decides the time locale
    // whatever the machine has set.
    qputenv("LC_ALL", "en_US.UTF-8");
    const Qt::DayOfWeek american = ExpenseCalendar::current().firstWeekday;
    qputenv("LC_ALL", "de_DE.UTF-8");
    const Qt::DayOfWeek german = ExpenseCalendar::current().firstWeekday;
    if (savedLocale.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", savedLocale);
    EXPECT_EQ(american, Qt::Sunday);
    EXPECT_EQ(german, Qt::Monday);

    // 01:00 on Tuesday in Berlin is Monday evening in New York.
    const std::vector<Expense> log{spend("7", local(kBerlinId, 2026, 3, 3, 1))};
    // Both calendars keep the zone they were made with, though TZ has been restored since. The
    // entry is at 19:00 on Monday in New York, while the instant asked for is 06:00 on Tuesday
    // there, so the second total is 0.
    EXPECT_EQ(ExpenseMath::total(log, local(kBerlinId, 2026, 3, 3, 12), first), dec("7"));
    EXPECT_EQ(ExpenseMath::total(log, local(kBerlinId, 2026, 3, 3, 12), second), dec("0"));
}
