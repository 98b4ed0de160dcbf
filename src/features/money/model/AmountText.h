#pragma once

#include "store/coding/Decimal.h"

#include <QString>

#include <optional>

// Texts of money amounts in US dollars. "Characters" here are user-perceived characters
// (grapheme clusters); a character is a digit when its first code point is numeric. Typed
// text in the user's locale is cleaned and brought to "." as its point by
// platform/AmountInput.h before it is read here.

namespace pellorin {

// Puts "," between groups of three characters counted from the right: 1234567 gives 1,234,567.
QString groupThousands(const QString& digits);

// Reads amount text whose point is ".": keeps digits, "." and "-", then reads the longest
// number at the start ("-", digits, at most one "." and digits). None when no number stands
// there.
std::optional<Decimal> parseAmountText(const QString& text);

// The full dollar text with cents, rounded half to even: "$1,234.50", "-$1,234.50".
QString assetAmountText(const Decimal& amount);

// The dock card's short figure: whole dollars below 100,000 ("$12,346"), else one decimal
// with K, M or B ("$123.5K", "$1.2M", "$2.5B").
QString compactAmountText(const Decimal& amount);

// `value` with one decimal, "." the point (ties on exact binary values to the even digit,
// whatever the process's C locale), a trailing ".0" removed: 1.25 gives "1.2", 15.0 "15".
QString oneDecimal(double value);

} // namespace pellorin
