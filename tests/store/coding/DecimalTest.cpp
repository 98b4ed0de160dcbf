/*
 * Checks Decimal as an exact number that also remembers its written digits. Equality goes by
 * value, so 50 equals 50.00, which is why tests that care about trailing zeros compare toText
 * instead.
 */
#include "store/coding/Decimal.h"
#include "store/coding/Json.h"
#include "store/coding/JsonCoding.h"

#include <gtest/gtest.h>

using pellorin::Decimal;

namespace {

// A text that can't be read records a failure and yields a default Decimal, so the test goes on
// without dereferencing an empty optional.
Decimal dec(std::string_view text)
{
    auto value = Decimal::fromText(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Decimal());
}

} // namespace

TEST(Decimal, TextRoundTripKeepsTheDigits)
{
    // Includes digits beyond what a double or a 64-bit integer can hold.
    const char* cases[] = {"0", "0.1", "12.10", "99999999999999.99", "123456789012345678901234567890",
                           "-0.5", "0.001", "100", "-12345678901234567890.123456789"};
    for (const char* text : cases)
        EXPECT_EQ(dec(text).toText(), text);
}

TEST(Decimal, ReadsExponentsAndRejectsGarbage)
{
    EXPECT_EQ(dec("1e2").toText(), "100");
    EXPECT_EQ(dec("1.5E-3").toText(), "0.0015");
    EXPECT_EQ(dec("-0").toText(), "0");
    // The last but one is well formed; only its exponent is too large.
    for (const char* bad : {"", "-", ".", "1.2.3", "abc", "1e", "1e+", "1e9999999", "1x"})
        EXPECT_FALSE(Decimal::fromText(bad).has_value()) << bad;
}

TEST(Decimal, ComparesByValue)
{
    EXPECT_EQ(dec("50"), dec("50.00"));
    EXPECT_EQ(dec("0"), dec("-0.000"));
    EXPECT_LT(dec("-1"), dec("0.5"));
    EXPECT_LT(dec("-2"), dec("-1.5"));
    EXPECT_GT(dec("100"), dec("99.999"));
    EXPECT_LT(dec("0.1"), dec("1e-0"));
    EXPECT_EQ(dec("1e2"), dec("100"));
}

TEST(Decimal, AddsAndSubtractsExactly)
{
    EXPECT_EQ((dec("0.1") + dec("0.2")).toText(), "0.3");
    EXPECT_EQ(dec("0.1") + dec("0.2"), dec("0.3"));
    // The result keeps the finer of the two scales: two decimals and one give two, hence 12.00.
    EXPECT_EQ((dec("12.10") - dec("0.1")).toText(), "12.00");
    EXPECT_EQ((dec("1") - dec("2.5")).toText(), "-1.5");
    EXPECT_EQ((dec("99999999999999.99") + dec("0.01")).toText(), "100000000000000.00");
    // Adding 0.01 as a double 20000 times would gather rounding errors; here the sum is exactly
    // 200.
    Decimal sum;
    for (int i = 0; i < 20000; ++i)
        sum += dec("0.01");
    EXPECT_EQ(sum, Decimal(200));
}

TEST(Decimal, RoundsHalfToEven)
{
    // 0.125 is midway between 0.12 and 0.13 and goes to the even 2; 0.135 goes up to the even 4.
    EXPECT_EQ(dec("0.125").roundedHalfEven(2).toText(), "0.12");
    EXPECT_EQ(dec("0.135").roundedHalfEven(2).toText(), "0.14");
    EXPECT_EQ(dec("-2.5").roundedHalfEven(0).toText(), "-2");
    // Fewer digits than asked for are not padded.
    EXPECT_EQ(dec("1.5").roundedHalfEven(2).toText(), "1.5");
}

TEST(Decimal, SurvivesTheJsonDocumentDigitForDigit)
{
    for (const char* text : {"0.1", "12.10", "99999999999999.99", "123456789012345678901234567890.5"}) {
        // The number stands unquoted, so it passes through the parser as a JSON number, where a
        // double would lose digits.
        const std::string doc = std::string("{\"amount\": ") + text + "}";
        const pellorin::Json parsed = pellorin::parseJson(doc);
        const Decimal amount = pellorin::coding::readDecimal(parsed.at("amount"));
        EXPECT_EQ(amount.toText(), text);
        pellorin::Json written = pellorin::Json::object();
        written["amount"] = pellorin::coding::writeDecimal(amount);
        EXPECT_NE(pellorin::dumpJson(written).find(text), std::string::npos);
    }
}
