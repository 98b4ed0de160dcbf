#pragma once

#include "features/money/ExpenseCalendar.h"
#include "features/money/model/Expense.h"
#include "store/coding/Date.h"

#include <QString>

#include <optional>
#include <vector>

namespace pellorin {

struct AppState;

// What the expenses card shows, worked out from the log and the budget at one moment: today's
// short figure, the foot line and its warning, the share of the budget spent in the period
// that holds now, and the last seven days for the chart drawn without a budget. A plain value.
struct ExpensesReading {
    struct Day {
        Date id;          // the start of the day
        double value = 0; // the day's total
        QString letter;   // the first character of the abbreviated weekday
        bool isToday = false;

        bool operator==(const Day&) const = default;
    };

    QString figure;
    std::optional<QString> foot;
    bool footIsWarning = false;
    std::optional<double> budgetFraction;
    std::vector<Day> week;
    QString spoken;

    bool operator==(const ExpensesReading&) const = default;

    // The reading of `state` at `now`; with `preview` the fixed sample stands in for the log
    // and the budget is 60 in the stored period.
    static ExpensesReading of(const AppState& state, Date now, bool preview,
                              const ExpenseCalendar& calendar = ExpenseCalendar::current());

    // Seven entries, one a day from six days before `now` to now at now's time of day.
    static std::vector<Expense> previewSample(Date now, const ExpenseCalendar& calendar = ExpenseCalendar::current());
};

} // namespace pellorin
