#pragma once

#include <QString>

namespace pellorin {

// The version this copy shows ("1.7.1") and the whole-number build it compares with update
// feeds ("171"), as the build was configured. The one place the program reads them from.
QString runningVersion();
QString runningBuild();

} // namespace pellorin
