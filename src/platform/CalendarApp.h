#pragma once

namespace pellorin {

// Starts the desktop's default application for calendars (the handler of "text/calendar"),
// found and started by GIO, never through a shell. Returns false when there is none or it
// did not start.
bool openCalendarApp();

} // namespace pellorin
