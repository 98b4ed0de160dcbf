/*
 * Turns a signed number of seconds into a phrase such as "2 minutes ago". The seconds are first
 * reduced to a signed whole count and a unit, then the ICU formatter for the locale is taken from
 * a cache and given both. When ICU has no formatter or fails to format, a plain English phrase is
 * built from the same count and unit. The cache lock is held until the phrase is done, since the
 * formatter is used under it too.
 */
#include "platform/RelativeTime.h"

#include "platform/DateFormats.h"
#include "platform/LocaleNames.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <QByteArray>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace pellorin::RelativeTime {

namespace {

// One formatter per ICU locale id, made on first use; ICU formatters are not shared between
// threads, so the cache is locked.
std::mutex cacheLock;

// The caller must hold cacheLock and keep it while using the result. Entries are never removed, so
// the pointer itself stays valid.
const icu::RelativeDateTimeFormatter* formatterFor(const QByteArray& name)
{
    static std::map<QByteArray, std::unique_ptr<icu::RelativeDateTimeFormatter>> cache;
    const auto found = cache.find(name);
    if (found != cache.end())
        return found->second.get();
    UErrorCode status = U_ZERO_ERROR;
    auto made = std::make_unique<icu::RelativeDateTimeFormatter>(icu::Locale::createCanonical(name.constData()), nullptr,
                                                                 UDAT_STYLE_LONG,
                                                                 UDISPCTX_CAPITALIZATION_NONE, status);
    // The failure is stored as null, so a locale ICU cannot serve is not tried again.
    if (U_FAILURE(status))
        made.reset();
    return (cache[name] = std::move(made)).get();
}

struct Amount {
    double value;
    URelativeDateTimeUnit unit;
    const char* english;
};

Amount amountOf(double seconds)
{
    const double size = std::fabs(seconds);
    const double sign = seconds < 0 ? -1 : 1;
    // Rounds towards zero in both directions: -90 seconds gives floor(1.5) = 1, then -1 minute,
    // not -2.
    const auto whole = [&](double unit) { return sign * std::floor(size / unit); };
    if (size < 60)
        return {whole(1), UDAT_REL_UNIT_SECOND, "second"};
    if (size < 3600)
        return {whole(60), UDAT_REL_UNIT_MINUTE, "minute"};
    if (size < 86400)
        return {whole(3600), UDAT_REL_UNIT_HOUR, "hour"};
    if (size < 7 * 86400)
        return {whole(86400), UDAT_REL_UNIT_DAY, "day"};
    // The month here is a twelfth of the year below (31556952 / 12 = 2629746), so months run from
    // 1 to 11.
    if (size < 2629746)
        return {whole(7 * 86400), UDAT_REL_UNIT_WEEK, "week"};
    if (size < 31556952)
        return {whole(2629746), UDAT_REL_UNIT_MONTH, "month"};
    return {whole(31556952), UDAT_REL_UNIT_YEAR, "year"};
}

QString english(const Amount& amount)
{
    const auto count = static_cast<long long>(std::fabs(amount.value));
    const QString units = QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(amount.english)).arg(count == 1 ? "" : "s");
    return amount.value < 0 ? units + QStringLiteral(" ago") : QStringLiteral("in ") + units;
}

} // namespace

QString format(double seconds, const QString& locale)
{
    // NaN and infinity have no whole count, so they read as now.
    if (!std::isfinite(seconds))
        seconds = 0;
    const Amount amount = amountOf(seconds);
    const QByteArray name = LocaleNames::icuId(locale.isEmpty() ? DateFormats::timeLocale() : locale);
    std::lock_guard guard(cacheLock);
    const icu::RelativeDateTimeFormatter* formatter = formatterFor(name);
    if (formatter == nullptr)
        return english(amount);
    icu::UnicodeString text;
    UErrorCode status = U_ZERO_ERROR;
    // The named form: "now", "yesterday", "last week" where the locale has one.
    formatter->format(amount.value == 0 ? 0.0 : amount.value, amount.unit, text, status);
    if (U_FAILURE(status))
        return english(amount);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace pellorin::RelativeTime
