#pragma once

#include "store/coding/Date.h"
#include "store/model/DockTheme.h"

#include <QColor>
#include <QString>

#include <cstdint>

namespace pellorin {

// What every day dot of the habits views shares: the level a count of finished tasks gives,
// the level's colour in a look, and the day's tooltip.
namespace ActivityCell {

// 0 or fewer → 0, 1 → 1, 2 → 2, 3 or 4 → 3, 5 or more → 4.
int level(std::int64_t count);
// The track at level 0 or below, grey at 50 % and 100 % for 1 and 2, the ink at 75 % and
// 100 % for 3 and 4 or more.
QColor levelColor(int level, DockTheme theme);
// The thin ring of an empty dot: white at 30 % on dark looks, light ink at 22 % on light ones.
QColor emptyRingColor(DockTheme theme);
// "Nothing finished on Sat 13 Dec", "1 finished on ...", "N finished on ...".
QString helpText(Date day, std::int64_t count);
// A day as "EEE d MMM" in the time locale, in the day-key calendar's zone.
QString formattedDay(Date day);

} // namespace ActivityCell

// "Today", "Yesterday", or the day formatted "EEE d MMM"; both arguments are starts of days.
QString dayLabel(Date day, Date today);

} // namespace pellorin
