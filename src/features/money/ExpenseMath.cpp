/*
 * Sums, filters and ranks the expense log by day, week or month. The period functions take their
 * bounds from an ExpenseSpan and test each entry's date against them, so the log may be in any
 * order. Figures per category are gathered in arrays indexed by the enum's value and then ranked,
 * with titles settling ties. Amounts stay decimal until the budget's share, which is a double.
 */
#include "features/money/ExpenseMath.h"

#include <QDateTime>

#include <algorithm>
#include <array>

namespace pellorin::ExpenseMath {

namespace {

// The arrays of this size are indexed by the enum's value, so the categories must be numbered from
// 0 without gaps and each have an entry in `names`; otherwise indexing would run past the end.
constexpr std::size_t kCategoryCount = EnumNames<ExpenseCategory>::names.size();

Decimal sumIn(const std::vector<Expense>& log, const ExpenseSpan& span)
{
    Decimal sum;
    for (const Expense& expense : log) {
        if (span.contains(expense.date))
            sum += expense.amount;
    }
    return sum;
}

std::size_t indexOf(ExpenseCategory category)
{
    return static_cast<std::size_t>(category);
}

// Categories ordered by their titles as plain strings.
bool titleBefore(ExpenseCategory a, ExpenseCategory b)
{
    return title(a) < title(b);
}

} // namespace

Decimal total(const std::vector<Expense>& log, Date day, const ExpenseCalendar& calendar)
{
    return sumIn(log, ExpenseSpan::dayOf(day, calendar));
}

Decimal totalInMonth(const std::vector<Expense>& log, Date date, const ExpenseCalendar& calendar)
{
    return sumIn(log, ExpenseSpan::monthOf(date, calendar));
}

Decimal periodTotal(const std::vector<Expense>& log, ExpenseBudgetPeriod period, Date now,
                    const ExpenseCalendar& calendar)
{
    switch (period) {
    case ExpenseBudgetPeriod::daily:
        return sumIn(log, ExpenseSpan::dayOf(now, calendar));
    case ExpenseBudgetPeriod::weekly:
        return sumIn(log, ExpenseSpan::weekOf(now, calendar));
    case ExpenseBudgetPeriod::monthly:
        return sumIn(log, ExpenseSpan::monthOf(now, calendar));
    }
    // Reached only by a value outside the three periods, which then totals 0.
    return {};
}

std::vector<Expense> entries(const std::vector<Expense>& log, Date day, const ExpenseCalendar& calendar)
{
    const ExpenseSpan span = ExpenseSpan::dayOf(day, calendar);
    std::vector<Expense> result;
    for (const Expense& expense : log) {
        if (span.contains(expense.date))
            result.push_back(expense);
    }
    // A plain std::sort could swap two entries with the same date.
    std::stable_sort(result.begin(), result.end(),
                     [](const Expense& a, const Expense& b) { return a.date > b.date; });
    return result;
}

std::vector<ExpenseCategoryTotal> categoryTotals(const std::vector<Expense>& log, Date date,
                                                 const ExpenseCalendar& calendar)
{
    const ExpenseSpan span = ExpenseSpan::monthOf(date, calendar);
    // An empty optional means no entry, which differs from a sum of 0: a category whose entries
    // add up to 0 is still listed.
    std::array<std::optional<Decimal>, kCategoryCount> sums;
    for (const Expense& expense : log) {
        if (!span.contains(expense.date))
            continue;
        auto& sum = sums[indexOf(expense.category)];
        sum = sum.value_or(Decimal()) + expense.amount;
    }
    std::vector<ExpenseCategoryTotal> result;
    for (std::size_t index = 0; index < kCategoryCount; ++index) {
        if (sums[index])
            result.push_back({static_cast<ExpenseCategory>(index), *sums[index]});
    }
    // Totals of 25, 40 and 25 come out as 40 first, then the two 25s by title, so the order does
    // not hang on how std::sort treats ties.
    std::sort(result.begin(), result.end(), [](const ExpenseCategoryTotal& a, const ExpenseCategoryTotal& b) {
        if (a.total != b.total)
            return a.total > b.total;
        return titleBefore(a.category, b.category);
    });
    return result;
}

ExpenseCategory suggestedCategory(const std::vector<Expense>& log, Date now, const ExpenseCalendar& calendar)
{
    // Fourteen calendar days back at the same time of day, whatever clock changes lie between.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(now.millisecondsSinceEpoch(), calendar.timeZone);
    // Across a one-hour clock change this spans 335 or 337 hours; subtracting a flat 336 would
    // shift the time of day.
    const QDateTime back = local.addDays(-14);
    // Should the step back give no valid time, only entries from now on count.
    const Date start = back.isValid() ? Date::fromQDateTime(back) : now;

    std::array<int, kCategoryCount> counts{};
    bool any = false;
    for (const Expense& expense : log) {
        if (expense.date >= start) {
            ++counts[indexOf(expense.category)];
            any = true;
        }
    }
    if (!any)
        return ExpenseCategory::food;
    std::optional<ExpenseCategory> best;
    for (std::size_t index = 0; index < kCategoryCount; ++index) {
        const auto category = static_cast<ExpenseCategory>(index);
        if (counts[index] == 0)
            continue;
        // With counts 3, 5 and 5 the second category replaces the first, and the third replaces
        // the second only if its title sorts earlier.
        if (!best || counts[index] > counts[indexOf(*best)] ||
            (counts[index] == counts[indexOf(*best)] && titleBefore(category, *best)))
            best = category;
    }
    // The early return has dealt with an empty window, so some count is above zero and `best` is
    // set.
    return *best;
}

// The check comes before the division, so the divisor is above zero as a decimal. 45 of 60 gives
// 0.75 and 90 of 60 gives 1.5, which callers must clamp if they need a share of a whole.
std::optional<double> budgetFraction(const Decimal& spent, const std::optional<Decimal>& budget)
{
    if (!budget || *budget <= Decimal())
        return std::nullopt;
    return spent.toDouble() / budget->toDouble();
}

} // namespace pellorin::ExpenseMath
