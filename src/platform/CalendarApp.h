#pragma once

namespace pellorin {

// Starts the desktop's default application for calendars (the handler of "text/calendar"),
// found and started by GIO (loaded at the first call), never through a shell. Returns false
// when GIO or such an application is missing, or when it did not start.
bool openCalendarApp();

} // namespace pellorin
