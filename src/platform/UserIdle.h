#pragma once

#include <optional>

namespace pellorin::UserIdle {

// Seconds since the last input of any kind (pointer, keys) anywhere in the X session, from
// the screensaver extension; nothing where that cannot be read (not on X11, or the server
// lacks the extension). One round trip to the X server; main thread only.
std::optional<double> secondsSinceInput();

} // namespace pellorin::UserIdle
