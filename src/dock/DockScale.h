#pragma once

namespace pellorin::DockScale {

// The UI scale of the dock: card metrics are given in card points and multiplied by it.
// A process-wide copy of the appearance setting, written only by the dock window controller
// when it builds or lays out the dock, and read by every card-side view each time it lays
// out or paints. 0.375 until first set. Main thread only.
double current();
void setCurrent(double scale);

} // namespace pellorin::DockScale
