/*
 * Holds the look of the spending categories and the period labels, and moves expenses and budget
 * settings between their structs and JSON. Enumerator values index the tables, and names are
 * translated at each call. One template decodes an expense from either kind of source, so both
 * follow the same rules, and `decodeLog` applies it entry by entry. Negative amounts become zero
 * through a shared helper on reading.
 */
#include "features/money/model/Expense.h"

#include "store/coding/JsonCoding.h"

#include <QCoreApplication>

namespace pellorin {

namespace {

struct CategoryLook {
    const char* title;
    const char* symbolName;
    ExpenseColour colour;
};

// Rows stand in the order of the `ExpenseCategory` enumerators, since `look` uses the enumerator's
// value as the index: `home` is 2 and finds the third row. Reordering only one side would give
// categories each other's name and colour.
constexpr std::array<CategoryLook, 8> kCategoryLooks{{
    {QT_TRANSLATE_NOOP("ExpenseCategory", "Food"), "fork.knife", {224, 164, 88}},
    {QT_TRANSLATE_NOOP("ExpenseCategory", "Transport"), "car.fill", {28, 121, 255}},
    {QT_TRANSLATE_NOOP("ExpenseCategory", "Home"), "house.fill", {124, 108, 240}},
    {QT_TRANSLATE_NOOP("ExpenseCategory", "Shopping"), "bag.fill", {224, 107, 180}},
    {QT_TRANSLATE_NOOP("ExpenseCategory", "Fun"), "gamecontroller.fill", {240, 147, 43}},
    {QT_TRANSLATE_NOOP("ExpenseCategory", "Health"), "cross.case.fill", {224, 90, 90}},
    {QT_TRANSLATE_NOOP("ExpenseCategory", "Work"), "briefcase.fill", {63, 167, 160}},
    {QT_TRANSLATE_NOOP("ExpenseCategory", "Other"), "circle.grid.2x2.fill", {142, 151, 166}},
}};
// Compares counts only: a category added without a row stops the build, but a wrong order passes.
static_assert(kCategoryLooks.size() == enumCaseCount<ExpenseCategory>());

constexpr std::array<const char*, 3> kPeriodLabels{
    QT_TRANSLATE_NOOP("ExpenseBudgetPeriod", "Day"),
    QT_TRANSLATE_NOOP("ExpenseBudgetPeriod", "Week"),
    QT_TRANSLATE_NOOP("ExpenseBudgetPeriod", "Month"),
};
static_assert(kPeriodLabels.size() == enumCaseCount<ExpenseBudgetPeriod>());

const CategoryLook& look(ExpenseCategory category)
{
    // `at` throws std::out_of_range for a value outside the table instead of reading past its end.
    return kCategoryLooks.at(static_cast<std::size_t>(category));
}

constexpr double kKeptSeconds = 63'072'000; // 730 days

Decimal notNegative(const Decimal& value)
{
    return value.isNegative() ? Decimal(0) : value;
}

} // namespace

QString title(ExpenseCategory category)
{
    // The context must be the one given to QT_TRANSLATE_NOOP in the table; with another, the
    // lookup finds no translation and returns the English source text.
    return QCoreApplication::translate("ExpenseCategory", look(category).title);
}

QString symbolName(ExpenseCategory category)
{
    return QString::fromLatin1(look(category).symbolName);
}

ExpenseColour color(ExpenseCategory category)
{
    return look(category).colour;
}

QString label(ExpenseBudgetPeriod period)
{
    return QCoreApplication::translate("ExpenseBudgetPeriod", kPeriodLabels.at(static_cast<std::size_t>(period)));
}

QString Expense::displayTitle() const
{
    return note ? *note : title(category);
}

std::vector<Expense> Expense::pruned(const std::vector<Expense>& log, Date now)
{
    // Only this lower end is checked, so an expense dated after `now` is kept too.
    const Date cutoff = now.addingSeconds(-kKeptSeconds);
    std::vector<Expense> kept;
    kept.reserve(log.size());
    for (const Expense& expense : log) {
        if (expense.date >= cutoff)
            kept.push_back(expense);
    }
    return kept;
}

namespace {

// Over a Json object or a FlatObject (an expense read straight from the state file).
template <class Object>
Expense decodeExpense(const Object& value)
{
    Expense expense;
    expense.id = coding::readUuid(coding::required(value, "id"));
    expense.amount = notNegative(coding::readDecimal(coding::required(value, "amount")));
    expense.category = coding::lenient(value, "category", ExpenseCategory::other, decodeEnum<ExpenseCategory>);
    expense.note = coding::optional(value, "note", coding::readString);
    expense.date = coding::readDate(coding::required(value, "date"));
    return expense;
}

} // namespace

Expense Expense::fromJson(const Json& value)
{
    return decodeExpense(coding::object(value));
}

Expense Expense::fromMembers(const coding::FlatObject& members)
{
    return decodeExpense(members);
}

Json Expense::toJson() const
{
    Json result = Json::object();
    result["id"] = coding::writeUuid(id);
    result["amount"] = coding::writeDecimal(amount);
    result["category"] = encodeEnum(category);
    if (note)
        result["note"] = coding::writeString(*note);
    result["date"] = coding::writeDate(date);
    return result;
}

std::vector<Expense> Expense::decodeLog(const Json& array, bool& hadUnreadable)
{
    if (!array.is_array())
        throw DecodingError("expected an array of expenses");
    // Set only after the array check, so that throw leaves the caller's flag as it was.
    hadUnreadable = false;
    std::vector<Expense> log;
    log.reserve(array.size());
    for (const Json& element : array) {
        // The try stands inside the loop, so a bad entry costs only itself: good, bad, good gives
        // two expenses and a true flag. Exceptions of other types still leave the method.
        try {
            log.push_back(fromJson(element));
        } catch (const DecodingError&) {
            hadUnreadable = true;
        }
    }
    return log;
}

ExpenseSettings ExpenseSettings::fromJson(const Json& value)
{
    coding::object(value);
    ExpenseSettings settings;
    // Zero and none stay distinct: a stored -20 becomes a budget of 0, while a missing one stays
    // without a value. Wrapping the result in std::optional gives it the same type as the fallback
    // below.
    const auto readBudget = [](const Json& budget) { return std::optional<Decimal>(notNegative(coding::readDecimal(budget))); };
    settings.dailyBudget = coding::lenient(value, "dailyBudget", std::optional<Decimal>(), readBudget);
    settings.budgetPeriod = coding::lenient(value, "budgetPeriod", ExpenseBudgetPeriod::daily, decodeEnum<ExpenseBudgetPeriod>);
    return settings;
}

Json ExpenseSettings::toJson() const
{
    Json result = Json::object();
    if (dailyBudget)
        result["dailyBudget"] = coding::writeDecimal(*dailyBudget);
    result["budgetPeriod"] = encodeEnum(budgetPeriod);
    return result;
}

} // namespace pellorin
