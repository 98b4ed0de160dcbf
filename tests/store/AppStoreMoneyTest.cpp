/*
 * Checks how the store keeps assets, expenses and the budget: exact decimal sums, trimming, edits
 * and deletions by id, and the dates given to expenses. Tests build a StoreHarness and fill it
 * through the store's own calls, or copy its state, change the copy and hand it back with
 * setState. Where a ChangeProbe is used it is made after that setup, so that it judges only the
 * operation that follows as one change or none. Dates come from the harness's clock, which a test
 * may set or advance, and SystemZone swaps the process's time zone for the daylight saving cases.
 */
#include "store/AppStore.h"

#include "store/coding/JsonCoding.h"
#include "support/ChangeProbe.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// The text keeps its own number of decimals, so dec("10") and dec("10.00") are equal in value but
// differ in toText(). Tests compare the text where the decimals matter.
Decimal dec(const char* text)
{
    return Decimal::fromText(text).value();
}

// A wall-clock moment in the system's current time zone.
Date systemDate(int year, int month, int day, int hour = 12, int minute = 0, int second = 0, int ms = 0)
{
    // Built in the system zone, so that the day and hour written in a table are those of the local
    // calendar wherever the tests run.
    return Date::fromQDateTime(
        QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::systemTimeZone()));
}

// The default id is made anew on each call, so two assets share an id only when a test passes the
// same one to both.
Asset asset(const QString& name, const char* amount, QUuid id = makeUuid())
{
    return Asset{.id = id, .name = name, .amount = dec(amount), .updatedAt = Date()};
}

Expense expense(QUuid id, ExpenseCategory category, const char* amount = "5")
{
    return Expense{.id = id, .amount = dec(amount), .category = category, .note = std::nullopt, .date = Date()};
}

// Puts the process into another system time zone for one test.
class SystemZone {
public:
    // The order counts: the old value is copied before setenv, which may invalidate the pointer
    // that getenv returned, and tzset comes last because it reads the new TZ.
    explicit SystemZone(const char* zone)
    {
        dayKeyCalendar(); // the day-key calendar keeps the zone it was made in
        if (const char* previous = std::getenv("TZ"))
            previous_ = previous;
        // The last argument allows overwriting; with 0 a TZ that is already set would stay in
        // force.
        setenv("TZ", zone, 1);
        tzset();
    }
    ~SystemZone()
    {
        // An empty optional means that TZ was not set at all, which is different from set to an
        // empty text, so it is removed again instead of being written back.
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // A copy would restore the zone a second time, possibly in the middle of another test, so
    // copying is ruled out.
    SystemZone(const SystemZone&) = delete;
    SystemZone& operator=(const SystemZone&) = delete;

private:
    std::optional<std::string> previous_;
};

} // namespace

