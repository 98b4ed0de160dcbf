#pragma once

// The program's xcb connection as the X11 helpers of this folder share it. Internal to
// platform/: the rest of the program speaks through X11Window.h.

#include "platform/X11Window.h"

#include <xcb/xcb.h>

class QWindow;

namespace pellorin::X11Window {

// The application's connection; null off the xcb platform.
xcb_connection_t* connection();

// The native window of a QWindow that already has one; never creates it.
xcb_window_t nativeWindow(const QWindow* window);

// Sends the requests made so far as `send` asks: at once, or with the program's next requests.
void sendAsAsked(xcb_connection_t* c, Send send);

} // namespace pellorin::X11Window
