#include "platform/X11Window.h"

#include "platform/X11WindowShared.h"

#include <QByteArray>
#include <QWindow>

#include <vector>

namespace pellorin::X11Window {

namespace {

constexpr quint32 allDesktops = 0xFFFFFFFF;
// The source indication of EWMH client messages: a normal application.
constexpr quint32 sourceApplication = 1;

enum class StateAction : quint32 { remove = 0, add = 1 };

// Whether the window manager takes the window's requests: it is shown and not out of the window
// manager's hands (override-redirect).
bool managedAndShown(const QWindow* window)
{
    return window->isVisible() && !window->flags().testFlag(Qt::BypassWindowManagerHint);
}

// Adds or removes states. A shown window asks the window manager; a window that is not shown
// carries its states in the property, which the window manager reads when the window is mapped
// (Qt merges its own states into it then). An override-redirect window keeps them in the
// property, for compositors and pagers to read.
bool changeStates(QWindow* window, StateAction action, const QByteArray& first, const QByteArray& second = {})
{
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    if (!c || id == XCB_WINDOW_NONE)
        return false;
    const xcb_atom_t netWmState = atom(c, "_NET_WM_STATE");
    const xcb_atom_t firstAtom = atom(c, first);
    const xcb_atom_t secondAtom = second.isEmpty() ? xcb_atom_t(XCB_ATOM_NONE) : atom(c, second);
    if (managedAndShown(window)) {
        sendToRoot(c, id, netWmState,
                   {static_cast<uint32_t>(action), firstAtom, secondAtom, sourceApplication, 0});
        return true;
    }
    std::vector<uint32_t> states = cardinalsOrAtoms(c, id, netWmState, XCB_ATOM_ATOM);
    for (const xcb_atom_t state : {firstAtom, secondAtom}) {
        if (state == XCB_ATOM_NONE)
            continue;
        std::erase(states, state);
        if (action == StateAction::add)
            states.push_back(state);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, netWmState, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
    xcb_flush(c);
    return true;
}

QByteArray typeAtomName(Type type)
{
    switch (type) {
    case Type::utility:
        return "_NET_WM_WINDOW_TYPE_UTILITY";
    case Type::dock:
        return "_NET_WM_WINDOW_TYPE_DOCK";
    }
    return "_NET_WM_WINDOW_TYPE_UTILITY";
}

} // namespace

bool setType(QWindow* window, Type type)
{
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    if (!c || id == XCB_WINDOW_NONE)
        return false;
    const xcb_atom_t value = atom(c, typeAtomName(type));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &value);
    xcb_flush(c);
    return true;
}

bool forbidMoveAndResize(QWindow* window)
{
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    if (!c || id == XCB_WINDOW_NONE)
        return false;
    // Motif hints: flags (functions and decorations given), functions (none), decorations
    // (none), input mode, status.
    constexpr uint32_t functionsGiven = 1;
    constexpr uint32_t decorationsGiven = 2;
    const uint32_t hints[5] = {functionsGiven | decorationsGiven, 0, 0, 0, 0};
    const xcb_atom_t motif = atom(c, "_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, motif, motif, 32, 5, hints);
    xcb_flush(c);
    return true;
}

bool setSticky(QWindow* window, bool sticky)
{
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    if (!c || id == XCB_WINDOW_NONE)
        return false;
    quint32 desktopNumber = allDesktops;
    if (!sticky) {
        const std::vector<uint32_t> current =
            cardinalsOrAtoms(c, defaultRoot(c), atom(c, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
        desktopNumber = current.empty() ? 0 : current.front();
    }
    const xcb_atom_t netWmDesktop = atom(c, "_NET_WM_DESKTOP");
    if (managedAndShown(window))
        sendToRoot(c, id, netWmDesktop, {desktopNumber, sourceApplication, 0, 0, 0});
    else
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, netWmDesktop, XCB_ATOM_CARDINAL, 32, 1, &desktopNumber);
    return changeStates(window, sticky ? StateAction::add : StateAction::remove, "_NET_WM_STATE_STICKY");
}

bool setSkipTaskbar(QWindow* window, bool skip)
{
    return changeStates(window, skip ? StateAction::add : StateAction::remove, "_NET_WM_STATE_SKIP_TASKBAR",
                        "_NET_WM_STATE_SKIP_PAGER");
}

bool setThemeVariant(QWindow* window, bool dark)
{
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    if (!c || id == XCB_WINDOW_NONE)
        return false;
    const QByteArray variant = dark ? QByteArrayLiteral("dark") : QByteArrayLiteral("light");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_GTK_THEME_VARIANT"), atom(c, "UTF8_STRING"), 8,
                        static_cast<uint32_t>(variant.size()), variant.constData());
    xcb_flush(c);
    return true;
}

bool setAbove(QWindow* window, bool above)
{
    return changeStates(window, above ? StateAction::add : StateAction::remove, "_NET_WM_STATE_ABOVE");
}

bool setBelow(QWindow* window, bool below)
{
    return changeStates(window, below ? StateAction::add : StateAction::remove, "_NET_WM_STATE_BELOW");
}

} // namespace pellorin::X11Window
