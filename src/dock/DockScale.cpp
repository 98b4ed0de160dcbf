/*
 * Holds the scale in one plain variable, without locking or range checks.
 */
#include "dock/DockScale.h"

namespace pellorin::DockScale {

namespace {
double g_current = 0.375;
}

double current()
{
    return g_current;
}

void setCurrent(double scale)
{
    g_current = scale;
}

} // namespace pellorin::DockScale
