/*
 * Checks the month grid: 42 cells, six weeks from a Monday, each the moment its day begins in the
 * calendar's time zone. Most tests build a grid from a year and month with one shared Berlin
 * calendar and turn cells back into dates through the grid's own calendar. Others cover shifting
 * by months, which moments belong to the month, equality and the title.
 */
#include "flyout/MonthGrid.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

using namespace pellorin;

namespace {

const DayKeyCalendar& berlin()
{
    // Built on first use and kept until the program ends, so it outlives the grids made with it.
    static const DayKeyCalendar calendar(QTimeZone("Europe/Berlin"));
    return calendar;
}

QDate dayOf(const MonthGrid& grid, int cell)
{
    return grid.calendar().date(grid.cells().at(static_cast<std::size_t>(cell)));
}

// The cell of the 1st is its distance from Monday: 1 June 2025 is a Sunday, so it stands in cell 6
// and the grid opens on 26 May.
struct LayoutCase {
    int year;
    int month;
    QDate firstCell;
    int firstDayCell; // where the 1st of the month stands
};

TEST(MonthGridTest, StartsOnTheMondayOnOrBeforeTheFirst)
{
    const std::vector<LayoutCase> cases = {
        {2025, 9, QDate(2025, 9, 1), 0},    // starts on a Monday
        {2025, 6, QDate(2025, 5, 26), 6},   // starts on a Sunday
        {2027, 2, QDate(2027, 2, 1), 0},    // 28 days from a Monday: exactly four rows
        {2026, 3, QDate(2026, 2, 23), 6},
        {2024, 2, QDate(2024, 1, 29), 3},   // leap February from a Thursday
        {2026, 1, QDate(2025, 12, 29), 3},  // across a year
    };
    for (const LayoutCase& c : cases) {
        const MonthGrid grid(c.year, c.month, berlin());
        // An assertion that stops the test, since the checks below index up to cell 41.
        ASSERT_EQ(grid.cells().size(), 42u);
        EXPECT_EQ(dayOf(grid, 0), c.firstCell) << c.year << "-" << c.month;
        EXPECT_EQ(dayOf(grid, 0).dayOfWeek(), Qt::Monday);
        EXPECT_EQ(dayOf(grid, c.firstDayCell), QDate(c.year, c.month, 1));
        for (int i = 1; i < 42; ++i)
            EXPECT_EQ(dayOf(grid, i), c.firstCell.addDays(i)) << c.year << "-" << c.month << " cell " << i;
    }
}

TEST(MonthGridTest, FourRowFebruaryLeavesTwoWeeksOfMarch)
{
    const MonthGrid grid(2027, 2, berlin());
    // Cell 27 is 28 February, the month's last day; cells 28 to 41 are 1 to 14 March.
    EXPECT_TRUE(grid.contains(grid.cells()[27]));
    for (int i = 28; i < 42; ++i) {
        EXPECT_FALSE(grid.contains(grid.cells()[static_cast<std::size_t>(i)]));
        EXPECT_EQ(dayOf(grid, i).month(), 3);
    }
}

TEST(MonthGridTest, EveryCellIsTheStartOfItsDayAcrossDaylightSaving)
{
    // Berlin moves its clocks on 30 March and 26 October 2025.
    for (const int month : {3, 10}) {
        const MonthGrid grid(2025, month, berlin());
        // Adding 86400 seconds per cell would fail here: after the 23-hour day the cells would
        // start at 01:00, and after the 25-hour day in October at 23:00 the evening before.
        for (const Date cell : grid.cells()) {
            const QDateTime local = cell.toQDateTime().toTimeZone(berlin().timeZone());
            EXPECT_EQ(local.time(), QTime(0, 0)) << qPrintable(local.toString(Qt::ISODate));
        }
    }
    const MonthGrid march(2025, 3, berlin());
    // 30 March is cell 34 (the grid starts on 24 February): that day has 23 hours.
    EXPECT_EQ(march.cells()[35].secondsSince(march.cells()[34]), 23 * 3600);
}

TEST(MonthGridTest, ShiftsAcrossYears)
{
    // Shifts may pass several year ends: May 2025 plus 20 is month 25, which is January two years
    // on; minus 17 is month -12, which is December 2023.
    const struct {
        int year, month, by, wantYear, wantMonth;
    } cases[] = {
        {2025, 12, 1, 2026, 1}, {2026, 1, -1, 2025, 12}, {2025, 5, 0, 2025, 5},
        {2025, 5, 20, 2027, 1}, {2025, 5, -17, 2023, 12},
    };
    for (const auto& c : cases) {
        const MonthGrid shifted = MonthGrid(c.year, c.month, berlin()).shifted(c.by);
        EXPECT_EQ(shifted.year(), c.wantYear);
        EXPECT_EQ(shifted.month(), c.wantMonth);
        EXPECT_EQ(shifted, MonthGrid(c.wantYear, c.wantMonth, berlin()));
        // The first cell is compared as well, so a shift that changed the month but kept the old
        // cells would fail.
        EXPECT_EQ(dayOf(shifted, 0), dayOf(MonthGrid(c.wantYear, c.wantMonth, berlin()), 0));
    }
    // The constructor carries months outside 1 to 12 into the neighbouring year, 0 being the
    // December before.
    EXPECT_EQ(MonthGrid(2025, 13, berlin()), MonthGrid(2026, 1, berlin()));
    EXPECT_EQ(MonthGrid(2025, 0, berlin()), MonthGrid(2024, 12, berlin()));
}

TEST(MonthGridTest, ContainsTheMonthsOwnDaysToTheirLastMoment)
{
    const MonthGrid grid(2025, 6, berlin());
    for (const Date cell : grid.cells())
        EXPECT_EQ(grid.contains(cell), grid.calendar().date(cell).month() == 6);
    // One millisecond before July begins, 23:59:59.999 on 30 June, still counts as June; the start
    // of 1 July does not. The month takes in its start and leaves out its end.
    const Date lastMoment = berlin().startOfDay(QDate(2025, 7, 1)).addingSeconds(-0.001);
    EXPECT_TRUE(grid.contains(lastMoment));
    EXPECT_FALSE(grid.contains(berlin().startOfDay(QDate(2025, 7, 1))));
    EXPECT_FALSE(grid.contains(berlin().startOfDay(QDate(2025, 5, 31)).addingSeconds(86399)));
}

TEST(MonthGridTest, GridsOfOneMonthAreEqualWhateverTheDay)
{
    const MonthGrid early(berlin().startOfDay(QDate(2026, 3, 1)), berlin());
    // 86000 seconds after midnight is 23:53:20, still 31 March.
    const MonthGrid late(berlin().startOfDay(QDate(2026, 3, 31)).addingSeconds(86000), berlin());
    EXPECT_EQ(early, late);
    EXPECT_EQ(early.year(), 2026);
    EXPECT_EQ(early.month(), 3);
    // Twelve months on is March again, so this shows that the year counts in the comparison.
    EXPECT_NE(early, early.shifted(12));
}

// Locales are given by their POSIX names, with or without the encoding suffix. The last check uses
// a zone 14 hours ahead of UTC: its 1 March begins at 10:00 on 28 February in UTC, so a title
// formatted in UTC would say February.
TEST(MonthGridTest, TitleNamesTheMonthAndYearInTheLocalesOrder)
{
    const struct {
        const char* locale;
        const char* march2026;
    } cases[] = {
        {"en_US.UTF-8", "March 2026"},
        {"de_DE.UTF-8", "M\u00e4rz 2026"},
        {"fr_FR.UTF-8", "mars 2026"},
        {"ja_JP.UTF-8", "2026\u5e743\u6708"},
        {"C", "March 2026"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MonthGrid(2026, 3, berlin()).title(QString::fromLatin1(c.locale)), QString::fromUtf8(c.march2026))
            << c.locale;
    // A five-digit year is written whole, with no grouping separator.
    EXPECT_EQ(MonthGrid(12025, 1, berlin()).title(QStringLiteral("en_US")), QStringLiteral("January 12025"));
    // The month of the grid whatever the zone: midnight of the 1st in Berlin is still February in UTC.
    EXPECT_EQ(MonthGrid(2026, 3, DayKeyCalendar(QTimeZone("Pacific/Kiritimati"))).title(QStringLiteral("en_US")),
              QStringLiteral("March 2026"));
}

} // namespace
