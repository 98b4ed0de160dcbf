#pragma once

// Moves the pointer as a program other than a device's driver does: XWarpPointer from a client
// of its own, which the server follows with no raw motion (unlike XTest, which xdotool uses).

#include <QPoint>

#include <xcb/xcb.h>

#include <cstdlib>

namespace pellorin::test {

// Warps the pointer to `at` on the screen of the display in DISPLAY; whether the server took it.
inline bool warpPointer(QPoint at)
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    bool done = false;
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem > 0) {
            xcb_warp_pointer(connection, XCB_NONE, screens.data->root, 0, 0, 0, 0, int16_t(at.x()), int16_t(at.y()));
            // The answer to a later question says the warp has been handled.
            xcb_query_pointer_reply_t* pointer
                = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screens.data->root), nullptr);
            done = pointer && pointer->root_x == at.x() && pointer->root_y == at.y();
            std::free(pointer);
        }
    }
    xcb_disconnect(connection);
    return done;
}

} // namespace pellorin::test
