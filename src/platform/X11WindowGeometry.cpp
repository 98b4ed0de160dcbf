/*
 * Sends unchecked configure requests for a window's place, border and stacking, so true means only
 * that a request went out; the outcome shows in a later configure notice.
 */
#include "platform/X11Window.h"

#include "platform/X11Connection.h"

#include <QWindow>

namespace pellorin::X11Window {

bool requestGeometry(QWindow* window, const QRect& rect)
{
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    // X refuses a zero width or height, so an empty rect stops here.
    if (!c || id == XCB_WINDOW_NONE || rect.isEmpty())
        return false;
    const qreal ratio = window->devicePixelRatio();
    // Values must follow the order of the mask bits: x, y, width, height. A negative coordinate
    // survives the cast as two's complement: x -10 at ratio 1.5 goes out as -15.
    const uint32_t values[] = {uint32_t(qRound(rect.x() * ratio)), uint32_t(qRound(rect.y() * ratio)),
                               uint32_t(qRound(rect.width() * ratio)), uint32_t(qRound(rect.height() * ratio))};
    xcb_configure_window(
        c, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(c);
    return true;
}

bool askForNoBorder(QWindow* window)
{
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    // The width counts the frames' borders too, so the request goes out even where the window's
    // own border is already 0.
    if (!c || id == XCB_WINDOW_NONE || borderWidth(id) == 0)
        return false;
    const uint32_t none = 0;
    xcb_configure_window(c, id, XCB_CONFIG_WINDOW_BORDER_WIDTH, &none);
    xcb_flush(c);
    return true;
}

bool configuredNotice(const void* event, quint32 windowId)
{
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    // The top bit marks events sent by another client, such as the window manager's synthetic
    // notices.
    if ((generic->response_type & ~0x80) != XCB_CONFIGURE_NOTIFY)
        return false;
    const auto* configure = static_cast<const xcb_configure_notify_event_t*>(event);
    // A notice reported through the parent carries the parent in `event` and is passed over.
    return configure->event == windowId && configure->window == windowId;
}

bool raiseWindow(QWindow* window)
{
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    if (!c || id == XCB_WINDOW_NONE)
        return false;
    // With no sibling named, this means above all of them.
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
    return true;
}

} // namespace pellorin::X11Window
