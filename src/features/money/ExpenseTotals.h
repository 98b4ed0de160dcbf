#pragma once

#include "features/money/model/Expense.h"
#include "store/coding/Date.h"
#include "store/coding/Decimal.h"

namespace pellorin {

// What one category was spent on in a month: a row of the category breakdown.
struct ExpenseCategoryTotal {
    ExpenseCategory category = ExpenseCategory::other;
    Decimal total;

    bool operator==(const ExpenseCategoryTotal&) const = default;
};

// What was spent on one day: a bar of the week.
struct ExpenseDayTotal {
    Date date;
    Decimal total;

    bool operator==(const ExpenseDayTotal&) const = default;
};

} // namespace pellorin
