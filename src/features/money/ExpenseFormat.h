#pragma once

#include "features/money/ExpenseCalendar.h"
#include "features/money/model/Expense.h"
#include "platform/DateFormats.h"
#include "platform/NumberFormats.h"
#include "store/coding/Date.h"
#include "store/coding/Decimal.h"

#include <QString>

#include <optional>

// The texts of the expense views: US-dollar amounts in the money locale, dates and times in
// the time locale, the budget's sentence and the reading of a typed amount. Each takes the
// locale last, defaulting to the one the environment names at the call. Pure; never fails.
namespace pellorin::ExpenseFormat {

// The amount as currency in the locale, always with the symbol "$" where the locale puts a
// currency symbol: no fraction digits when the amount is whole ("$12"), else two ("$12.50").
// The decimal's own digits, never a binary double. The plain decimal text should the
// formatter give nothing.
QString currency(const Decimal& amount, const QString& locale = NumberFormats::moneyLocale());

// The expenses card's short figure: below 10,000 the currency text with "$" moved to the
// front ("$9,999.50"); else one decimal with K, M or B ("$12.3K", "$2.5M", "$1B"), the unit
// chosen by the unrounded amount.
QString compactCurrency(const Decimal& amount, const QString& locale = NumberFormats::moneyLocale());

// `date` in the calendar's zone with the locale's pattern for `templateText`.
QString dateString(Date date, const ExpenseCalendar& calendar, const QString& templateText,
                   const QString& locale = DateFormats::timeLocale());
// The templates "d MMM yyyy", "EEE d MMM" and "EEE".
QString shortDate(Date date, const ExpenseCalendar& calendar, const QString& locale = DateFormats::timeLocale());
QString dayDate(Date date, const ExpenseCalendar& calendar, const QString& locale = DateFormats::timeLocale());
QString weekday(Date date, const ExpenseCalendar& calendar, const QString& locale = DateFormats::timeLocale());
// The time of day in the locale's short time style, in the calendar's zone.
QString time(Date date, const ExpenseCalendar& calendar, const QString& locale = DateFormats::timeLocale());

// What is left of the budget, "$12 left today" / "this week" / "this month", or what it is
// over by, "$3.50 over"; none without a budget above zero.
std::optional<QString> budgetSentence(const Decimal& spent, const std::optional<Decimal>& budget,
                                      ExpenseBudgetPeriod period,
                                      const QString& locale = NumberFormats::moneyLocale());

// The amount in typed text, with the money locale's point and grouping (AmountInput): its
// numeric characters and points, read as a number from the start ("1,234.50" gives 1234.50 in
// en_US, "1.234,50" in de_DE; "12.5.3" gives 12.5); a "-" before the first digit makes it
// negative, so "-5" gives -5 and the callers' "above zero" rules refuse it. None when the text
// holds no digit or no number can be read.
std::optional<Decimal> parseAmount(const QString& text, const QString& locale = NumberFormats::moneyLocale());

} // namespace pellorin::ExpenseFormat
