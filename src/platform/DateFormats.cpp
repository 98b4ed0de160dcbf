#include "platform/DateFormats.h"

#include "platform/LocaleNames.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <optional>
#include <unordered_map>

namespace pellorin::DateFormats {

namespace {

icu::UnicodeString toIcu(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// One locale's generator and the patterns already asked of it. Making a generator reads
// the locale's data and takes milliseconds; a pattern once found never changes.
struct LocaleEntry {
    std::unique_ptr<icu::DateTimePatternGenerator> generator;
    QHash<QString, QString> patterns;
};

QMutex cacheMutex;
std::unordered_map<std::string, LocaleEntry> cache;

LocaleEntry& entryFor(const QByteArray& id)
{
    auto [entry, made] = cache.try_emplace(id.toStdString());
    if (made) {
        UErrorCode status = U_ZERO_ERROR;
        entry->second.generator.reset(
            icu::DateTimePatternGenerator::createInstance(icu::Locale::createCanonical(id.constData()), status));
        if (U_FAILURE(status))
            entry->second.generator.reset();
    }
    return entry->second;
}

// The cached value under `key` for the locale, made by `make` (with the locale's
// generator, which may be null) the first time.
template <typename Make>
QString cached(const QString& localeName, const QString& key, Make make)
{
    const QByteArray id = LocaleNames::icuId(localeName);
    QMutexLocker lock(&cacheMutex);
    LocaleEntry& entry = entryFor(id);
    const auto found = entry.patterns.constFind(key);
    if (found != entry.patterns.constEnd())
        return *found;
    const QString value = make(icu::Locale::createCanonical(id.constData()), entry.generator.get());
    entry.patterns.insert(key, value);
    return value;
}

// ICU's zone for a Qt zone: the same IANA id, or, for a zone ICU does not know (Qt's
// fixed-offset zones), that zone's offset at the instant; `fixed` tells which.
std::unique_ptr<icu::TimeZone> icuZone(const QTimeZone& resolved, const QDateTime& instant, bool& fixed)
{
    const icu::UnicodeString id = toIcu(QString::fromUtf8(resolved.id()));
    std::unique_ptr<icu::TimeZone> result(icu::TimeZone::createTimeZone(id));
    fixed = !result || *result == icu::TimeZone::getUnknown();
    if (!fixed)
        return result;
    return std::make_unique<icu::SimpleTimeZone>(resolved.offsetFromUtc(instant) * 1000, id);
}

// A formatter per locale and pattern, kept: making one reads the locale's calendar and
// number data, which a clock showing seconds would otherwise do every second. Each keeps
// the zone it last formatted in.
struct Formatter {
    std::unique_ptr<icu::SimpleDateFormat> format;
    QByteArray zoneId;
    bool fixedZone = false;
};

// More than the views ever use at once; the cache starts afresh beyond it.
constexpr std::size_t kMostFormatters = 64;

QMutex formatterMutex;
std::unordered_map<std::string, Formatter> formatters;

// The pattern ICU gives a date or time style, or empty.
QString stylePattern(const icu::Locale& locale, bool time)
{
    std::unique_ptr<icu::DateFormat> formatter(time ? icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale)
                                                    : icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
    const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(formatter.get());
    if (!simple)
        return {};
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    return fromIcu(pattern);
}

std::optional<UDateDirection> dayDirection(int daysFromToday)
{
    switch (daysFromToday) {
    case -2:
        return UDAT_DIRECTION_LAST_2;
    case -1:
        return UDAT_DIRECTION_LAST;
    case 0:
        return UDAT_DIRECTION_THIS;
    case 1:
        return UDAT_DIRECTION_NEXT;
    case 2:
        return UDAT_DIRECTION_NEXT_2;
    default:
        return std::nullopt;
    }
}

} // namespace

QString timeLocale()
{
    return LocaleNames::fromEnvironment("LC_TIME");
}

QString bestPattern(const QString& skeleton, const QString& locale)
{
    QString letters;
    for (const QChar c : skeleton) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            letters += c;
    }
    if (letters.isEmpty())
        return {};
    return cached(locale, letters, [&](const icu::Locale&, icu::DateTimePatternGenerator* generator) {
        if (!generator)
            return QString();
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString pattern = generator->getBestPattern(toIcu(letters), status);
        return U_FAILURE(status) ? QString() : fromIcu(pattern);
    });
}

QString format(const QDateTime& instant, const QString& pattern, const QTimeZone& zone, const QString& locale)
{
    if (!instant.isValid() || pattern.isEmpty())
        return {};
    const QByteArray id = LocaleNames::icuId(locale);
    const QTimeZone resolved = zone.isValid() ? zone : QTimeZone::systemTimeZone();
    QMutexLocker lock(&formatterMutex);
    const std::string key = id.toStdString() + '\n' + pattern.toStdString();
    auto found = formatters.find(key);
    if (found == formatters.end()) {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), icu::Locale::createCanonical(id.constData()),
                                                            status);
        if (U_FAILURE(status))
            return {};
        if (formatters.size() >= kMostFormatters)
            formatters.clear();
        found = formatters.emplace(key, Formatter{std::move(made), {}, false}).first;
    }
    Formatter& formatter = found->second;
    // A fixed-offset zone's offset is the one at the instant, so it is set each time.
    if (formatter.zoneId != resolved.id() || formatter.fixedZone || formatter.zoneId.isEmpty()) {
        formatter.format->adoptTimeZone(icuZone(resolved, instant, formatter.fixedZone).release());
        formatter.zoneId = resolved.id();
    }
    icu::UnicodeString text;
    formatter.format->format(static_cast<UDate>(instant.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

QString formatTemplate(const QDateTime& instant, const QString& templateText, const QTimeZone& zone,
                       const QString& locale)
{
    return format(instant, bestPattern(templateText, locale), zone, locale);
}

QString relativeDayName(int daysFromToday, const QString& locale)
{
    const std::optional<UDateDirection> direction = dayDirection(daysFromToday);
    if (!direction)
        return {};
    // Keys of the cache that no skeleton (letters only) can take.
    const QString key = QStringLiteral("#day%1").arg(daysFromToday);
    return cached(locale, key, [&](const icu::Locale& icuLocale, icu::DateTimePatternGenerator*) {
        UErrorCode status = U_ZERO_ERROR;
        icu::RelativeDateTimeFormatter formatter(icuLocale, nullptr, UDAT_STYLE_LONG,
                                                 UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE, status);
        if (U_FAILURE(status))
            return QString();
        icu::UnicodeString text;
        formatter.format(*direction, UDAT_ABSOLUTE_DAY, text, status);
        return U_FAILURE(status) ? QString() : fromIcu(text);
    });
}

QString mediumDate(const QDateTime& instant, const QTimeZone& zone, const QString& locale)
{
    const QString pattern = cached(locale, QStringLiteral("#mediumDate"),
                                   [](const icu::Locale& icuLocale, icu::DateTimePatternGenerator*) {
                                       return stylePattern(icuLocale, false);
                                   });
    return format(instant, pattern, zone, locale);
}

QString shortTime(const QDateTime& instant, const QTimeZone& zone, const QString& locale)
{
    const QString pattern = cached(locale, QStringLiteral("#shortTime"),
                                   [](const icu::Locale& icuLocale, icu::DateTimePatternGenerator*) {
                                       return stylePattern(icuLocale, true);
                                   });
    return format(instant, pattern, zone, locale);
}

} // namespace pellorin::DateFormats
