#include "features/money/model/AmountText.h"

#include "support/Literals.h"

#include <gtest/gtest.h>

using namespace pellorin;
using pellorin::test::dec;

namespace {

} // namespace

TEST(AmountText, FormatAmountInputCleansTypedText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"-", "-"},
        {"--5", "-5"},
        {"5-", "5"},
        {" -5", "5"},
        {"007", "7"},
        {"000", "0"},
        {"-0", "-0"},
        {"1234567", "1,234,567"},
        {"1,234.5", "1,234.5"},
        {"12.345", "12.34"},
        {"1.2.3", "1.23"},
        {".5", ".5"},
        {".", "."},
        {"0.50", "0.50"},
        {"00.5", "0.5"},
        {"$1 000", "1,000"},
        {"abc", ""},
        {"\u0661\u0662\u0663\u0664", "\u0661,\u0662\u0663\u0664"}, // Arabic-Indic digits are digits
        {"1\u00BD", "1\u00BD"},                                     // so is a vulgar fraction
        {"5\u20E3", "5\u20E3"},                                     // one character with its mark
    };
    for (const auto& [input, expected] : cases) {
        const QString once = formatAmountInput(QString::fromUtf8(input));
        EXPECT_EQ(once, QString::fromUtf8(expected)) << input;
        EXPECT_EQ(formatAmountInput(once), once) << input;
    }
}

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
    const std::pair<const char*, const char*> cases[] = {
        {"0", "$0"},           {"12345.5", "$12,346"},    {"99999.5", "$100,000"},   {"100000", "$100K"},
        {"123456", "$123.5K"}, {"999950", "$1000K"},       {"1000000", "$1M"},        {"1250000", "$1.2M"},
        {"2500000000", "$2.5B"}, {"1000000000000", "$1000B"}, {"-150000", "-$150K"}, {"-0.4", "-$0"},
        {"-0", "$0"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(compactAmountText(dec(input)), QString::fromLatin1(expected)) << input;
}
