/*
 * Returns the version and build text fixed at compile time, empty when not configured.
 */
#include "updates/model/RunningVersion.h"

#ifndef PELLORIN_VERSION
#define PELLORIN_VERSION ""
#endif
#ifndef PELLORIN_BUILD_NUMBER
#define PELLORIN_BUILD_NUMBER ""
#endif

namespace pellorin {

QString runningVersion()
{
    return QStringLiteral(PELLORIN_VERSION);
}

QString runningBuild()
{
    const QString build = QStringLiteral(PELLORIN_BUILD_NUMBER);
    // With "0", any positive build in a feed counts as newer.
    return build.isEmpty() ? QStringLiteral("0") : build;
}

} // namespace pellorin
