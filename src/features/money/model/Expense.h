#pragma once

#include "store/coding/Date.h"
#include "store/coding/Decimal.h"
#include "store/coding/EnumCoding.h"
#include "store/coding/FlatObject.h"
#include "store/coding/Json.h"

#include <QString>
#include <QUuid>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace pellorin {

// What kind of spending an expense was; stored by its case name.
enum class ExpenseCategory { food, transport, home, shopping, fun, health, work, other };

template <>
struct EnumNames<ExpenseCategory> {
    static constexpr std::array<std::string_view, 8> names{"food", "transport", "home", "shopping",
                                                           "fun",  "health",    "work", "other"};
};

// An opaque sRGB colour, 0 to 255 per channel.
struct ExpenseColour {
    int red = 0;
    int green = 0;
    int blue = 0;

    bool operator==(const ExpenseColour&) const = default;
};

// The category's name as shown ("Food"), its symbol name ("fork.knife") and its colour.
QString title(ExpenseCategory category);
QString symbolName(ExpenseCategory category);
ExpenseColour color(ExpenseCategory category);

// The length of the budget period; stored by its case name.
enum class ExpenseBudgetPeriod { daily, weekly, monthly };

template <>
struct EnumNames<ExpenseBudgetPeriod> {
    static constexpr std::array<std::string_view, 3> names{"daily", "weekly", "monthly"};
};

// "Day", "Week" or "Month".
QString label(ExpenseBudgetPeriod period);

// One spending entry in US dollars.
struct Expense {
    QUuid id;
    Decimal amount; // never negative once decoded
    ExpenseCategory category = ExpenseCategory::other;
    std::optional<QString> note;
    Date date;

    // The note when there is one, else the category's title.
    QString displayTitle() const;

    // The entries dated at or after `now` minus 730 days of 86,400 seconds, in their order.
    static std::vector<Expense> pruned(const std::vector<Expense>& log, Date now);

    // "id", "amount" and "date" are required and a "note" must be a string; a negative amount
    // reads as 0 and a missing or unknown category as `other`.
    static Expense fromJson(const Json& value);
    // The same from the members of an expense read straight from the state file.
    static Expense fromMembers(const coding::FlatObject& members);
    Json toJson() const;

    // The readable entries of a log array, in order; `hadUnreadable` tells whether any entry
    // was dropped. Throws DecodingError when `array` is not an array.
    static std::vector<Expense> decodeLog(const Json& array, bool& hadUnreadable);

    bool operator==(const Expense&) const = default;
};

// The budget options.
struct ExpenseSettings {
    // The budget for one period of `budgetPeriod`, never scaled between periods; none means no budget.
    std::optional<Decimal> dailyBudget;
    ExpenseBudgetPeriod budgetPeriod = ExpenseBudgetPeriod::daily;

    // Lenient per key: an unreadable budget is none, a negative one 0; an unreadable period is
    // `daily`. Throws DecodingError only for a value that is not an object.
    static ExpenseSettings fromJson(const Json& value);
    // "dailyBudget" only when there is a budget; "budgetPeriod" always.
    Json toJson() const;

    bool operator==(const ExpenseSettings&) const = default;
};

} // namespace pellorin
