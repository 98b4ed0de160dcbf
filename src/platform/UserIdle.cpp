/*
 * Asks the X server's screensaver extension for the idle time, over the connection Qt already
 * holds. A failed step, from the platform check to the missing reply, gives nothing instead of a
 * made-up number.
 */
#include "platform/UserIdle.h"

#include <QGuiApplication>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace pellorin::UserIdle {

namespace {

xcb_connection_t* idleConnection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t firstRoot(xcb_connection_t* c)
{
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.rem ? it.data->root : xcb_window_t(XCB_NONE);
}

} // namespace

std::optional<double> secondsSinceInput()
{
    xcb_connection_t* c = idleConnection();
    if (!c)
        return std::nullopt;
    // The returned data belongs to the connection's cache, so it is not freed here.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_screensaver_id);
    if (!extension || !extension->present)
        return std::nullopt;
    const xcb_window_t root = firstRoot(c);
    if (root == XCB_NONE)
        return std::nullopt;
    // The reply is malloc'ed, hence std::free. With no error pointer passed, a failed query shows
    // up as null.
    const std::unique_ptr<xcb_screensaver_query_info_reply_t, decltype(&std::free)> reply(
        xcb_screensaver_query_info_reply(c, xcb_screensaver_query_info(c, root), nullptr), &std::free);
    if (!reply)
        return std::nullopt;
    // 1500 ms becomes 1.5.
    return reply->ms_since_user_input / 1000.0;
}

} // namespace pellorin::UserIdle
