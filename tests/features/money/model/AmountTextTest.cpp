/*
 * Pins the text rules for money: digits grouped in threes, typed text read as a decimal, and
 * amounts shown with cents or shortened to K, M or B. The tests walk tables of inputs and expected
 * results, and name the input when one fails.
 */
#include "features/money/model/AmountText.h"

#include "support/Literals.h"

#include <gtest/gtest.h>

using namespace pellorin;
using pellorin::test::dec;

TEST(AmountText, GroupThousandsCountsFromTheRight)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"1", "1"}, {"123", "123"}, {"1234", "1,234"}, {"123456", "123,456"}, {"1234567", "1,234,567"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(groupThousands(QString::fromLatin1(input)), QString::fromLatin1(expected)) << input;
}

TEST(AmountText, ParseAmountTextReadsTheLeadingNumber)
{
    // Reading stops at the first character that cannot continue the number, so 1.2.3 gives 1.2 and
    // 12-3 gives 12, while grouping commas, spaces and a leading dollar sign are skipped.
    const std::pair<const char*, const char*> cases[] = {
        {"1,234.50", "1234.50"}, {"$12", "12"},   {"-.5", "-0.5"}, {"12-3", "12"},
        {"1.2.3", "1.2"},        {"0", "0"},      {"5.", "5"},     {" 1 000 ", "1000"},
        {"\u0661\u0662", "12"},  {"99999999999999.99", "99999999999999.99"},
    };
    for (const auto& [input, expected] : cases) {
        const auto parsed = parseAmountText(QString::fromUtf8(input));
        ASSERT_TRUE(parsed.has_value()) << input;
        EXPECT_EQ(*parsed, dec(expected)) << input;
    }
    for (const char* none : {"", "-", ".", "abc", "--5", "-.", ".-5", "\u00BD"})
        EXPECT_FALSE(parseAmountText(QString::fromUtf8(none)).has_value()) << none;
}

TEST(AmountText, AssetAmountTextShowsCentsRoundedHalfToEven)
{
    // Ties go to the even cent: 0.125 becomes 0.12, but 0.135 becomes 0.14. A negative value that
    // rounds to zero loses its minus, as -0.001 does.
    const std::pair<const char*, const char*> cases[] = {
        {"1234.5", "$1,234.50"},  {"0", "$0.00"},     {"-1234.5", "-$1,234.50"}, {"0.125", "$0.12"},
        {"0.135", "$0.14"},       {"1e6", "$1,000,000.00"}, {"-0.001", "$0.00"}, {"12.10", "$12.10"},
        {"123456789012345678901234567890", "$123,456,789,012,345,678,901,234,567,890.00"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(assetAmountText(dec(input)), QString::fromLatin1(expected)) << input;
}

TEST(AmountText, CompactAmountTextPicksTheUnitFromTheUnroundedValue)
{
    // 99999.5 is below 100000, so it gets no K although it rounds up to 100,000; likewise 999950
    // stays in K as $1000K. The sign follows the unrounded value too: -0.4 keeps its minus.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "$0"},           {"12345.5", "$12,346"},    {"99999.5", "$100,000"},   {"100000", "$100K"},
        {"123456", "$123.5K"}, {"999950", "$1000K"},       {"1000000", "$1M"},        {"1250000", "$1.2M"},
        {"2500000000", "$2.5B"}, {"1000000000000", "$1000B"}, {"-150000", "-$150K"}, {"-0.4", "-$0"},
        {"-0", "$0"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(compactAmountText(dec(input)), QString::fromLatin1(expected)) << input;
}

TEST(AmountText, OneDecimalTiesToTheEvenDigitOfTheBinaryValue)
{
    // 1.25 is exact in binary, so it is a true tie and goes to 1.2; 1.35 is stored slightly above
    // the tie and goes to 1.4.
    const std::pair<double, const char*> cases[] = {
        {0, "0"}, {15, "15"}, {1.25, "1.2"}, {1.35, "1.4"}, {123.456, "123.5"}, {-2.5, "-2.5"}, {999.96, "1000"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(oneDecimal(value), QString::fromLatin1(expected)) << value;
}
