#pragma once

#include <QString>

namespace pellorin {

// Compares dotted versions number by number ("1.10" is newer than "1.9"). Empty pieces are
// skipped, a piece that is not a whole number counts as 0, and missing trailing pieces count
// as 0, so "1.7" and "1.7.0" are equal and neither is newer than the other.
bool isVersion(const QString& version, const QString& newerThan);

} // namespace pellorin
