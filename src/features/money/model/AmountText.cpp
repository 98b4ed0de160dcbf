/*
 * Turns dollar amounts into text and reads amounts back from text. Splitting goes by grapheme
 * clusters, so a digit with combining marks counts once. Reading filters the text down to what a
 * number can use, maps it to ASCII and hands the longest leading number to `Decimal`. The full
 * text is worked out in `Decimal`, while the short figure goes through a double and can lose
 * digits of a very long amount.
 */
#include "features/money/model/AmountText.h"

#include <QChar>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace pellorin {

namespace {

QStringList characters(const QString& text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The finder starts at 0 and gives -1 past the last boundary, so empty text yields an empty
    // list.
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

char32_t firstCodePoint(const QString& character)
{
    const auto codePoints = character.toUcs4();
    return codePoints.isEmpty() ? U'\0' : codePoints.front();
}

bool isDigitCharacter(const QString& character)
{
    // `isNumber` is wider than the decimal digits: it lets ½ through, so that `readableForm` can
    // mark its place with "?".
    return !character.isEmpty() && QChar::isNumber(firstCodePoint(character));
}

// The ASCII form of a kept character for reading: a decimal digit of any script becomes its
// ASCII digit; a numeric character without a digit value (such as ½) cannot be part of a number.
char readableForm(const QString& character)
{
    if (character == u".")
        return '.';
    if (character == u"-")
        return '-';
    const int digit = QChar::digitValue(firstCodePoint(character));
    return digit >= 0 && digit <= 9 ? static_cast<char>('0' + digit) : '?';
}

// The longest leading run of `text` that reads as a number: an optional "-", digits, at most
// one "." and further digits, with at least one digit.
std::string leadingNumber(const std::string& text)
{
    std::size_t i = 0;
    // Digits on both sides of the point count together, so ".5" and "5." pass while "-." gives an
    // empty string.
    std::size_t digits = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    auto skipDigits = [&] {
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++digits;
        }
    };
    skipDigits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        skipDigits();
    }
    return digits == 0 ? std::string() : text.substr(0, i);
}

} // namespace

QString groupThousands(const QString& digits)
{
    const QStringList parts = characters(digits);
    QString result;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Seven digits get their first comma at index 1, where six remain; `i > 0` keeps "123456"
        // from starting with one.
        const qsizetype fromRight = parts.size() - i;
        if (i > 0 && fromRight % 3 == 0)
            result += u',';
        result += parts[i];
    }
    return result;
}

std::optional<Decimal> parseAmountText(const QString& text)
{
    std::string kept;
    for (const QString& character : characters(text)) {
        if (character == u"." || character == u"-" || isDigitCharacter(character))
            kept.push_back(readableForm(character));
    }
    if (kept.empty() || kept == "-" || kept == ".")
        return std::nullopt;
    // A "?" ends the number where it stands: "1½2" is kept as "1?2" and reads as 1, not 12. "12-5"
    // likewise reads as 12.
    const std::string number = leadingNumber(kept);
    if (number.empty())
        return std::nullopt;
    return Decimal::fromText(number);
}

QString assetAmountText(const Decimal& amount)
{
    const Decimal cents = amount.roundedHalfEven(2);
    std::string digits = cents.toText();
    // The sign comes off before grouping, which would count it as a character and make "-123456"
    // into "-,123,456".
    if (!digits.empty() && digits.front() == '-')
        digits.erase(0, 1);
    const std::size_t point = digits.find('.');
    const std::string whole = digits.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
    // Pads what the decimal text leaves out: a fraction "5" becomes "50" and a missing one "00".
    fraction.resize(2, '0');
    const QString sign = cents.isNegative() ? QStringLiteral("-") : QString();
    return sign + u'$' + groupThousands(QString::fromLatin1(whole)) + u'.' + QString::fromLatin1(fraction);
}

QString oneDecimal(double value)
{
    // The largest finite double has 309 digits before the point in fixed form, so 512 characters
    // are enough.
    std::array<char, 512> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 1);
    QString text = QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

QString compactAmountText(const Decimal& amount)
{
    const double value = amount.toDouble();
    const double magnitude = std::fabs(value);
    const QString sign = value < 0 ? QStringLiteral("-$") : QStringLiteral("$");
    // Halves round away from zero here, unlike in the larger units: 12,344.5 gives "$12,345",
    // while 1,250,000 becomes 1.25 and then "$1.2M".
    if (magnitude < 100'000) {
        const auto dollars = static_cast<long long>(std::round(magnitude));
        return sign + groupThousands(QString::number(dollars));
    }
    if (magnitude < 1'000'000)
        return sign + oneDecimal(magnitude / 1'000) + u'K';
    if (magnitude < 1'000'000'000)
        return sign + oneDecimal(magnitude / 1'000'000) + u'M';
    return sign + oneDecimal(magnitude / 1'000'000'000) + u'B';
}

} // namespace pellorin
