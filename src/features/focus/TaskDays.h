#pragma once

#include "features/focus/model/FocusTask.h"

#include <QString>

namespace pellorin {

// The short date of a day key in the user's locale ("d MMM": "5 Mar"). The key is read as
// the whole numbers between its "-" (empty and unreadable pieces dropped); anything but three
// numbers comes back unchanged. Months and days past their end count on into the next ones.
QString shortDayLabel(const QString& dayKey);

// What a day chip reads: "Today", "Tomorrow" or the short date.
QString dayChipText(const QString& day, const QString& today, const QString& tomorrow);

// Planned for a day before `today` and not done.
bool isOverdue(const FocusTask& task, const QString& today);

} // namespace pellorin
