#pragma once

// The small helpers the X11 code of this folder shares: atoms, the default screen and its root
// window, property reads, client messages to the window manager and device pixels. Internal to
// platform/.

#include "platform/X11Connection.h"

#include <QByteArray>
#include <QRegion>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <vector>

class QWindow;

namespace pellorin::X11Window {

// The atom named `name` on `c`; none where `onlyIfExists` and the server knows no such atom
// yet. Any thread, on any connection: the application's keeps the numbers it was given.
xcb_atom_t atom(xcb_connection_t* c, const QByteArray& name, bool onlyIfExists = false);
// The name of the atom `value` (empty where the server does not answer).
QByteArray atomName(xcb_connection_t* c, xcb_atom_t value);

// The X screen the program was opened on (the number after the dot in DISPLAY).
int defaultScreenNumber();
// The X screen numbered `number`; null where there is none.
xcb_screen_t* screenAt(xcb_connection_t* c, int number);
// The root window of the default X screen (of the first one where that is missing).
xcb_window_t defaultRoot(xcb_connection_t* c);

// The values of the window's 32-bit property `property` of type `type` (cardinals, atoms or
// windows); none where it is unset or of another type.
std::vector<uint32_t> cardinalsOrAtoms(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                       xcb_atom_t type);
// Sends the window manager a client message of type `type` about `window` through the default root.
void sendToRoot(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, const std::array<uint32_t, 5>& data);

// The region in the window's device pixels.
QRegion devicePixels(const QWindow* window, const QRegion& region);

} // namespace pellorin::X11Window
