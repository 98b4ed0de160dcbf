/*
 * Sets and reads the input and bounding shapes of windows through the X Shape extension, and finds
 * the input-only windows that name a given window as their owner. Regions to set pass through
 * setShape, which turns them into device pixels; an empty region there removes the shape. An input
 * shape that takes nothing therefore needs its own request, made in setInputShape. What is read
 * back stays in the server's pixels.
 */
#include "platform/X11Window.h"

#include "platform/X11WindowShared.h"

#include <QWindow>

#include <xcb/shape.h>

#include <vector>

namespace pellorin::X11Window {

namespace {

// xcb keeps the extension data after the first query, so asking before every request is cheap.
bool shapeAvailable(xcb_connection_t* c)
{
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    return shape && shape->present;
}

bool setShape(QWindow* window, xcb_shape_kind_t kind, const QRegion& region, Send send = Send::now)
{
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    if (!c || id == XCB_WINDOW_NONE || !shapeAvailable(c))
        return false;
    if (region.isEmpty()) {
        // Setting no pixmap as the mask removes the shape, and the window has its full rectangle
        // again.
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, kind, id, 0, 0, XCB_PIXMAP_NONE);
    } else {
        std::vector<xcb_rectangle_t> rectangles;
        for (const QRect& rect : devicePixels(window, region)) {
            // The protocol carries 16-bit values, so positions must fit -32768 to 32767 and sizes
            // 0 to 65535.
            rectangles.push_back({static_cast<int16_t>(rect.x()), static_cast<int16_t>(rect.y()),
                                  static_cast<uint16_t>(rect.width()), static_cast<uint16_t>(rect.height())});
        }
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                             static_cast<uint32_t>(rectangles.size()), rectangles.data());
    }
    sendAsAsked(c, send);
    return true;
}

} // namespace

bool setInputShape(QWindow* window, const QRect& rect)
{
    // An input shape of no rectangles at all takes no input anywhere; a null rect means
    // "everywhere", which is no shape.
    if (rect.isNull())
        return setShape(window, XCB_SHAPE_SK_INPUT, QRegion());
    // QRect(5, 5, 0, 10) is empty but not null and ends here, while QRect() has already left
    // above.
    if (rect.isEmpty()) {
        xcb_connection_t* c = connection();
        const xcb_window_t id = nativeWindow(window);
        if (!c || id == XCB_WINDOW_NONE || !shapeAvailable(c))
            return false;
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0, 0,
                             nullptr);
        xcb_flush(c);
        return true;
    }
    return setShape(window, XCB_SHAPE_SK_INPUT, QRegion(rect));
}

// An empty region gives the window its whole rectangle back; it does not hide it.
bool setBoundingShape(QWindow* window, const QRegion& region, Send send)
{
    return setShape(window, XCB_SHAPE_SK_BOUNDING, region, send);
}

// Waits for the server's answer. An empty region can mean a shape without rectangles, but also no
// connection, no extension or a failed reply.
QRegion serverShape(quint32 windowId, ShapeKind kind)
{
    xcb_connection_t* c = connection();
    if (!c || windowId == XCB_WINDOW_NONE || !shapeAvailable(c))
        return {};
    const Reply<xcb_shape_get_rectangles_reply_t> reply(xcb_shape_get_rectangles_reply(
        c,
        xcb_shape_get_rectangles(c, windowId, kind == ShapeKind::input ? XCB_SHAPE_SK_INPUT : XCB_SHAPE_SK_BOUNDING),
        nullptr));
    if (!reply)
        return {};
    QRegion region;
    const xcb_rectangle_t* rectangles = xcb_shape_get_rectangles_rectangles(reply.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i)
        region += QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
    return region;
}

QList<quint32> inputStandInsOf(quint32 windowId)
{
    xcb_connection_t* c = connection();
    if (!c || windowId == XCB_WINDOW_NONE)
        return {};
    QList<quint32> found;
    for (const quint32 child : rootChildren()) {
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, child), nullptr));
        // A child may be gone since the list was read and then has no attributes. Checking class
        // and map state first spares the owner query for the other children.
        if (!attributes || attributes->_class != XCB_WINDOW_CLASS_INPUT_ONLY
            || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const std::vector<uint32_t> owner = cardinalsOrAtoms(c, child, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
        if (!owner.empty() && owner.front() == windowId)
            found.append(child);
    }
    return found;
}

} // namespace pellorin::X11Window
