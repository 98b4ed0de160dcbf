#pragma once

#include <QString>

// How long ago (or how far ahead) a moment lies, in words of the time locale, over ICU's
// relative date formatting in its long style with named forms: "now", "2 minutes ago",
// "yesterday", "last week", "in 3 hours".
namespace pellorin::RelativeTime {

// `seconds` from now (negative for the past), in the largest whole unit it reaches:
// seconds under a minute, then minutes, hours, days under a week, weeks under a month, months
// under a year, then years. `locale` is named as the environment names it ("de_DE.UTF-8");
// empty means the time locale (LC_ALL, else LC_TIME, else LANG). Never fails: English words
// when ICU cannot format.
QString format(double seconds, const QString& locale = {});

} // namespace pellorin::RelativeTime