TEST(AppStoreMoney, AssetsTotalIsAnExactDecimalSum)
{
    // In binary floating point 0.1 + 0.2 is not exactly 0.3, so the second row fails if the sum
    // ever passes through a double. The last row goes 1000000.01 + 0.09 = 1000000.10, less 0.1 =
    // 1000000.00, which equals 1000000 by value. No assets give zero.
    const struct {
        std::vector<const char*> amounts;
        const char* total;
    } rows[] = {
        {{}, "0"},
        {{"0.1", "0.2"}, "0.3"},
        {{"12.5", "-20"}, "-7.5"},
        {{"1000000.01", "0.09", "-0.1"}, "1000000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.total);
        StoreHarness harness;
        // The state is a copy; nothing reaches the store until setState. The assets go in this way
        // so that the sum is tested without the rules of addAsset.
        AppState state = harness.store->state();
        for (const char* amount : row.amounts)
            state.assets.push_back(asset("A", amount));
        harness.store->setState(state);
        EXPECT_EQ(harness.store->assetsTotal(), dec(row.total));
    }
}

TEST(AppStoreMoney, AddAssetTrimsHorizontalSpaceOnly)
{
    // Spaces, tabs and the Unicode spaces U+00A0, U+2002, U+2003 and U+3000 go from both ends,
    // while line breaks stay, as in "\nHouse\n", and inner spaces are kept. A name with nothing
    // left adds no asset, which the empty optional stands for.
    const struct {
        QString given;
        std::optional<QString> stored;
    } rows[] = {
        {"Savings", "Savings"},
        {"  Savings\t", "Savings"},
        {QString::fromUtf16(u"\u00A0Car\u2003\u3000"), "Car"},
        {"\nHouse\n", "\nHouse\n"},
        {" My  flat ", "My  flat"},
        {"", std::nullopt},
        {"   \t ", std::nullopt},
        {QString::fromUtf16(u"\u2002\u00A0"), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given.toStdString());
        StoreHarness harness;
        ChangeProbe probe(harness);
        harness.store->addAsset(row.given, dec("-250.40"));
        if (!row.stored) {
            probe.expectUntouched();
            EXPECT_TRUE(harness.store->state().assets.empty());
            continue;
        }
        probe.expectOneChange();
        ASSERT_EQ(harness.store->state().assets.size(), 1u);
        const Asset& added = harness.store->state().assets.front();
        EXPECT_EQ(added.name, *row.stored);
        // Compared as text, because a comparison by value would not notice -250.40 turning into
        // -250.4.
        EXPECT_EQ(added.amount.toText(), "-250.40");
        EXPECT_EQ(added.updatedAt, harness.clock.now);
        EXPECT_FALSE(added.id.isNull());
    }
}

// Zero and negative amounts are accepted here, unlike in addExpense, so a debt can be kept as an
// asset and lowers the total: 0 + -1200 = -1200.
TEST(AppStoreMoney, AssetsAreAppendedInOrderWithTheirOwnIdsAndAnyAmount)
{
    StoreHarness harness;
    harness.store->addAsset("Cash", dec("0"));
    harness.store->addAsset("Loan", dec("-1200"));
    const std::vector<Asset>& assets = harness.store->state().assets;
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0].name, "Cash");
    EXPECT_EQ(assets[1].name, "Loan");
    EXPECT_NE(assets[0].id, assets[1].id);
    EXPECT_EQ(harness.store->assetsTotal(), dec("-1200"));
}

