/*
 * Checks how expenses, their categories and the expense settings are read from JSON, written back,
 * pruned by age and titled. Most tests start from one sample record, change a single thing and
 * compare the result. Reading is strict about the id, amount and date of an expense but forgiving
 * about its category, and a log drops its unreadable entries instead of failing as a whole.
 */
#include "features/money/model/Expense.h"

#include "store/coding/Json.h"

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

Json sampleExpense()
{
    return parseJson(R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "amount": 12.10, "category": "food",
                        "note": "lunch", "date": "2026-03-01T14:00:00Z"})");
}

// The parsed date is dereferenced without a check, so pass only text that is known to parse.
Date moment(const char* iso)
{
    return *Date::fromIsoText(iso);
}

} // namespace

TEST(Expense, AmountsKeepTheirDigitsThroughTheFile)
{
    for (const char* amount : {"0.1", "12.10", "99999999999999.99", "123456789012345678901234567890"}) {
        Expense expense = Expense::fromJson(sampleExpense());
        expense.amount = *Decimal::fromText(amount);
        const std::string file = dumpJson(expense.toJson());
        // The closing comma makes this an exact match on the written digits: 12.10 written as 12.1
        // would not be found.
        EXPECT_NE(file.find(std::string("\"amount\": ") + amount + ","), std::string::npos) << file;
        const Expense read = Expense::fromJson(parseJson(file));
        EXPECT_EQ(read, expense) << amount;
        // Equality of decimals overlooks trailing zeros, so the check above would let 12.1 pass
        // for 12.10; the text does not.
        EXPECT_EQ(read.amount.toText(), amount);
    }
}

TEST(Expense, DecodesLenientlyWhereTheRecordAllows)
{
    Json value = sampleExpense();
    EXPECT_EQ(Expense::fromJson(value).toJson(), value);

    // A negative amount is not an error: it is read as zero, and zero is what gets written back.
    value["amount"] = -5;
    EXPECT_EQ(Expense::fromJson(value).amount, Decimal(0));
    EXPECT_NE(dumpJson(Expense::fromJson(value).toJson()).find("\"amount\": 0,"), std::string::npos);

    // Category names must match exactly. A capital letter, a leading space, an unknown name or a
    // value of another type all end as other, without an exception.
    for (const Json& category : {Json("Food"), Json(" food"), Json("snacks"), Json(3), Json(nullptr)}) {
        value = sampleExpense();
        value["category"] = category;
        EXPECT_EQ(Expense::fromJson(value).category, ExpenseCategory::other) << category.dump();
    }
    value = sampleExpense();
    value.erase("category");
    EXPECT_EQ(Expense::fromJson(value).category, ExpenseCategory::other);

    // A missing note and a null one are read alike, and neither is written back, so a null in the
    // file turns into an absent key.
    for (const bool absent : {true, false}) {
        value = sampleExpense();
        if (absent)
            value.erase("note");
        else
            value["note"] = nullptr;
        const Expense expense = Expense::fromJson(value);
        EXPECT_FALSE(expense.note.has_value());
        EXPECT_FALSE(expense.toJson().contains("note"));
    }
    value = sampleExpense();
    value["extra"] = 1;
    EXPECT_EQ(Expense::fromJson(value).toJson(), sampleExpense());
}

TEST(Expense, UnreadableEntries)
{
    // Unlike the category, a note of the wrong type makes the entry unreadable, and so does an
    // amount given as text, even if the text is a valid number.
    std::vector<Json> bad;
    for (const char* key : {"id", "amount", "date"}) {
        Json value = sampleExpense();
        value.erase(key);
        bad.push_back(value);
    }
    Json value = sampleExpense();
    value["note"] = 5;
    bad.push_back(value);
    value = sampleExpense();
    value["amount"] = "12.10";
    bad.push_back(value);
    for (const Json& json : bad)
        EXPECT_THROW(Expense::fromJson(json), DecodingError) << json.dump();
}

TEST(Expense, DecodeLogKeepsTheReadableEntriesInOrder)
{
    Json second = sampleExpense();
    second["id"] = "0C247A3E-C36C-495A-93FC-E621E1F86E5F";
    second["amount"] = 3;
    // Two of the four entries are bad, an object without keys and a plain string, and they sit
    // between the good ones, so the order of the survivors is tested too.
    const Json log = Json::array({sampleExpense(), Json::object(), "junk", second});

    bool hadUnreadable = false;
    const std::vector<Expense> read = Expense::decodeLog(log, hadUnreadable);
    EXPECT_TRUE(hadUnreadable);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], Expense::fromJson(sampleExpense()));
    EXPECT_EQ(read[1], Expense::fromJson(second));

    // The flag is still true from the call above, so this shows that decodeLog resets it rather
    // than only ever setting it.
    EXPECT_EQ(Expense::decodeLog(Json::array({second}), hadUnreadable).size(), 1u);
    EXPECT_FALSE(hadUnreadable);
    // Leniency is for the entries only: a log that is not an array throws.
    EXPECT_THROW(Expense::decodeLog(Json::object(), hadUnreadable), DecodingError);
}

