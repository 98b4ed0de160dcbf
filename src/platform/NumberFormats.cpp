/*
 * Writes exact decimal amounts as a locale's money text through ICU, and reports that locale's
 * currency and digit marks. An amount stays text from check to output: it is validated, a
 * formatter is taken from the cache or built, and ICU gets the digits as a string. Locale names
 * pass through LocaleNames::icuId before ICU sees them. The two caches each have their own mutex
 * and drop no entries. ICU failures come back as empty strings or default marks.
 */
#include "platform/NumberFormats.h"

#include "platform/LocaleNames.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/ucurr.h>
#include <unicode/unistr.h>

#include <memory>

namespace pellorin::NumberFormats {

namespace {

icu::UnicodeString toIcu(const QString& text)
{
    // Both string types hold UTF-16, so the units are copied unconverted; the explicit length
    // keeps embedded nulls.
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// An optional "-", then digits with at most one "." among or around them, and one digit
// at least.
bool isPlainDecimal(const QString& text)
{
    // Only one sign is skipped: "-12.10" is read from index 1, while "--1" fails at its second
    // "-". A "+", a space or an exponent fails too.
    qsizetype i = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    bool digit = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return false;
    }
    // Refuses "", "-" and ".", which pass the loop without a digit; "5." and ".5" are accepted.
    return digit;
}

bool isCurrencyCode(const QString& code)
{
    if (code.size() != 3)
        return false;
    for (const QChar c : code) {
        // ASCII letters only, in either case; formatterFor() turns them to upper case.
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))))
            return false;
    }
    return true;
}

// Formatters made once per locale, currency and style; ICU's formatters are safe to use
// from several threads at once.
QMutex cacheMutex;
// Guarded by cacheMutex. Shared ownership lets a caller format after the lock is released.
QHash<QString, std::shared_ptr<const icu::number::LocalizedNumberFormatter>> cache;

std::shared_ptr<const icu::number::LocalizedNumberFormatter> formatterFor(const QByteArray& localeId,
                                                                         const QString& code,
                                                                         const CurrencyStyle& style)
{
    // Every negative count means the same, so -1 and -2 share one entry.
    const int fractionDigits = style.fractionDigits < 0 ? -1 : style.fractionDigits;
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(QString::fromUtf8(localeId), code.toUpper(), style.symbol)
                            .arg(fractionDigits);
    // Held while building too, so two threads never build the same formatter. The failure returns
    // below cache nothing, and the next call tries again.
    QMutexLocker lock(&cacheMutex);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;

    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::createCanonical(localeId.constData());
    // CurrencyUnit copies the code, so the temporary string may end with this statement.
    const icu::CurrencyUnit unit(toIcu(code.toUpper()).getTerminatedBuffer(), status);
    if (U_FAILURE(status))
        return nullptr;
    auto settings = icu::number::NumberFormatter::withLocale(locale).unit(unit);
    // Left unset, the precision follows the currency; with 2 digits, 12.345 becomes 12.34.
    if (fractionDigits >= 0)
        settings = settings.precision(icu::number::Precision::fixedFraction(fractionDigits));
    if (!style.symbol.isEmpty()) {
        // Starts from the locale's own symbols, so replacing the currency sign leaves separators
        // and placement alone.
        icu::DecimalFormatSymbols symbols(locale, status);
        if (U_FAILURE(status))
            return nullptr;
        symbols.setSymbol(icu::DecimalFormatSymbols::kCurrencySymbol, toIcu(style.symbol));
        settings = settings.symbols(symbols);
    }
    auto formatter = std::make_shared<const icu::number::LocalizedNumberFormatter>(std::move(settings));
    cache.insert(key, formatter);
    return formatter;
}

QMutex digitsMutex;
QHash<QByteArray, MoneyDigits> digitsCache;

} // namespace

QString moneyLocale()
{
    return LocaleNames::fromEnvironment("LC_MONETARY");
}

QString currencyCode(const QString& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    // Three letters and the terminating null.
    UChar code[4] = {};
    const icu::Locale icuLocale = icu::Locale::createCanonical(LocaleNames::icuId(locale).constData());
    const int32_t length = ucurr_forLocale(icuLocale.getName(), code, 4, &status);
    if (U_FAILURE(status) || length != 3)
        return {};
    return QString(reinterpret_cast<const QChar*>(code), length);
}

QString currency(const QString& amount, const QString& currencyCode, const CurrencyStyle& style, const QString& locale)
{
    // Checked before the lookup, so malformed codes never become cache entries.
    if (!isPlainDecimal(amount) || !isCurrencyCode(currencyCode))
        return {};
    const auto formatter = formatterFor(LocaleNames::icuId(locale), currencyCode, style);
    if (!formatter)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // Lossless, since the check above let only ASCII through.
    const QByteArray digits = amount.toLatin1();
    const icu::number::FormattedNumber formatted =
        formatter->formatDecimal(icu::StringPiece(digits.constData(), static_cast<int32_t>(digits.size())), status);
    // ICU calls do nothing once status holds a failure, so one test at the end covers both steps.
    const icu::UnicodeString text = formatted.toString(status);
    return U_FAILURE(status) ? QString() : fromIcu(text);
}

MoneyDigits moneyDigits(const QString& locale)
{
    const QByteArray id = LocaleNames::icuId(locale);
    QMutexLocker lock(&digitsMutex);
    if (const auto found = digitsCache.constFind(id); found != digitsCache.constEnd())
        return *found;

    // These values stay, and are cached, where ICU gives none.
    MoneyDigits digits{QStringLiteral("."), QStringLiteral(","), 3, 3};
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale = icu::Locale::createCanonical(id.constData());
    const icu::DecimalFormatSymbols symbols(icuLocale, status);
    if (U_SUCCESS(status)) {
        // The monetary separators can differ from those of plain numbers.
        digits.point = fromIcu(symbols.getSymbol(icu::DecimalFormatSymbols::kMonetarySeparatorSymbol));
        digits.group = fromIcu(symbols.getSymbol(icu::DecimalFormatSymbols::kMonetaryGroupingSeparatorSymbol));
    }
    // Reset so that a failure with the symbols does not also stop the grouping from being read.
    status = U_ZERO_ERROR;
    const std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createCurrencyInstance(icuLocale, status));
    if (const auto* decimal = dynamic_cast<const icu::DecimalFormat*>(format.get()); U_SUCCESS(status) && decimal) {
        const bool grouped = decimal->isGroupingUsed() && decimal->getGroupingSize() > 0;
        digits.groupSize = grouped ? decimal->getGroupingSize() : 0;
        const int secondary = decimal->getSecondaryGroupingSize();
        // Without a secondary size the first one repeats: 3 and 0 give 3 and 3, while 3 and 2 stay
        // as they are.
        digits.secondaryGroupSize = grouped ? (secondary > 0 ? secondary : digits.groupSize) : 0;
    }
    digitsCache.insert(id, digits);
    return digits;
}

} // namespace pellorin::NumberFormats