// Unlike updateNote, this update has no case without effect once the id is found: the rows
// "neither" and "same values" still expect one change and a new date. The new name is stored
// untrimmed, " x " staying " x ", although addAsset trims.
TEST(AppStoreMoney, UpdateAssetChangesTheGivenFieldsOfTheFirstMatchAndAlwaysTouchesItsDate)
{
    const QUuid shared = makeUuid();
    const struct {
        const char* name;
        std::optional<QString> newName;
        std::optional<Decimal> newAmount;
        QString storedName;
        const char* storedAmount;
    } rows[] = {
        {"rename", QString("Car"), std::nullopt, "Car", "10"},
        {"revalue", std::nullopt, dec("12.30"), "Bike", "12.30"},
        {"both", QString(" x "), dec("-1"), " x ", "-1"},
        {"neither", std::nullopt, std::nullopt, "Bike", "10"},
        {"same values", QString("Bike"), dec("10.00"), "Bike", "10.00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StoreHarness harness;
        AppState state = harness.store->state();
        // Bike and Twin carry the same id and Bike comes first, so only position 1 may change.
        // Other stands before them to show that the match goes by id and not by position.
        state.assets = {asset("Other", "1"), asset("Bike", "10", shared), asset("Twin", "3", shared)};
        harness.store->setState(state);
        harness.clock.advance(60);

        // Made after setState and the clock's advance, so the one change it expects is that of
        // updateAsset.
        ChangeProbe probe(harness);
        harness.store->updateAsset(shared, row.newName, row.newAmount);
        probe.expectOneChange();
        const std::vector<Asset>& assets = harness.store->state().assets;
        EXPECT_EQ(assets[1].name, row.storedName);
        EXPECT_EQ(assets[1].amount.toText(), row.storedAmount);
        EXPECT_EQ(assets[1].updatedAt, harness.clock.now);
        // The local state still holds what was put into the store, so it serves as the picture of
        // both neighbours before the edit.
        EXPECT_EQ(assets[0], state.assets[0]);
        EXPECT_EQ(assets[2], state.assets[2]);
    }
}

// One probe spans all four calls, so a change made by any of them fails the test. The store holds
// an asset and an expense, so the calls have entries to search and reject, not just empty lists.
TEST(AppStoreMoney, UnknownIdsChangeNothing)
{
    StoreHarness harness;
    AppState state = harness.store->state();
    state.assets = {asset("Bike", "10")};
    state.expenseLog = {expense(makeUuid(), ExpenseCategory::food)};
    harness.store->setState(state);
    const QUuid unknown = makeUuid();

    ChangeProbe probe(harness);
    harness.store->updateAsset(unknown, QString("Car"), dec("1"));
    harness.store->deleteAsset(unknown);
    harness.store->setExpenseCategory(unknown, ExpenseCategory::fun);
    harness.store->deleteExpense(unknown);
    probe.expectUntouched();
    EXPECT_EQ(harness.store->state(), state);
}

// The blocks share one harness and depend on their order: the category steps need both entries
// with the shared id, and the deletion then removes them.
TEST(AppStoreMoney, DeletingRemovesEveryEntryWithTheIdWhileTheCategoryChangesOnlyTheFirst)
{
    const QUuid shared = makeUuid();
    const QUuid other = makeUuid();
    StoreHarness harness;
    AppState state = harness.store->state();
    state.assets = {asset("A", "1", shared), asset("B", "2", other), asset("C", "3", shared)};
    state.expenseLog = {expense(shared, ExpenseCategory::food), expense(other, ExpenseCategory::home),
                        expense(shared, ExpenseCategory::food)};
    harness.store->setState(state);

    {
        SCOPED_TRACE("category equal to the first match's");
        ChangeProbe probe(harness);
        // The first match is food already, so nothing is to be done. The comparison is with that
        // entry alone.
        harness.store->setExpenseCategory(shared, ExpenseCategory::food);
        probe.expectUntouched();
    }
    {
        SCOPED_TRACE("new category");
        ChangeProbe probe(harness);
        harness.store->setExpenseCategory(shared, ExpenseCategory::health);
        probe.expectOneChange();
        const std::vector<Expense>& log = harness.store->state().expenseLog;
        EXPECT_EQ(log[0].category, ExpenseCategory::health);
        EXPECT_EQ(log[1].category, ExpenseCategory::home);
        EXPECT_EQ(log[2].category, ExpenseCategory::food);
    }
    {
        SCOPED_TRACE("delete");
        ChangeProbe probe(harness);
        harness.store->deleteExpense(shared);
        harness.store->deleteAsset(shared);
        EXPECT_TRUE(harness.store->hasPendingSave());
        // Positions 0 and 2 had the shared id in both lists. Each call clears its own list of both
        // entries, and only the middle one is left.
        ASSERT_EQ(harness.store->state().expenseLog.size(), 1u);
        EXPECT_EQ(harness.store->state().expenseLog[0].id, other);
        ASSERT_EQ(harness.store->state().assets.size(), 1u);
        EXPECT_EQ(harness.store->state().assets[0].id, other);
    }
}

TEST(AppStoreMoney, AssetsHiddenOnDockIsStoredWhenItDiffers)
{
    StoreHarness harness;
    {
        ChangeProbe probe(harness);
        // A fresh store has the flag off, so false is no change. The block ends this probe before
        // the next one is made.
        harness.store->setAssetsHiddenOnDock(false);
        probe.expectUntouched();
    }
    ChangeProbe probe(harness);
    harness.store->setAssetsHiddenOnDock(true);
    probe.expectOneChange();
    EXPECT_TRUE(harness.store->state().assetsSettings.hiddenOnDock);
}

TEST(AppStoreMoney, AddExpenseTakesOnlyAmountsAboveZero)
{
    // The sign is judged by value: "0.00" is zero and refused like "0", while "0.01" is the
    // smallest amount here that passes. "12.345" shows that a third decimal is neither rounded nor
    // refused.
    for (const char* amount : {"0", "-5", "0.00", "-0.01", "0.01", "12.345"}) {
        SCOPED_TRACE(amount);
        StoreHarness harness;
        ChangeProbe probe(harness);
        harness.store->addExpense(dec(amount), ExpenseCategory::food, std::nullopt, std::nullopt);
        if (dec(amount) > Decimal(0)) {
            probe.expectOneChange();
            ASSERT_EQ(harness.store->state().expenseLog.size(), 1u);
            const Expense& added = harness.store->state().expenseLog.front();
            EXPECT_EQ(added.amount.toText(), amount);
            EXPECT_EQ(added.category, ExpenseCategory::food);
            EXPECT_FALSE(added.id.isNull());
        } else {
            probe.expectUntouched();
            EXPECT_TRUE(harness.store->state().expenseLog.empty());
        }
    }
}

TEST(AppStoreMoney, AddExpenseTrimsTheNoteAndDropsAnEmptyOne)
{
    // Notes lose line breaks at the ends as well, including the line separator U+2028, whereas
    // asset names keep theirs. A break inside the text stays. A note with nothing left is stored
    // as no note, not as an empty text, and the expense is added all the same.
    const struct {
        std::optional<QString> given;
        std::optional<QString> stored;
    } rows[] = {
        {std::nullopt, std::nullopt},
        {QString(""), std::nullopt},
        {QString(" \n\t \r\n "), std::nullopt},
        {QString(" \nlunch \n"), QString("lunch")},
        {QString::fromUtf16(u"\u00A0taxi\u2028"), QString("taxi")},
        {QString("two\nlines"), QString("two\nlines")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given.value_or("<none>").toStdString());
        StoreHarness harness;
        harness.store->addExpense(dec("4.50"), ExpenseCategory::food, row.given, std::nullopt);
        ASSERT_EQ(harness.store->state().expenseLog.size(), 1u);
        EXPECT_EQ(harness.store->state().expenseLog.front().note, row.stored);
    }
}

TEST(AppStoreMoney, AnExpenseForAnotherDayTakesTheTimeOfDayOfNow)
{
    const Date now = systemDate(2026, 3, 18, 14, 35, 10, 250);
    // Only the calendar day of the given moment counts. On today's date the expense takes now
    // itself, 14:35:10.250, even if 23:59:59 was given. On another day it takes that day with the
    // hour, minute and second of now and no milliseconds, so 11 March 21:00 becomes 11 March
    // 14:35:10.
    const struct {
        const char* name;
        std::optional<Date> day;
        Date expected;
    } rows[] = {
        {"no day", std::nullopt, now},
        {"today at midnight", systemDate(2026, 3, 18, 0, 0, 0), now},
        {"today late", systemDate(2026, 3, 18, 23, 59, 59), now},
        {"yesterday", systemDate(2026, 3, 17, 0, 0, 0), systemDate(2026, 3, 17, 14, 35, 10)},
        {"a week ago in the evening", systemDate(2026, 3, 11, 21, 0, 0), systemDate(2026, 3, 11, 14, 35, 10)},
        {"tomorrow", systemDate(2026, 3, 19, 6, 0, 0), systemDate(2026, 3, 19, 14, 35, 10)},
        {"last year", systemDate(2025, 12, 31, 0, 0, 0), systemDate(2025, 12, 31, 14, 35, 10)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StoreHarness harness(std::nullopt, now);
        ChangeProbe probe(harness);
        harness.store->addExpense(dec("9"), ExpenseCategory::transport, std::nullopt, row.day);
        probe.expectOneChange();
        ASSERT_EQ(harness.store->state().expenseLog.size(), 1u);
        EXPECT_EQ(harness.store->state().expenseLog.front().date, row.expected);
    }
}

TEST(AppStoreMoney, AnExpenseAtATimeTheClocksSkipOrRepeatTakesTheFirstMomentThatExists)
{
    StoreHarness harness;
    // Declared after the harness, so it is destroyed first and the old zone is back before the
    // harness goes.
    const SystemZone zone("Europe/Berlin");
    const QTimeZone berlin("Europe/Berlin");
    const auto at = [&](int month, int day, int hour, int minute) {
        return Date::fromQDateTime(QDateTime(QDate(2026, month, day), QTime(hour, minute), berlin));
    };
    // Expected moments are written in UTC because a Berlin time in the repeated hour would be
    // ambiguous: 02:30 on 25 October is 00:30 UTC the first time and 01:30 UTC the second.
    const auto utc = [](int month, int day, int hour, int minute) {
        return Date::fromQDateTime(QDateTime(QDate(2026, month, day), QTime(hour, minute), QTimeZone::utc()));
    };
    const struct {
        const char* name;
        Date now;
        Date day;
        Date expected;
    } rows[] = {
        // 29 March: 02:00 to 02:59 do not exist; the first moment after them is 03:00 (01:00 UTC).
        {"skipped", at(3, 30, 2, 30), at(3, 29, 0, 0), utc(3, 29, 1, 0)},
        // 25 October: 02:00 to 02:59 happen twice; the first time is still on summer time.
        {"repeated", at(10, 26, 2, 30), at(10, 25, 0, 0), utc(10, 25, 0, 30)},
        {"ordinary", at(10, 27, 2, 30), at(10, 26, 0, 0), utc(10, 26, 1, 30)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        harness.clock.now = row.now;
        // The rows share one store and its log grows, so each row checks the growth by one and
        // reads the last entry.
        const std::size_t before = harness.store->state().expenseLog.size();
        harness.store->addExpense(dec("1"), ExpenseCategory::other, std::nullopt, row.day);
        ASSERT_EQ(harness.store->state().expenseLog.size(), before + 1);
        EXPECT_EQ(harness.store->state().expenseLog.back().date, row.expected);
    }
}

// The second expense is given 10 March and takes 09:00 from the clock, so it is eight days older
// than the first, yet it stays behind it in the log.
TEST(AppStoreMoney, TheLogKeepsTheOrderOfEntryNotOfDate)
{
    const Date now = systemDate(2026, 3, 18, 9, 0, 0);
    StoreHarness harness(std::nullopt, now);
    harness.store->addExpense(dec("3"), ExpenseCategory::food, QString("first"), std::nullopt);
    harness.store->addExpense(dec("4"), ExpenseCategory::food, QString("second"), systemDate(2026, 3, 10));
    const std::vector<Expense>& log = harness.store->state().expenseLog;
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].note, QString("first"));
    EXPECT_EQ(log[1].note, QString("second"));
    EXPECT_LT(log[1].date, log[0].date);
    EXPECT_NE(log[0].id, log[1].id);
}

TEST(AppStoreMoney, TheBudgetIsAPositiveAmountComparedByValue)
{
    StoreHarness harness;
    // The steps run in order on one store and each starts from the budget the previous one left.
    // So "50.00" after 50 changes nothing, and zero counts as a change only when there is a budget
    // to clear.
    const struct {
        const char* name;
        std::optional<Decimal> given;
        bool changes;
        std::optional<Decimal> stored;
    } steps[] = {
        {"clearing no budget", std::nullopt, false, std::nullopt},
        {"zero with no budget", dec("0"), false, std::nullopt},
        {"negative with no budget", dec("-3"), false, std::nullopt},
        {"50", dec("50"), true, dec("50")},
        {"50.00", dec("50.00"), false, dec("50")},
        {"50.01", dec("50.01"), true, dec("50.01")},
        {"zero clears", dec("0"), true, std::nullopt},
        {"0.1", dec("0.1"), true, dec("0.1")},
        {"negative clears", dec("-0.1"), true, std::nullopt},
        {"20", dec("20"), true, dec("20")},
        {"none clears", std::nullopt, true, std::nullopt},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ChangeProbe probe(harness);
        harness.store->setDailyBudget(step.given);
        if (step.changes)
            probe.expectOneChange();
        else
            probe.expectUntouched();
        EXPECT_EQ(harness.store->state().expenses.dailyBudget, step.stored);
    }
    // Setting and clearing the amount has left the period at its initial value.
    EXPECT_EQ(harness.store->state().expenses.budgetPeriod, ExpenseBudgetPeriod::daily);
}

// The amount is not converted between periods: 70 a day becomes 70 a week, not 490.
TEST(AppStoreMoney, TheBudgetPeriodIsStoredWhenItDiffersAndLeavesTheAmount)
{
    StoreHarness harness;
    harness.store->setDailyBudget(dec("70"));
    {
        ChangeProbe probe(harness);
        harness.store->setBudgetPeriod(ExpenseBudgetPeriod::daily);
        probe.expectUntouched();
    }
    ChangeProbe probe(harness);
    harness.store->setBudgetPeriod(ExpenseBudgetPeriod::weekly);
    probe.expectOneChange();
    EXPECT_EQ(harness.store->state().expenses.budgetPeriod, ExpenseBudgetPeriod::weekly);
    EXPECT_EQ(harness.store->state().expenses.dailyBudget, dec("70"));
}
