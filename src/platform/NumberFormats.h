#pragma once

#include <QString>

// Amounts of money in the words, digits and separators of a locale, over ICU. An amount
// travels as the plain text of an exact decimal ("-12.10", as Decimal::toText writes it)
// and is formatted from those digits, never through a binary floating-point number.
//
// A locale is named as the environment names it ("de_DE.UTF-8", "en_US", "C"); the
// functions take the name last, defaulting to the money locale read at the call. They may
// be called from any thread.
namespace pellorin::NumberFormats {

// The locale that formats money: LC_ALL, else LC_MONETARY, else LANG; "C" when none of
// them is set.
QString moneyLocale();

// The locale's own currency ("USD" for en_US, "EUR" for de_DE, "JPY" for ja_JP); empty
// when the locale names no country ("de"). "C" is the POSIX locale of the United States.
QString currencyCode(const QString& locale = moneyLocale());

struct CurrencyStyle {
    // Shown in place of the currency's own symbol, where and as the locale places it
    // ("$" whatever the locale); empty for the locale's symbol of the currency.
    QString symbol;
    // Digits after the point; negative for the currency's own (2 for USD, 0 for JPY).
    // Rounding is half to even.
    int fractionDigits = -1;
};

// The amount in `currencyCode` (ISO 4217, "USD") as the locale writes money: "$12.10" in
// en_US, "12,10 $" in de_DE. Empty when the amount is not a plain decimal (an optional
// "-", digits with at most one ".") or the code is not three letters.
QString currency(const QString& amount, const QString& currencyCode, const CurrencyStyle& style = {},
                 const QString& locale = moneyLocale());

// How the locale writes the digits of an amount of money, as currency() writes them.
struct MoneyDigits {
    // The decimal point: "." in en_US, "," in de_DE.
    QString point;
    // The mark between groups of whole digits: "," in en_US, "." in de_DE, a narrow no-break
    // space in fr_FR, "’" in de_CH.
    QString group;
    // Digits in the group next to the point, and in each group further left (12,34,567 in
    // hi_IN: 3 and 2); 0 when the locale does not group.
    int groupSize = 3;
    int secondaryGroupSize = 3;

    bool operator==(const MoneyDigits&) const = default;
};
MoneyDigits moneyDigits(const QString& locale = moneyLocale());

} // namespace pellorin::NumberFormats
