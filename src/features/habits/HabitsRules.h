#pragma once

#include "store/coding/Date.h"

#include <QPointF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace pellorin {

// The rules of the habits flyout and its year grid, apart from the widgets that follow them.
namespace HabitsRules {

using Weeks = std::vector<std::vector<Date>>;

// The header's trailing text: empty below 1, else "N day streak" (1 included).
QString streakText(std::int64_t streak);
// The sentence under the grid when the detailed day lists no task; empty when `listed` is
// not 0 (the list shows instead).
QString taskSentence(std::int64_t count, bool isToday, std::size_t listed);
// The day picked after a click on `clicked` while `detailed` is shown: none (back to today)
// when the detailed day, other than today, is clicked again; otherwise the clicked day.
std::optional<Date> pick(Date clicked, Date detailed, bool isToday);

struct MonthMark {
    int id = 0; // the column
    QString text;
    bool operator==(const MonthMark&) const = default;
};
// A mark over each column that holds the first day of a month of `year`, named "MMM".
std::vector<MonthMark> monthMarks(const Weeks& weeks, int year);

struct GridCell {
    int column = 0;
    int row = 0;
    bool operator==(const GridCell&) const = default;
};
// The cell under `point` in the dot area (a gap counts for the dot left of or above it); none
// outside the weeks.
std::optional<GridCell> cellAt(QPointF point, double pitch, std::size_t weekCount);
// The date of a cell, none when it lies outside the weeks.
std::optional<Date> dateAt(const Weeks& weeks, std::optional<GridCell> cell);

// The start of 1 January of `year` and of the year after (`today` when that cannot be formed).
struct YearRange {
    Date start;
    Date end;
    bool contains(Date day) const { return day >= start && day < end; }
};
YearRange yearRange(int year, Date today);
// A dot's opacity: 0.2 for a day after today, 1 inside the year, 0.35 for the neighbours.
double dotOpacity(Date day, Date today, const YearRange& range);

} // namespace HabitsRules

} // namespace pellorin
