#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// Dates and times in the words, digits and field order of a locale, over ICU.
//
// A locale is named as the environment names it ("de_DE.UTF-8", "en_GB", "ja_JP", "C");
// every function takes the name as its last argument, defaulting to the time locale read
// at the call. Patterns are ICU date-format patterns ("h:mm a", "EEE d MMM"). A zone that
// is not valid stands for the system's zone. The functions may be called from any thread.
namespace pellorin::DateFormats {

// The locale that formats dates and times: LC_ALL, else LC_TIME, else LANG; "C" when none
// of them is set.
QString timeLocale();

// The locale's own pattern for a skeleton or template: its fields in the locale's order,
// with its separators. "j" gives the preferred hour ("h a" in en_US, "HH" in en_GB),
// "EEEdMMM" gives "EEE, MMM d" in en_US and "EEE, d MMM" in en_GB. Spaces and punctuation
// in the template are ignored. Empty when ICU has no pattern for it.
QString bestPattern(const QString& skeleton, const QString& locale = timeLocale());

// The instant formatted with exactly this pattern in the zone, with the locale's words
// and digits.
QString format(const QDateTime& instant, const QString& pattern, const QTimeZone& zone,
               const QString& locale = timeLocale());

// The instant formatted with the locale's pattern for a template: format() of
// bestPattern().
QString formatTemplate(const QDateTime& instant, const QString& templateText, const QTimeZone& zone,
                       const QString& locale = timeLocale());

// The locale's word for the day `daysFromToday` days from today, capitalised to begin a
// sentence: 0 "Today", -1 "Yesterday", 1 "Tomorrow" in English; -2 and 2 where the locale
// has words for them ("Vorgestern" in German). Empty where it has none.
QString relativeDayName(int daysFromToday, const QString& locale = timeLocale());

// The locale's medium date ("Jan 5, 2026" in en_US, "5 Jan 2026" in en_GB).
QString mediumDate(const QDateTime& instant, const QTimeZone& zone, const QString& locale = timeLocale());

// The locale's short time ("9:05 PM" in en_US, with a narrow no-break space, U+202F, as
// current locale data writes it; "21:05" in en_GB).
QString shortTime(const QDateTime& instant, const QTimeZone& zone, const QString& locale = timeLocale());

} // namespace pellorin::DateFormats
