/*
 * Turns amounts and dates into display text, and typed text back into a Decimal. Money goes
 * through currency(), which compactCurrency() uses for small amounts and budgetSentence() for its
 * figures; the date functions share dateString() and differ in their template, apart from time().
 * parseAmount() works the other way in two passes: it reduces the text to ASCII digits and points,
 * then reads the number at the start of what is left.
 */
#include "features/money/ExpenseFormat.h"

#include "features/money/model/AmountText.h"
#include "platform/AmountInput.h"

#include <QChar>
#include <QCoreApplication>
#include <QTextBoundaryFinder>

#include <cmath>
#include <string>

namespace pellorin::ExpenseFormat {

namespace {

QString translate(const char* text)
{
    return QCoreApplication::translate("ExpenseFormat", text);
}

// Empty text gives U'\0', which isn't a numeric character, so callers need no separate case for
// it.
char32_t firstCodePoint(const QString& character)
{
    const auto codePoints = character.toUcs4();
    return codePoints.isEmpty() ? U'\0' : codePoints.front();
}

} // namespace

QString currency(const Decimal& amount, const QString& locale)
{
    // An amount equal to its own rounding has no fraction to show: 12.00 is formatted with 0
    // decimals, while 12.50 isn't whole and passes -1.
    const bool whole = amount == amount.roundedHalfEven(0);
    const QString digits = QString::fromStdString(amount.toText());
    const QString text =
        NumberFormats::currency(digits, QStringLiteral("USD"), {QStringLiteral("$"), whole ? 0 : -1}, locale);
    // If the formatter returns nothing, the plain digits are shown rather than a blank.
    return text.isEmpty() ? digits : text;
}

QString compactCurrency(const Decimal& amount, const QString& locale)
{
    const double value = amount.toDouble();
    // The unit is chosen by magnitude, so a negative amount gets the same one as its positive
    // counterpart. 9,999 is still written out, 12,500 is passed on as 12.5 with K, and 1,500,000
    // as 1.5 with M.
    const double magnitude = std::fabs(value);
    if (magnitude < 10'000) {
        QString text = currency(amount, locale);
        text.remove(u'$');
        // A locale that writes the symbol after the amount leaves its space behind.
        return u'$' + text.trimmed();
    }
    if (magnitude < 1'000'000)
        return u'$' + oneDecimal(value / 1'000) + u'K';
    if (magnitude < 1'000'000'000)
        return u'$' + oneDecimal(value / 1'000'000) + u'M';
    return u'$' + oneDecimal(value / 1'000'000'000) + u'B';
}

QString dateString(Date date, const ExpenseCalendar& calendar, const QString& templateText, const QString& locale)
{
    return DateFormats::formatTemplate(date.toQDateTime(), templateText, calendar.timeZone, locale);
}

QString shortDate(Date date, const ExpenseCalendar& calendar, const QString& locale)
{
    return dateString(date, calendar, QStringLiteral("d MMM yyyy"), locale);
}

QString dayDate(Date date, const ExpenseCalendar& calendar, const QString& locale)
{
    return dateString(date, calendar, QStringLiteral("EEE d MMM"), locale);
}

QString weekday(Date date, const ExpenseCalendar& calendar, const QString& locale)
{
    return dateString(date, calendar, QStringLiteral("EEE"), locale);
}

QString time(Date date, const ExpenseCalendar& calendar, const QString& locale)
{
    return DateFormats::shortTime(date.toQDateTime(), calendar.timeZone, locale);
}

std::optional<QString> budgetSentence(const Decimal& spent, const std::optional<Decimal>& budget,
                                      ExpenseBudgetPeriod period, const QString& locale)
{
    // A missing, zero or negative budget gives no sentence at all, not an "over" one.
    if (!budget || *budget <= Decimal())
        return std::nullopt;
    const Decimal rest = *budget - spent;
    // With a budget of 100, spending 130 leaves -30, which is negated to read as 30 over. Spending
    // exactly 100 leaves 0 and still counts as left.
    if (rest < Decimal())
        return translate("%1 over").arg(currency(-rest, locale));
    switch (period) {
    case ExpenseBudgetPeriod::daily:
        return translate("%1 left today").arg(currency(rest, locale));
    case ExpenseBudgetPeriod::weekly:
        return translate("%1 left this week").arg(currency(rest, locale));
    case ExpenseBudgetPeriod::monthly:
        return translate("%1 left this month").arg(currency(rest, locale));
    }
    return std::nullopt;
}

std::optional<Decimal> parseAmount(const QString& typed, const QString& locale)
{
    const QString text = AmountInput::withPlainPoint(typed, locale);
    // The kept characters in reading form: ASCII digits, "." and "?" for a numeric character
    // without a digit value (such as ½), which no number continues through.
    std::string kept;
    bool negative = false;
    bool anyNumeric = false;
    // Walks by grapheme, so a digit with combining marks is one character and is judged by its
    // first code point.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QString character = text.mid(start, end - start);
        start = end;
        if (character == u".") {
            kept.push_back('.');
            continue;
        }
        // A minus counts just before the first numeric character; later ones are dropped.
        if (character == u"-") {
            if (!anyNumeric)
                negative = true;
            continue;
        }
        const char32_t first = firstCodePoint(character);
        // Currency signs, spaces and grouping commas fall out here: "$1,250.50" in `text` is kept
        // as "1250.50".
        if (character.isEmpty() || !QChar::isNumber(first))
            continue;
        anyNumeric = true;
        const int digit = QChar::digitValue(first);
        // Decimal digits of other scripts become ASCII. The "?" stops the scan below, so "1½" is
        // kept as "1?" and read as 1.
        kept.push_back(digit >= 0 && digit <= 9 ? static_cast<char>('0' + digit) : '?');
    }
    if (!anyNumeric)
        return std::nullopt;

    // The number at the start: digits, at most one point and further digits.
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < kept.size() && kept[i] >= '0' && kept[i] <= '9') {
        ++i;
        ++digits;
    }
    // A second point ends the number: "1.2.3" is read as 1.2.
    if (i < kept.size() && kept[i] == '.') {
        ++i;
        while (i < kept.size() && kept[i] >= '0' && kept[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    // Reached by text such as "½", which is numeric but offers no digit to read.
    if (digits == 0)
        return std::nullopt;
    std::string number = negative ? std::string("-") : std::string();
    number.append(kept, 0, i);
    return Decimal::fromText(number);
}

} // namespace pellorin::ExpenseFormat
