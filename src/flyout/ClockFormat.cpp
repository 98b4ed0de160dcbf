/*
 * Turns a date and zone into the texts shown to the user. Clock times use a fixed pattern in the
 * POSIX locale, with the user's locale deciding only between 12 and 24 hours, while the day texts
 * leave order and separators to the locale through a template.
 */
#include "flyout/ClockFormat.h"

namespace pellorin {

namespace {

const QString kPosixLocale = QStringLiteral("en_US_POSIX");

// Whether the pattern carries a day period: an "a" outside quoted literals.
bool hasDayPeriod(const QString& pattern)
{
    // Each quote flips the state, so a doubled quote leaves it as it was. "h:mm a" counts as
    // having a day period; "HH 'hrs a'" does not.
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('a'))
            return true;
    }
    return false;
}

} // namespace

bool uses12Hour(HourStyle style, const QString& locale)
{
    switch (style) {
    case HourStyle::twelve:
        return true;
    case HourStyle::twentyFour:
        return false;
    case HourStyle::system:
        break;
    }
    QString pattern = DateFormats::bestPattern(QStringLiteral("j"), locale);
    if (pattern.isEmpty())
        pattern = QStringLiteral("H");
    return hasDayPeriod(pattern);
}

QString posixDateString(const QDateTime& date, const QString& format, const QTimeZone& timeZone)
{
    return DateFormats::format(date, format, timeZone, kPosixLocale);
}

QString shortDayDateString(const QDateTime& date, const QString& locale, const QTimeZone& timeZone)
{
    return DateFormats::formatTemplate(date, QStringLiteral("EEE d MMM"), timeZone, locale);
}

QString longDayDateString(const QDateTime& date, const QString& locale, const QTimeZone& timeZone)
{
    return DateFormats::formatTemplate(date, QStringLiteral("EEEE d MMMM yyyy"), timeZone, locale);
}

ClockTimeText clockTimeText(const QDateTime& date, const QTimeZone& timeZone, HourStyle style,
                            bool withSeconds, const QString& locale)
{
    const bool twelveHour = uses12Hour(style, locale);
    QString pattern = twelveHour ? QStringLiteral("h:mm") : QStringLiteral("HH:mm");
    if (withSeconds)
        pattern += QStringLiteral(":ss");
    // The meridiem is formatted in a call of its own, which keeps it out of the time text even on
    // the 12-hour clock.
    return {posixDateString(date, pattern, timeZone),
            twelveHour ? posixDateString(date, QStringLiteral("a"), timeZone) : QString()};
}

} // namespace pellorin
