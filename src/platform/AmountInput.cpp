/*
 * Cleans typed money text and converts it between a locale's marks and a plain point. Cleaning is
 * one pass over the user-perceived characters that sorts digits into a whole and a fraction part,
 * then writes them out afresh; its callers differ only in whose marks they read and write.
 * Grouping is computed anew from the bare digits, so marks already in the text cannot pile up from
 * one keystroke to the next.
 */
#include "platform/AmountInput.h"

#include <QChar>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <optional>

namespace pellorin::AmountInput {

namespace {

QStringList characters(const QString& text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

bool isDigitCharacter(QStringView character)
{
    const auto codePoints = character.toUcs4();
    return !codePoints.isEmpty() && QChar::isNumber(codePoints.front());
}

// The marks of stored amounts' plain text: "." the point, nothing grouped.
const NumberFormats::MoneyDigits& plainDigits()
{
    static const NumberFormats::MoneyDigits plain{QStringLiteral("."), QStringLiteral(","), 0, 0};
    return plain;
}

// The clean-up, reading the text's point with `reading` and writing with `writing`.
QString cleaned(const QString& text, const NumberFormats::MoneyDigits& reading,
                const NumberFormats::MoneyDigits& writing)
{
    const QStringList parts = characters(text);
    // Only the very first character counts as a sign; a "-" after a space or a digit is dropped.
    const bool negative = !parts.isEmpty() && parts.front() == u"-";
    QStringList whole;
    // Engaged once a point is seen, even with no digits after it, so "12." keeps its point while
    // the user types on. Later points are skipped: "1.2.3" in en_US becomes "1.23".
    std::optional<QStringList> fraction;
    for (const QString& character : parts) {
        if (isDigitCharacter(character)) {
            if (!fraction)
                whole.append(character);
            else if (fraction->size() < 2)
                fraction->append(character);
        } else if (!fraction && isPoint(character, reading)) {
            fraction.emplace();
        }
    }
    // Stops at one digit, so "007" becomes "7" and "00" becomes "0".
    while (whole.size() >= 2 && whole.front() == u"0")
        whole.removeFirst();

    QString result = negative ? QStringLiteral("-") : QString();
    if (!whole.isEmpty())
        result += groupDigits(whole.join(QString()), writing.group, writing.groupSize, writing.secondaryGroupSize);
    if (fraction)
        result += writing.point + fraction->join(QString());
    return result;
}

} // namespace

bool isPoint(QStringView character, const NumberFormats::MoneyDigits& digits)
{
    if (character.isEmpty())
        return false;
    if (character == digits.point)
        return true;
    // The group mark is excluded here, which is why "." in de_DE separates thousands instead of
    // starting a fraction.
    return (character == u"." || character == u",") && character != digits.group;
}

QString formatAmountInput(const QString& text, const NumberFormats::MoneyDigits& digits)
{
    return cleaned(text, digits, digits);
}

QString formatAmountInput(const QString& text, const QString& locale)
{
    return formatAmountInput(text, NumberFormats::moneyDigits(locale));
}

QString editableText(const QString& plainDecimal, const QString& locale)
{
    return cleaned(plainDecimal, plainDigits(), NumberFormats::moneyDigits(locale));
}

// Unlike the clean-up, this neither limits the text to one point nor drops letters, so "1.2.3" in
// en_US comes back unchanged.
QString withPlainPoint(const QString& text, const NumberFormats::MoneyDigits& digits)
{
    QString result;
    for (const QString& character : characters(text)) {
        if (isPoint(character, digits))
            result += u'.';
        else if (character != u"." && character != u",")
            result += character;
    }
    return result;
}

QString withPlainPoint(const QString& text, const QString& locale)
{
    return withPlainPoint(text, NumberFormats::moneyDigits(locale));
}

QString groupDigits(const QString& digits, const QString& mark, int size, int secondarySize)
{
    const QStringList parts = characters(digits);
    if (size <= 0)
        return parts.join(QString());
    const int further = secondarySize > 0 ? secondarySize : size;
    QString result;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Characters that stand to the right of this one.
        const qsizetype after = parts.size() - i;
        // For "1234567" with sizes 3 and 2, marks go in where 5 and 3 characters remain, giving
        // 12,34,567. At i = 0 seven remain, which also fits the pattern, so the i > 0 test keeps a
        // mark from leading the result.
        if (i > 0 && (after == size || (after > size && (after - size) % further == 0)))
            result += mark;
        result += parts[i];
    }
    return result;
}

} // namespace pellorin::AmountInput