TEST(Expense, PruningKeepsTheLast730Days)
{
    const Date now = moment("2026-03-01T14:00:00Z");
    // 730 days of 86,400 seconds make 63,072,000 seconds.
    const Date cutoff = now.addingSeconds(-63'072'000);
    std::vector<Expense> log(4, Expense::fromJson(sampleExpense()));
    // One second before the cutoff is the only date to be dropped; the cutoff itself is still
    // kept. The dates are out of order on purpose, since pruning must keep the log's order and not
    // sort it.
    log[0].date = cutoff.addingSeconds(-1);
    log[1].date = now;
    log[2].date = cutoff;
    log[3].date = now.addingSeconds(60); // later than now stays too
    const std::vector<Expense> kept = Expense::pruned(log, now);
    EXPECT_EQ(kept, (std::vector<Expense>{log[1], log[2], log[3]}));
}

TEST(Expense, DisplayTitleIsTheNoteOrTheCategory)
{
    Expense expense = Expense::fromJson(sampleExpense());
    EXPECT_EQ(expense.displayTitle(), "lunch");
    expense.note.reset();
    EXPECT_EQ(expense.displayTitle(), "Food");
}

TEST(ExpenseCategory, RawValuesAreExactCaseNames)
{
    // Going from category to raw value and back must give the same category, so a value added to
    // the enum is covered as soon as allCases includes it.
    for (const ExpenseCategory category : allCases<ExpenseCategory>())
        EXPECT_EQ(enumFromRaw<ExpenseCategory>(rawValue(category)), category);
    // The raw value is lower case, and the capitalised form is only the title, which is not
    // accepted when reading.
    EXPECT_FALSE(enumFromRaw<ExpenseCategory>("Food").has_value());
    EXPECT_EQ(title(ExpenseCategory::health), "Health");
    EXPECT_EQ(symbolName(ExpenseCategory::other), "circle.grid.2x2.fill");
    EXPECT_EQ(color(ExpenseCategory::transport), (ExpenseColour{28, 121, 255}));
    EXPECT_EQ(label(ExpenseBudgetPeriod::weekly), "Week");
}

TEST(ExpenseSettings, ReadsLenientlyAndWritesTheBudgetOnlyWhenPresent)
{
    struct Case {
        const char* json;
        // No budget and a budget of zero are different settings: null or unreadable text gives no
        // budget, while 0 and negative numbers give a budget of zero.
        std::optional<Decimal> budget;
        ExpenseBudgetPeriod period;
    };
    const Case cases[] = {
        {R"({})", std::nullopt, ExpenseBudgetPeriod::daily},
        {R"({"dailyBudget": 20.50, "budgetPeriod": "weekly"})", *Decimal::fromText("20.5"), ExpenseBudgetPeriod::weekly},
        {R"({"dailyBudget": -10})", Decimal(0), ExpenseBudgetPeriod::daily},
        {R"({"dailyBudget": "20", "budgetPeriod": "yearly"})", std::nullopt, ExpenseBudgetPeriod::daily},
        {R"({"dailyBudget": null, "budgetPeriod": 2})", std::nullopt, ExpenseBudgetPeriod::daily},
        {R"({"dailyBudget": 0, "budgetPeriod": "monthly"})", Decimal(0), ExpenseBudgetPeriod::monthly},
    };
    for (const Case& c : cases) {
        const ExpenseSettings settings = ExpenseSettings::fromJson(parseJson(c.json));
        EXPECT_EQ(settings, (ExpenseSettings{c.budget, c.period})) << c.json;
    }
    EXPECT_EQ(ExpenseSettings{}.toJson(), parseJson(R"({"budgetPeriod": "daily"})"));
    const ExpenseSettings withBudget{*Decimal::fromText("12.10"), ExpenseBudgetPeriod::monthly};
    // The exact text is compared: keys in alphabetical order, two spaces of indent, the budget's
    // trailing zero kept and a newline at the end.
    EXPECT_EQ(dumpJson(withBudget.toJson()), "{\n  \"budgetPeriod\": \"monthly\",\n  \"dailyBudget\": 12.10\n}\n");
    EXPECT_EQ(ExpenseSettings::fromJson(parseJson(dumpJson(withBudget.toJson()))), withBudget);
    // Bad fields fall back to defaults, but a value that is not an object is refused.
    EXPECT_THROW(ExpenseSettings::fromJson(Json::array()), DecodingError);
}
