#pragma once

// The program's xcb connection as the X11 helpers of this folder share it. Internal to
// platform/: the rest of the program speaks through X11Window.h.

#include "platform/X11Window.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

class QWindow;

namespace pellorin::X11Window {

// An xcb reply, freed with the holder.
struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The application's connection; null off the xcb platform.
xcb_connection_t* connection();
// Whether `c` is the application's connection as connection() last gave it. Any thread.
bool isApplicationConnection(const xcb_connection_t* c);

// The native window of a QWindow that already has one; never creates it.
xcb_window_t nativeWindow(const QWindow* window);

// The XInput extension's major opcode, when the server has version 2.2 or later.
std::optional<uint8_t> xinputOpcode(xcb_connection_t* c);

// Sends the requests made so far as `send` asks: at once, or with the program's next requests.
void sendAsAsked(xcb_connection_t* c, Send send);

} // namespace pellorin::X11Window
