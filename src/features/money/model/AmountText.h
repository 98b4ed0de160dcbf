#pragma once

#include "store/coding/Decimal.h"

#include <QString>

#include <optional>

// Texts of money amounts in US dollars. "Characters" here are user-perceived characters
// (grapheme clusters); a character is a digit when its first code point is numeric.

namespace pellorin {

// Cleans typed amount text after every keystroke: an optional leading "-", the whole digits
// without leading zeros and grouped by ",", then "." and at most two fraction digits.
// Everything else is dropped. Applying it to its own output changes nothing.
QString formatAmountInput(const QString& text);

// Puts "," between groups of three characters counted from the right: 1234567 gives 1,234,567.
QString groupThousands(const QString& digits);

// Reads typed amount text: keeps digits, "." and "-", then reads the longest number at the
// start ("-", digits, at most one "." and digits). None when no number stands there.
std::optional<Decimal> parseAmountText(const QString& text);

// The full dollar text with cents, rounded half to even: "$1,234.50", "-$1,234.50".
QString assetAmountText(const Decimal& amount);

// The dock card's short figure: whole dollars below 100,000 ("$12,346"), else one decimal
// with K, M or B ("$123.5K", "$1.2M", "$2.5B").
QString compactAmountText(const Decimal& amount);

} // namespace pellorin
