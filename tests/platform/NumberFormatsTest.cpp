/*
 * Checks how money is written and which locale governs it. A small helper passes a plain decimal
 * string, a currency code and a locale to the formatter and compares the exact text, including
 * invisible spaces. Later tests resolve the locale from the environment, which the whole process
 * shares, so it is saved and put back. The last test ties the separators reported for typed
 * amounts to those in formatted text.
 */
#include "platform/NumberFormats.h"

#include <gtest/gtest.h>

#include <ostream>

namespace NumberFormats = pellorin::NumberFormats;
using NumberFormats::CurrencyStyle;

namespace {

// German and French money text puts U+00A0 before the symbol; an ordinary space looks the same
// here but compares unequal.
const QString kNoBreakSpace(QChar(0x00A0));

QString currency(const char* amount, const char* code, const char* locale, const CurrencyStyle& style = {})
{
    return NumberFormats::currency(QString::fromLatin1(amount), QString::fromLatin1(code), style,
                                   QString::fromLatin1(locale));
}

} // namespace

TEST(NumberFormats, CurrencyDigitForDigit)
{
    EXPECT_EQ(currency("12.10", "USD", "en_US"), QStringLiteral("$12.10"));
    EXPECT_EQ(currency("-12.10", "USD", "en_US"), QStringLiteral("-$12.10"));
    EXPECT_EQ(currency("12.10", "EUR", "de_DE.UTF-8"), "12,10" + kNoBreakSpace + "€");
    EXPECT_EQ(currency("12.10", "GBP", "en_GB"), QStringLiteral("£12.10"));
    // The yen has no decimals, so ".10" is rounded away, and the Japanese locale uses the
    // full-width sign U+FFE5.
    EXPECT_EQ(currency("12.10", "JPY", "ja_JP"), QStringLiteral("￥12"));
    // Thirty digits, beyond what a double holds.
    EXPECT_EQ(currency("1234567890123456789012345678.91", "USD", "en_US"),
              QStringLiteral("$1,234,567,890,123,456,789,012,345,678.91"));
    EXPECT_EQ(currency("-1234567890123456789012345678.91", "EUR", "de_DE"),
              "-1.234.567.890.123.456.789.012.345.678,91" + kNoBreakSpace + "€");
    // Near 1e14 doubles lie 1/64 apart, so .99 would become .984375 and print as .98; the exact
    // text shows the digits never pass through one.
    EXPECT_EQ(currency("99999999999999.99", "USD", "en_US"), QStringLiteral("$99,999,999,999,999.99"));
    // Cents rounded half to even.
    EXPECT_EQ(currency("0.125", "USD", "en_US"), QStringLiteral("$0.12"));
    // The tie goes up here because 3 is odd, while in 0.125 the 2 is even and stays.
    EXPECT_EQ(currency("0.135", "USD", "en_US"), QStringLiteral("$0.14"));
    EXPECT_EQ(currency(".5", "USD", "en_US"), QStringLiteral("$0.50"));
}

TEST(NumberFormats, SymbolAndFractionDigitsOfTheCaller)
{
    // A digit count of -1 leaves the decimals to the currency, hence two for USD below.
    const CurrencyStyle dollar{QStringLiteral("$"), -1};
    EXPECT_EQ(currency("12.5", "USD", "de_DE", dollar), "12,50" + kNoBreakSpace + "$");
    EXPECT_EQ(currency("1234.5", "USD", "fr_FR", dollar), QString::fromUtf8("1\u202F234,50\u00A0$"));
    // Zero is a real count, unlike -1, and drops the decimals.
    EXPECT_EQ(currency("12", "USD", "en_US", {QStringLiteral("$"), 0}), QStringLiteral("$12"));
    // With no symbol given, the locale's own "$" is used.
    EXPECT_EQ(currency("12.5", "USD", "en_US", {QString(), 3}), QStringLiteral("$12.500"));
}

TEST(NumberFormats, OnlyPlainDecimalsAndCurrencyCodes)
{
    // Refused input gives an empty string, not a partly read number. The point is the only decimal
    // mark accepted, so "12,10" fails whatever the locale.
    for (const char* bad : {"", "-", ".", "1e5", "12.1.0", "12,10", " 12", "abc", "NaN", "+1"})
        EXPECT_EQ(currency(bad, "USD", "en_US"), QString()) << bad;
    for (const char* bad : {"", "US", "USDX", "U$D"})
        EXPECT_EQ(currency("1", bad, "en_US"), QString()) << bad;
}

