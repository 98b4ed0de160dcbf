#pragma once

#include "features/money/ExpenseCalendar.h"
#include "features/money/ExpenseTotals.h"
#include "features/money/model/Expense.h"

#include <optional>
#include <vector>

// The figures of the expense log: totals of a day, a month and the budget period, a day's
// entries, the month by category, the category to offer first and the share of the budget.
// Exact decimal sums from 0. Each function walks the log once and finds the bounds of its
// day, week or month once, in the calendar's zone, so a day of 23 or 25 hours holds what it
// should. Pure; never fails.
namespace pellorin::ExpenseMath {

// The sum of the entries on the calendar day of `day`; 0 when none.
Decimal total(const std::vector<Expense>& log, Date day, const ExpenseCalendar& calendar);

// The sum of the entries in the calendar month (and year) of `date`.
Decimal totalInMonth(const std::vector<Expense>& log, Date date, const ExpenseCalendar& calendar);

// The sum of the entries in the period of `now`: its day, its week (the calendar's week that
// holds now, from the first weekday on or before it) or its month.
Decimal periodTotal(const std::vector<Expense>& log, ExpenseBudgetPeriod period, Date now,
                    const ExpenseCalendar& calendar);

// The entries of the calendar day of `day`, newest first; equal dates keep their log order.
std::vector<Expense> entries(const std::vector<Expense>& log, Date day, const ExpenseCalendar& calendar);

// One total per category spent on in the month of `date`: the largest first, equal totals
// in the order of their titles. Empty when the month has no entries.
std::vector<ExpenseCategoryTotal> categoryTotals(const std::vector<Expense>& log, Date date,
                                                 const ExpenseCalendar& calendar);

// The category most used from 14 calendar days before `now` on (later entries count too);
// equal counts go to the smaller title; `food` when nothing counts.
ExpenseCategory suggestedCategory(const std::vector<Expense>& log, Date now, const ExpenseCalendar& calendar);

// spent ÷ budget as doubles, unclamped; none without a budget above zero.
std::optional<double> budgetFraction(const Decimal& spent, const std::optional<Decimal>& budget);

} // namespace pellorin::ExpenseMath
