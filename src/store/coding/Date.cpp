/*
 * Converts instants between a signed 64-bit count of nanoseconds, floating-point seconds, Qt
 * date-times and ISO text. Calendar work goes through a pair of inverse functions that map a civil
 * date to a day number and back, so no time zone database or locale is involved. Conversions that
 * could leave the 64-bit range are tried in integers first where possible and otherwise pass
 * through one clamping helper. Values before 1970 are negative, which is why several methods
 * correct C++ division, which truncates towards zero.
 */
#include "store/coding/Date.h"

#include <QDateTime>
#include <QTimeZone>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace pellorin {

namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
// Slightly inside the int64 limit of about 9.223e18, so a double below it can be rounded and cast
// without overflow.
constexpr double kMaxNanos = 9.2e18;

// NaN fails both range comparisons, so it is caught first and becomes the epoch; infinities end at
// the clamped limits.
std::int64_t saturatingNanos(double nanos)
{
    if (std::isnan(nanos))
        return 0;
    if (nanos >= kMaxNanos)
        return static_cast<std::int64_t>(kMaxNanos);
    if (nanos <= -kMaxNanos)
        return static_cast<std::int64_t>(-kMaxNanos);
    return static_cast<std::int64_t>(std::llround(nanos));
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // The year is counted from March, which puts the leap day last; January and February therefore
    // belong to the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year, from 0. For 1970-01-01 the year is 1969, the era 4, yoe 369 and
    // doy 306, giving doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// Inverse of daysFromCivil. Day 0 becomes 719468, which is era 4 and doe 135080, then yoe 369, doy
// 306 and mp 10: January 1, with the year moved on from 1969 to 1970.
constexpr Civil civilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days before dividing by 365, so the last day of a leap
    // year is not counted into the next.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

// Accepts exactly count ASCII digits, with no sign or space, and leaves out untouched on failure.
bool readDigits(std::string_view text, std::size_t at, std::size_t count, int& out)
{
    if (at + count > text.size())
        return false;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

} // namespace

Date Date::fromSecondsSinceEpoch(double seconds)
{
    return Date(saturatingNanos(seconds * static_cast<double>(kNanosPerSecond)));
}

Date Date::fromQDateTime(const QDateTime& dateTime)
{
    const qint64 ms = dateTime.toMSecsSinceEpoch();
    std::int64_t ns = 0;
    // On overflow the product is redone in double, where the clamp can pick the right end by its
    // sign.
    if (__builtin_mul_overflow(ms, std::int64_t{1'000'000}, &ns))
        return Date(saturatingNanos(static_cast<double>(ms) * 1e6));
    return Date(ns);
}

Date Date::now()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return Date(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

double Date::secondsSinceEpoch() const
{
    return static_cast<double>(ns_) / static_cast<double>(kNanosPerSecond);
}

std::int64_t Date::millisecondsSinceEpoch() const
{
    // Floor division, so instants before the epoch round towards the past.
    std::int64_t ms = ns_ / 1'000'000;
    if (ns_ % 1'000'000 < 0)
        --ms;
    return ms;
}

QDateTime Date::toQDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch(), QTimeZone::utc());
}

Date Date::addingSeconds(double seconds) const
{
    if (std::isnan(seconds))
        return *this;
    const double offset = seconds * static_cast<double>(kNanosPerSecond);
    // Integer addition keeps full nanosecond precision of the instant. Offsets too large for it,
    // or sums that overflow, fall through to double, where precision is lost but the result
    // clamps.
    if (std::fabs(offset) < kMaxNanos) {
        std::int64_t result = 0;
        if (!__builtin_add_overflow(ns_, static_cast<std::int64_t>(std::llround(offset)), &result))
            return Date(result);
    }
    return Date(saturatingNanos(static_cast<double>(ns_) + offset));
}

double Date::secondsSince(Date earlier) const
{
    // Whole seconds and the rest apart, to keep precision over long spans.
    const std::int64_t whole = ns_ / kNanosPerSecond - earlier.ns_ / kNanosPerSecond;
    // The two rests may differ in sign: from -0.5 s to 1.5 s, whole is 1 and rest is 1e9, which
    // add up to 2 seconds.
    const std::int64_t rest = ns_ % kNanosPerSecond - earlier.ns_ % kNanosPerSecond;
    return static_cast<double>(whole) + static_cast<double>(rest) / static_cast<double>(kNanosPerSecond);
}

std::string Date::isoText() const
{
    std::int64_t seconds = ns_ / kNanosPerSecond;
    if (ns_ % kNanosPerSecond < 0)
        --seconds; // the fraction is dropped towards the past
    std::int64_t days = seconds / 86400;
    std::int64_t secOfDay = seconds % 86400;
    // Before the epoch the remainder is negative and has to be borrowed from the day. One
    // nanosecond before 1970 gives second -1, then day -1 and second 86399: 1969-12-31T23:59:59Z.
    if (secOfDay < 0) {
        secOfDay += 86400;
        --days;
    }
    const Civil civil = civilFromDays(days);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(civil.year),
                  civil.month, civil.day, static_cast<long long>(secOfDay / 3600),
                  static_cast<long long>(secOfDay / 60 % 60), static_cast<long long>(secOfDay % 60));
    return buffer;
}

std::optional<Date> Date::fromIsoText(std::string_view text)
{
    // yyyy-MM-ddTHH:mm:ss followed by Z or ±hh:mm
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length test comes first because the fixed positions are indexed directly after it; 20 is
    // the form ending in "Z".
    if (text.size() < 20 || !readDigits(text, 0, 4, year) || text[4] != '-' || !readDigits(text, 5, 2, month)
        || text[7] != '-' || !readDigits(text, 8, 2, day) || text[10] != 'T' || !readDigits(text, 11, 2, hour)
        || text[13] != ':' || !readDigits(text, 14, 2, minute) || text[16] != ':' || !readDigits(text, 17, 2, second))
        return std::nullopt;
    int offsetSeconds = 0;
    const std::string_view zone = text.substr(19);
    if (zone != "Z") {
        int offsetHours = 0, offsetMinutes = 0;
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':'
            || !readDigits(zone, 1, 2, offsetHours) || !readDigits(zone, 4, 2, offsetMinutes) || offsetHours > 23
            || offsetMinutes > 59)
            return std::nullopt;
        // The offset is subtracted later to reach UTC: 14:00:00+02:00 becomes 12:00:00Z.
        offsetSeconds = (offsetHours * 3600 + offsetMinutes * 60) * (zone[0] == '-' ? -1 : 1);
    }
    static constexpr unsigned kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it indexes the table below. Second 60 is refused, so leap
    // seconds do not parse.
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const unsigned monthDays = kDaysInMonth[month - 1] + (month == 2 && leap ? 1 : 0);
    if (static_cast<unsigned>(day) > monthDays)
        return std::nullopt;
    const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const std::int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds;
    // Years outside 1677...2262 do not fit in nanoseconds: they saturate, like all Date arithmetic.
    std::int64_t ns = 0;
    if (__builtin_mul_overflow(seconds, kNanosPerSecond, &ns))
        return Date(saturatingNanos(static_cast<double>(seconds) * static_cast<double>(kNanosPerSecond)));
    return Date(ns);
}

} // namespace pellorin
