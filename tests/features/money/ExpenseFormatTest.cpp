/*
 * Checks how expense amounts and dates are written for a given locale, and how a typed amount is
 * read back. Most tests are tables: each row names its input and the exact text wanted, and the
 * failure message names the row's input. The currency is the dollar in all locales, which change
 * only separators, order and spacing. Amounts are compared as decimals, and dates pass through a
 * calendar that supplies the time zone, so results do not depend on the machine's own zone.
 */
#include "features/money/ExpenseFormat.h"

#include "support/Literals.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace pellorin;
using pellorin::test::dec;

namespace {

} // namespace

TEST(ExpenseFormat, CurrencyInFourLocales)
{
    // Cents are written as two digits or not at all: 12.00 gives $12 and 0.5 gives $0.50. The row
    // of 99,999,999,999,999.99 has sixteen digits, all of which must survive.
    struct Row {
        const char* locale;
        const char* amount;
        const char* text;
    };
    // ICU writes some separators and spaces as no-break characters.
    const Row rows[] = {
        {"en_US", "1234", "$1,234"},
        {"en_US", "0.5", "$0.50"},
        {"en_US", "12.10", "$12.10"},
        {"en_US", "12.00", "$12"},
        {"en_US", "-3.5", "-$3.50"},
        {"en_US", "99999999999999.99", "$99,999,999,999,999.99"},
        {"de_DE", "1234.5", "1.234,50\u00A0$"},
        {"de_DE", "1234", "1.234\u00A0$"},
        {"fr_FR", "1234.5", "1\u202F234,50\u00A0$"},
        {"ja_JP", "1234.5", "$1,234.50"},
        {"ja_JP", "1234", "$1,234"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ExpenseFormat::currency(dec(row.amount), row.locale), QString::fromUtf8(row.text))
            << row.locale << " " << row.amount;
}

TEST(ExpenseFormat, CompactCurrencyPutsTheSymbolFirst)
{
    struct Row {
        const char* locale;
        const char* amount;
        const char* text;
    };
    // Below 10,000 the amount is written in full with the locale's separators, and from 10,000 on
    // it is shortened to one decimal at most. The unit is chosen before rounding: 999960 is 999.96
    // thousand, which rounds to $1000K and does not move up to $1M.
    const Row rows[] = {
        {"en_US", "9999.50", "$9,999.50"}, {"en_US", "10000", "$10K"},     {"en_US", "12345", "$12.3K"},
        {"en_US", "15000", "$15K"},        {"en_US", "2500000", "$2.5M"},  {"en_US", "1000000000", "$1B"},
        {"en_US", "999960", "$1000K"},     {"en_US", "0", "$0"},           {"de_DE", "9999.5", "$9.999,50"},
        {"fr_FR", "12", "$12"},            {"de_DE", "12345", "$12.3K"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ExpenseFormat::compactCurrency(dec(row.amount), row.locale), QString::fromUtf8(row.text))
            << row.locale << " " << row.amount;
}

TEST(ExpenseFormat, BudgetSentence)
{
    using P = ExpenseBudgetPeriod;
    struct Row {
        const char* spent;
        std::optional<Decimal> budget;
        P period;
        // An optional text keeps "no sentence at all" apart from an empty sentence.
        std::optional<QString> text;
    };
    // The sentence is the budget less the spending. Spending exactly the budget still reads as $0
    // left, and only more than that reads as over, without naming the period: 25.50 against 20 is
    // $5.50 over. A missing, zero or negative budget gives no sentence.
    const Row rows[] = {
        {"5", dec("20"), P::daily, QStringLiteral("$15 left today")},
        {"8", dec("20"), P::daily, QStringLiteral("$12 left today")},
        {"20", dec("20"), P::monthly, QStringLiteral("$0 left this month")},
        {"20", dec("20"), P::weekly, QStringLiteral("$0 left this week")},
        {"25.50", dec("20"), P::weekly, QStringLiteral("$5.50 over")},
        {"23.50", dec("20"), P::daily, QStringLiteral("$3.50 over")},
        {"5", dec("0"), P::daily, std::nullopt},
        {"5", dec("-1"), P::daily, std::nullopt},
        {"5", std::nullopt, P::daily, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ExpenseFormat::budgetSentence(dec(row.spent), row.budget, row.period, "en_US"), row.text)
            << row.spent;
}

TEST(ExpenseFormat, ParseAmountReadsTheNumberAndALeadingMinus)
{
    // Group separators, the dollar sign and spaces are passed over, and reading ends at a second
    // decimal point, so 12.5.3 gives 12.5. A minus counts only before the first digit: 12-3 reads
    // as 123. Digits of other scripts count too, as the Arabic-Indic 12 shows.
    const std::pair<const char*, const char*> cases[] = {
        {"1,234.50", "1234.50"}, {"$ 12", "12"},  {"12.5.3", "12.5"}, {"0", "0"},       {".5", "0.5"},
        {"5.", "5"},             {"-5", "-5"},    {"-20", "-20"},     {"- 3", "-3"},    {"$-1,250.5", "-1250.5"},
        {"5-", "5"},             {"12-3", "123"}, {"\u0661\u0662", "12"},
    };
    for (const auto& [input, expected] : cases) {
        const auto parsed = ExpenseFormat::parseAmount(QString::fromUtf8(input), "en_US");
        ASSERT_TRUE(parsed.has_value()) << input;
        EXPECT_EQ(*parsed, dec(expected)) << input;
        // The text form is compared as well as the value, so the digits kept by the parser must
        // match those of the expected decimal.
        EXPECT_EQ(parsed->toText(), dec(expected).toText()) << input;
    }
    // At least one digit is needed, so signs and points alone give no amount. The one-half
    // character has a numeric value in Unicode but is not a decimal digit.
    for (const char* none : {"", "abc", ".", "-", "$", "-.", "\u00BD"})
        EXPECT_FALSE(ExpenseFormat::parseAmount(QString::fromUtf8(none), "en_US").has_value()) << none;
}

TEST(ExpenseFormat, DatesFollowTheLocalesOrderAndWords)
{
    const ExpenseCalendar berlin{QTimeZone("Europe/Berlin"), Qt::Monday};
    // Monday 2 March 2026, 23:30 in Berlin (22:30 UTC).
    const Date date = *Date::fromIsoText("2026-03-02T22:30:00Z");
    struct Row {
        const char* locale;
        const char* shortDate;
        const char* dayDate;
        const char* weekday;
    };
    // German writes its short weekday with a dot inside a date but without one when it stands
    // alone, so the two columns differ.
    const Row rows[] = {
        {"en_US", "Mar 2, 2026", "Mon, Mar 2", "Mon"},
        {"en_GB", "2 Mar 2026", "Mon, 2 Mar", "Mon"},
        {"de_DE", "2. März 2026", "Mo., 2. März", "Mo"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ExpenseFormat::shortDate(date, berlin, row.locale), QString::fromUtf8(row.shortDate)) << row.locale;
        EXPECT_EQ(ExpenseFormat::dayDate(date, berlin, row.locale), QString::fromUtf8(row.dayDate)) << row.locale;
        EXPECT_EQ(ExpenseFormat::weekday(date, berlin, row.locale), QString::fromUtf8(row.weekday)) << row.locale;
    }
    EXPECT_EQ(ExpenseFormat::time(date, berlin, "en_GB"), QStringLiteral("23:30"));
    // The space before PM is the narrow no-break character U+202F, not an ordinary space.
    EXPECT_EQ(ExpenseFormat::time(date, berlin, "en_US"), QStringLiteral("11:30\u202FPM"));
    // The same instant is Monday 17:30 in New York.
    EXPECT_EQ(ExpenseFormat::weekday(date, {QTimeZone("America/New_York"), Qt::Sunday}, "en_US"), QStringLiteral("Mon"));
    EXPECT_EQ(ExpenseFormat::time(date, {QTimeZone("America/New_York"), Qt::Sunday}, "en_GB"), QStringLiteral("17:30"));
}
