#pragma once

#include "platform/DateFormats.h"
#include "store/model/HourStyle.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The time and date texts every clock shows, and the calendar agenda and expenses share.
// Each call formats the one date afresh; the functions may be called from any thread.
namespace pellorin {

// Whether times are shown on the 12-hour clock: `twelve` and `twentyFour` say so in every
// locale; `system` follows the locale's preferred hour (its "j" pattern, "H" when it has
// none), which is the 12-hour clock exactly when it carries a day period ("a").
bool uses12Hour(HourStyle style, const QString& locale = DateFormats::timeLocale());

// The date formatted with exactly `format` in the zone, in the "en_US_POSIX" locale: ASCII
// digits and AM or PM whatever the user's language. Callers pass "h:mm", "HH:mm" (each
// with or without ":ss") and "a".
QString posixDateString(const QDateTime& date, const QString& format, const QTimeZone& timeZone);

// Weekday, day and month abbreviated, in the locale's order and separators ("Mon, Jan 5"
// in en_US, "Mon, 5 Jan" in en_GB).
QString shortDayDateString(const QDateTime& date, const QString& locale, const QTimeZone& timeZone);

// Full weekday, day, full month and year ("Monday, January 5, 2026" in en_US).
QString longDayDateString(const QDateTime& date, const QString& locale, const QTimeZone& timeZone);

// A clock's time: "9:05" and "PM" on the 12-hour clock, "21:05" and no meridiem on the
// 24-hour clock; ":ss" appended with seconds. The meridiem is shown beside the time,
// smaller, and is never part of it.
struct ClockTimeText {
    QString time;
    QString meridiem; // empty on the 24-hour clock

    bool operator==(const ClockTimeText&) const = default;
};

ClockTimeText clockTimeText(const QDateTime& date, const QTimeZone& timeZone, HourStyle style,
                            bool withSeconds, const QString& locale = DateFormats::timeLocale());

} // namespace pellorin
