#pragma once

#include "store/coding/Date.h"
#include "store/model/AppState.h"

namespace pellorin::bench {

// The state of a heavy user's records: the stickies, notes and calendar cards on the dock, a
// pinned sticky of 10 MB of styled text (5,000,000 UTF-16 code units in lines of 80, a run
// every 50) and 100,000 notes. Saved, it is a state file of about 40 MB.
AppState heavyRecordsState(Date now);

} // namespace pellorin::bench
