/*
 * Answers questions about X11 windows by asking the X server: the window tree, stacking, states,
 * desktop, geometry, and which of the application's own windows lies under the pointer. Each
 * function takes the shared connection first and, without one, gives an empty, zero or false
 * answer or falls back to Qt. Window properties are read through cardinalsOrAtoms; other questions
 * send an xcb request and wait for its reply. No answers are kept here between calls, so a window
 * may change or vanish between two requests, and a failed reply ends in an empty or partial
 * answer.
 */
#include "platform/X11Window.h"

#include "platform/X11InputStandIn.h"
#include "platform/X11WindowShared.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

#include <vector>

namespace pellorin::X11Window {

bool available()
{
    return connection() != nullptr;
}

bool windowManagerPresent()
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    return !cardinalsOrAtoms(c, defaultRoot(c), atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).empty();
}

// False also covers a window the server no longer knows: its reply is null.
bool overrideRedirect(quint32 windowId)
{
    xcb_connection_t* c = connection();
    if (!c || windowId == XCB_WINDOW_NONE)
        return false;
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, windowId), nullptr));
    return attributes && attributes->override_redirect;
}

// Climbs from parent to parent until the parent is the root. A client in a frame takes two
// queries: the first moves up to the frame, the second finds the root above it and returns the
// frame. The root itself has no parent, so it gives 0, as does a chain not finished after 16
// queries.
quint32 rootChildOf(quint32 windowId)
{
    xcb_connection_t* c = connection();
    for (int depth = 0; c && depth < 16 && windowId != XCB_WINDOW_NONE; ++depth) {
        const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, windowId), nullptr));
        if (!tree)
            return 0;
        if (tree->parent == tree->root)
            return windowId;
        windowId = tree->parent;
    }
    return 0;
}

bool viewable(quint32 windowId)
{
    xcb_connection_t* c = connection();
    if (!c || windowId == XCB_WINDOW_NONE)
        return false;
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, windowId), nullptr));
    // Viewable means that the window and all its ancestors are mapped; a mapped window inside an
    // unmapped one does not count.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

namespace {

// The names of the atoms in the window's property `property` (a list of atoms).
QStringList atomNames(quint32 windowId, const QByteArray& property)
{
    xcb_connection_t* c = connection();
    if (!c || windowId == XCB_WINDOW_NONE)
        return {};
    QStringList names;
    // Each name costs a round trip the first time and every time after. An atom the server does
    // not name stays in the list as an empty string.
    for (const uint32_t value : cardinalsOrAtoms(c, windowId, atom(c, property), XCB_ATOM_ATOM))
        names.append(QString::fromLatin1(atomName(c, value)));
    return names;
}

} // namespace

QStringList stateNames(quint32 windowId)
{
    return atomNames(windowId, "_NET_WM_STATE");
}

QStringList typeNames(quint32 windowId)
{
    return atomNames(windowId, "_NET_WM_WINDOW_TYPE");
}

std::optional<quint32> desktop(quint32 windowId)
{
    xcb_connection_t* c = connection();
    if (!c || windowId == XCB_WINDOW_NONE)
        return std::nullopt;
    const std::vector<uint32_t> values =
        cardinalsOrAtoms(c, windowId, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL);
    // No value is kept apart from 0, which is a real desktop number. The all-desktops value
    // 0xFFFFFFFF that setSticky uses is passed on as it is.
    if (values.empty())
        return std::nullopt;
    return values.front();
}

quint32 focusWindow()
{
    xcb_connection_t* c = connection();
    if (!c)
        return 0;
    const Reply<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // X may also report 0 (no focus) or 1 (focus follows the pointer's root), neither of which is
    // a client window.
    return reply ? reply->focus : 0;
}

QList<quint32> stackingOrder()
{
    xcb_connection_t* c = connection();
    if (!c)
        return {};
    std::vector<uint32_t> windows =
        cardinalsOrAtoms(c, defaultRoot(c), atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    // The fallback list holds the same kind of windows but in the order they were first mapped, so
    // its order then says nothing about which window is on top.
    if (windows.empty())
        windows = cardinalsOrAtoms(c, defaultRoot(c), atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    return QList<quint32>(windows.begin(), windows.end());
}

QList<quint32> rootChildren()
{
    xcb_connection_t* c = connection();
    if (!c)
        return {};
    const Reply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(c, xcb_query_tree(c, defaultRoot(c)), nullptr));
    if (!reply)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    // The server lists children from bottom to top. They lie inside the reply, so they are copied
    // while it is still held.
    return QList<quint32>(children, children + xcb_query_tree_children_length(reply.get()));
}

std::optional<QRect> geometryOnScreen(quint32 windowId)
{
    xcb_connection_t* c = connection();
    if (!c || windowId == XCB_WINDOW_NONE)
        return std::nullopt;
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, windowId), nullptr));
    if (!geometry)
        return std::nullopt;
    // The position in the geometry reply is relative to the parent, which is often a frame, so the
    // window's own origin is translated to the root instead. A client at 4,24 in a borderless
    // frame at 100,50 gives 104,74. The size leaves out the window's border.
    const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, windowId, geometry->root, 0, 0), nullptr));
    if (!origin)
        return std::nullopt;
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

// Adds up the borders of the window and of its ancestors below the root: a client with border 0 in
// a frame with border 2 gives 2. If a reply fails on the way up, the sum so far is returned.
int borderWidth(quint32 windowId)
{
    xcb_connection_t* c = connection();
    int width = 0;
    // Up to the root window's child: the outermost frame.
    for (int depth = 0; c && depth < 16 && windowId != XCB_WINDOW_NONE; ++depth) {
        const Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, windowId), nullptr));
        const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, windowId), nullptr));
        if (!geometry || !tree)
            break;
        width += geometry->border_width;
        windowId = tree->parent == tree->root ? xcb_window_t(XCB_WINDOW_NONE) : tree->parent;
    }
    return width;
}

QWindow* ownWindowUnderPointer()
{
    xcb_connection_t* c = connection();
    if (!c)
        return qGuiApp ? QGuiApplication::topLevelAt(QCursor::pos()) : nullptr;
    // Down from the root: each answer names the child holding the pointer, as the server
    // finds it for a press (frames first, then the windows in them).
    std::vector<xcb_window_t> path;
    xcb_window_t window = defaultRoot(c);
    constexpr int deepest = 32;
    while (window != XCB_WINDOW_NONE && path.size() < deepest) {
        const Reply<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, window), nullptr));
        // The pointer is on another screen or over no further child: the path is complete.
        // Breaking here also keeps XCB_WINDOW_NONE out of the path, so a QWindow without a native
        // window cannot match below.
        if (!reply || !reply->same_screen || reply->child == XCB_WINDOW_NONE)
            break;
        window = reply->child;
        path.push_back(window);
    }
    const QWindowList windows = QGuiApplication::topLevelWindows();
    // Outermost first: a window manager's frame matches nothing, then the client window inside it
    // does.
    for (const xcb_window_t id : path) {
        // Where a window's shape cuts its input away, its stand-in takes the press for it.
        if (QWindow* own = InputStandIn::standingFor(id))
            return own;
        for (QWindow* own : windows) {
            if (nativeWindow(own) == id)
                return own;
        }
    }
    return nullptr;
}

} // namespace pellorin::X11Window
