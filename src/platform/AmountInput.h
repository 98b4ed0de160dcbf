#pragma once

#include "platform/NumberFormats.h"

#include <QString>
#include <QStringView>

// Amounts of money as the user types them, with the decimal point and the grouping of the
// money locale (NumberFormats::moneyDigits): "1,234.5" in en_US, "1.234,5" in de_DE. The
// locale's point is the point; a "." or "," the locale gives no part ("." in fr_FR, "," in
// de_CH) is read as the point too, and the locale's group mark, like every other mark, is
// dropped. A text that reads two ways ("12.50" in de_DE) is so read the locale's way.
//
// "Characters" are user-perceived characters (grapheme clusters); a character is a digit when
// its first code point is numeric, in any script. Each function takes the locale last,
// defaulting to the money locale read at the call.
namespace pellorin::AmountInput {

// Whether `character` stands for the decimal point in typed text.
bool isPoint(QStringView character, const NumberFormats::MoneyDigits& digits);

// Cleans typed amount text after every keystroke: an optional leading "-", the whole digits
// without leading zeros and grouped as the locale groups, then the locale's point and at most
// two fraction digits (cut, not rounded). Everything else is dropped. Applying it to its own
// output changes nothing.
QString formatAmountInput(const QString& text, const NumberFormats::MoneyDigits& digits);
QString formatAmountInput(const QString& text, const QString& locale = NumberFormats::moneyLocale());

// A stored amount's plain decimal text ("1250.5", "." the point) as the field shows it to be
// edited: the same clean-up, written with the locale's marks ("1.250,5" in de_DE).
QString editableText(const QString& plainDecimal, const QString& locale = NumberFormats::moneyLocale());

// Typed text in the form the readers of amounts take, whose point is ".": each point written
// ".", every other "." and "," dropped, the rest as typed ("1.234,5" in de_DE gives "1234.5").
QString withPlainPoint(const QString& text, const NumberFormats::MoneyDigits& digits);
QString withPlainPoint(const QString& text, const QString& locale = NumberFormats::moneyLocale());

// `digits` (characters) with `mark` between groups counted from the right: `size` characters
// next to the right end, `secondarySize` in each group further left; unchanged for a size of
// 0. groupDigits("1234567", ",", 3, 2) gives 12,34,567.
QString groupDigits(const QString& digits, const QString& mark, int size, int secondarySize);

} // namespace pellorin::AmountInput
