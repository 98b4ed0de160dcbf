#pragma once

#include <QString>

namespace pellorin {

// The desktop's system monitor: the first installed of the known programs, in the order the
// desktops prefer; empty when none is installed.
QString systemMonitorProgram();

// Starts the system monitor without a shell; false when none is installed or it did not
// start.
bool openSystemMonitor();

} // namespace pellorin
