/*
 * Builds the forecast and search URLs, and decides which bases and language codes suit them. Both
 * URLs are assembled as encoded text and then parsed in strict mode, so free text has to be
 * percent-encoded before it is joined in. isAllowedServiceBase is a separate test that the
 * builders do not call.
 */
#include "features/weather/model/WeatherRequests.h"

#include <QRegularExpression>
#include <QStringList>

#include <charconv>
#include <cmath>

namespace pellorin {

namespace {

QString serviceUrlText(const QUrl& base, const char* path)
{
    QString text = base.toString(QUrl::FullyEncoded);
    // The paths begin with a slash, so a base ending in one would otherwise give "//v1/search".
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text + QLatin1String(path);
}

// A dotted IPv4 literal in 127.0.0.0/8.
bool isLoopbackIPv4(const QString& host)
{
    static const QRegularExpression loopback(QStringLiteral("^127(\\.(25[0-5]|2[0-4]\\d|1?\\d?\\d)){3}$"));
    return loopback.match(host).hasMatch();
}

} // namespace

QString coordinateText(double degrees)
{
    // The comparison also holds for -0.0, which would otherwise come out as "-0.0"; infinities and
    // NaN have no decimal form.
    if (degrees == 0 || !std::isfinite(degrees))
        return QStringLiteral("0.0");
    // Fixed notation gets long for tiny values: 5e-324 takes 326 characters. 400 holds any finite
    // double with its sign, so the conversion cannot run out of room.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, degrees, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QUrl forecastUrl(const QUrl& base, const WeatherPlace& place)
{
    const QStringList items{
        QStringLiteral("latitude=") + coordinateText(place.latitude),
        QStringLiteral("longitude=") + coordinateText(place.longitude),
        QStringLiteral("current=temperature_2m,apparent_temperature,weather_code,is_day,relative_humidity_2m,"
                       "wind_speed_10m"),
        QStringLiteral("hourly=temperature_2m,weather_code,is_day"),
        QStringLiteral("daily=weather_code,temperature_2m_max,temperature_2m_min,precipitation_probability_max"),
        QStringLiteral("timezone=auto"),
        QStringLiteral("forecast_days=") + QString::number(kForecastDays),
    };
    return QUrl(serviceUrlText(base, "/v1/forecast") + QLatin1Char('?') + items.join(QLatin1Char('&')),
                QUrl::StrictMode);
}

QUrl searchUrl(const QUrl& base, const QString& name, const QString& language)
{
    const QStringList items{
        QStringLiteral("name=") + QString::fromLatin1(QUrl::toPercentEncoding(name)),
        QStringLiteral("count=") + QString::number(kSearchResultCount),
        QStringLiteral("language=") + QString::fromLatin1(QUrl::toPercentEncoding(language)),
        QStringLiteral("format=json"),
    };
    return QUrl(serviceUrlText(base, "/v1/search") + QLatin1Char('?') + items.join(QLatin1Char('&')),
                QUrl::StrictMode);
}

QString searchLanguage(const QLocale& locale)
{
    const QLocale::Language language = locale.language();
    if (language == QLocale::C || language == QLocale::AnyLanguage)
        return QStringLiteral("en");
    // Asks for the two-letter set only; a language that has just a three-letter code gives an
    // empty text.
    const QString code = QLocale::languageToCode(language, QLocale::ISO639Part1);
    return code.isEmpty() ? QStringLiteral("en") : code;
}

bool isAllowedServiceBase(const QUrl& base)
{
    if (!base.isValid() || base.host().isEmpty())
        return false;
    if (base.scheme() == QLatin1String("https"))
        return true;
    if (base.scheme() != QLatin1String("http"))
        return false;
    // QUrl returns an IPv6 host without its brackets, so "[::1]" is compared as "::1". Names are
    // compared as text, with no lookup.
    const QString host = base.host();
    return host == QLatin1String("localhost") || host == QLatin1String("::1") || isLoopbackIPv4(host);
}

} // namespace pellorin