TEST(NumberFormats, LocaleCurrencyAndMoneyLocale)
{
    EXPECT_EQ(NumberFormats::currencyCode(QStringLiteral("en_US")), QStringLiteral("USD"));
    EXPECT_EQ(NumberFormats::currencyCode(QStringLiteral("de_DE.UTF-8")), QStringLiteral("EUR"));
    EXPECT_EQ(NumberFormats::currencyCode(QStringLiteral("ja_JP")), QStringLiteral("JPY"));
    // "C" is the POSIX locale of the United States; a language alone names no country.
    EXPECT_EQ(NumberFormats::currencyCode(QStringLiteral("C")), QStringLiteral("USD"));
    EXPECT_EQ(NumberFormats::currencyCode(QStringLiteral("de")), QString());

    // The checks that follow are EXPECTs, which do not return early, so a failure still reaches
    // the restoring loop.
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_MONETARY"), qgetenv("LANG")};
    // LC_ALL outranks LC_MONETARY and would hide it if the machine had it set.
    qunsetenv("LC_ALL");
    qputenv("LC_MONETARY", "de_DE.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    EXPECT_EQ(NumberFormats::moneyLocale(), QStringLiteral("de_DE.UTF-8"));
    EXPECT_EQ(NumberFormats::currencyCode(), QStringLiteral("EUR"));
    EXPECT_EQ(NumberFormats::currency(QStringLiteral("3.5"), QStringLiteral("EUR")), "3,50" + kNoBreakSpace + "€");
    qputenv("LC_ALL", "en_GB.UTF-8");
    EXPECT_EQ(NumberFormats::currencyCode(), QStringLiteral("GBP"));
    int i = 0;
    // The names must stand in the order used for saved, since i pairs them by position.
    for (const char* name : {"LC_ALL", "LC_MONETARY", "LANG"}) {
        const QByteArray& value = saved[i++];
        value.isEmpty() ? qunsetenv(name) : qputenv(name, value);
    }
}

// The marks currency() writes money with: the amount fields read and write typed amounts so.
TEST(NumberFormats, MoneyDigitsOfTheLocale)
{
    using Digits = NumberFormats::MoneyDigits;
    const struct {
        const char* locale;
        Digits digits;
    } cases[] = {
        {"en_US", {".", ",", 3, 3}},
        {"C", {".", ",", 3, 3}},
        {"de_DE.UTF-8", {",", ".", 3, 3}},
        {"fr_FR", {",", QString::fromUtf8("\u202F"), 3, 3}},
        {"de_CH", {".", QString::fromUtf8("\u2019"), 3, 3}},
        {"hi_IN", {".", ",", 3, 2}},
        // Austria groups money with "." though it groups other numbers with a space.
        {"de_AT", {",", ".", 3, 3}},
    };
    for (const auto& c : cases) {
        const Digits digits = NumberFormats::moneyDigits(QString::fromLatin1(c.locale));
        EXPECT_EQ(digits.point, c.digits.point) << c.locale;
        EXPECT_EQ(digits.group, c.digits.group) << c.locale;
        EXPECT_EQ(digits.groupSize, c.digits.groupSize) << c.locale;
        EXPECT_EQ(digits.secondaryGroupSize, c.digits.secondaryGroupSize) << c.locale;
        // The same marks as the locale's money text.
        const QString money = NumberFormats::currency(QStringLiteral("1234567.5"), QStringLiteral("USD"),
                                                      {QStringLiteral("$"), 2}, QString::fromLatin1(c.locale));
        // Every grouping ends alike: 1,234,567.50 and the Indian 12,34,567.50 both hold ".50" and
        // ",567", so the secondary group size is not tested by this text.
        EXPECT_TRUE(money.contains(c.digits.point + QStringLiteral("50"))) << c.locale << " " << money.toStdString();
        EXPECT_TRUE(money.contains(c.digits.group + QStringLiteral("567"))) << c.locale << " " << money.toStdString();
    }
}
