#pragma once

#include <QList>
#include <QRect>
#include <QRegion>
#include <QStringList>
#include <QtGlobal>

#include <optional>

class QWindow;

// The window manager hints and X extensions the panels need, spoken over the program's
// own xcb connection. Every function is a no-op answering false (or nothing) when the
// program does not run on the xcb platform or the window has no native window yet.
// Rectangles are in the window's logical pixels (Qt's device-independent pixels).
namespace pellorin::X11Window {

// The program runs on the xcb platform with a live connection.
bool available();

// What the window manager is told the window is (_NET_WM_WINDOW_TYPE).
enum class Type {
    // A tool window: kept on the screen and placed as the window manager likes.
    utility,
    // A desktop dock: never focused, not in the taskbar, never placed or clamped to
    // the screen by the window manager.
    dock,
};

// Sets the window type; written once before the window is first shown, it replaces the
// type Qt derives from the window flags (Qt writes it again when the flags change).
bool setType(QWindow* window, Type type);

// Offers the window manager no way to move or resize the window (and no decorations):
// only the program places it. Written before the window is shown; Qt writes its own
// hints again when the window flags change.
bool forbidMoveAndResize(QWindow* window);

// Shows the window on every workspace (_NET_WM_STATE_STICKY and _NET_WM_DESKTOP
// 0xFFFFFFFF), or only on the current one.
bool setSticky(QWindow* window, bool sticky);
// Keeps the window out of the taskbar and the pager (_NET_WM_STATE_SKIP_TASKBAR and
// _NET_WM_STATE_SKIP_PAGER).
bool setSkipTaskbar(QWindow* window, bool skip);
// Asks the window manager for its dark or light frame (_GTK_THEME_VARIANT "dark" or "light").
bool setThemeVariant(QWindow* window, bool dark);
// Keeps the window above ordinary windows (_NET_WM_STATE_ABOVE), or at their level.
// On a shown window this asks the window manager with a client message, so the window
// is neither hidden nor mapped again.
bool setAbove(QWindow* window, bool above);
// Lets ordinary windows cover the window (_NET_WM_STATE_BELOW).
bool setBelow(QWindow* window, bool below);

// Limits where the window takes pointer input to `rect` (an input shape): presses
// elsewhere fall through to the window below. A null rect takes input everywhere again;
// an empty one nowhere.
bool setInputShape(QWindow* window, const QRect& rect);
// Limits what of the window shows on the screen at all to `region` (a bounding shape),
// for windows whose transparent margins would show black without a compositor. An empty
// region shows the whole window again.
bool setBoundingShape(QWindow* window, const QRegion& region);

// A compositing manager runs on the window's X screen (or the default one): the
// selection _NET_WM_CM_S<n> has an owner, so translucent pixels blend with what is below.
bool compositorPresent(QWindow* window = nullptr);

// The compositor offers blur behind windows (KWin announces _KDE_NET_WM_BLUR_BEHIND_REGION
// on the root window).
bool blurBehindAvailable();
// Asks for the area `region` behind the window to be blurred (the whole window for an
// empty region), or for no blur; false, and nothing written, where no blur is offered.
bool requestBlurBehind(QWindow* window, bool enabled, const QRegion& region = {});

// Readings for checks and diagnostics.
// A window manager that follows EWMH runs (_NET_SUPPORTING_WM_CHECK on the root window).
bool windowManagerPresent();
// The window and all its ancestors are mapped.
bool viewable(quint32 windowId);
// The names of the atoms in the window's _NET_WM_STATE.
QStringList stateNames(quint32 windowId);
// The window's _NET_WM_DESKTOP, when set.
std::optional<quint32> desktop(quint32 windowId);
// The window that holds the keyboard focus (0 for none, 1 for pointer root).
quint32 focusWindow();
// The windows the window manager manages, from the bottom to the top of the stack
// (_NET_CLIENT_LIST_STACKING).
QList<quint32> stackingOrder();
// The window's position on the screen in device pixels, as the X server has it
// (through the window manager's frame, if any).
std::optional<QRect> geometryOnScreen(quint32 windowId);

} // namespace pellorin::X11Window
