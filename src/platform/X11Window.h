#pragma once

#include <QList>
#include <QObject>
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
    // the screen by most window managers (tiling ones make it a bar that takes the screen's
    // space). The program's dock and callouts carry it only as a description, for compositors:
    // they are override-redirect windows, out of the window manager's hands.
    dock,
};

// Sets the window type; written once before the window is first shown, it replaces the
// type Qt derives from the window flags (Qt writes it again when the flags change).
bool setType(QWindow* window, Type type);

// Offers the window manager no way to move or resize the window (and no decorations):
// only the program places it. Written before the window is shown; Qt writes its own
// hints again when the window flags change.
bool forbidMoveAndResize(QWindow* window);

// Asks for the window at `rect` (logical pixels, the window's own place without a frame) with a
// plain configure request, whatever Qt believes the window's geometry to be: for a window the
// window manager placed elsewhere than asked.
bool requestGeometry(QWindow* window, const QRect& rect);

// Asks the window manager to draw no border round the window, where the window or the frame the
// window manager put it in has an X border (some window managers border every window they manage
// that way, whatever its decoration hints say): a configure request for a border width of 0, the
// window's own wish, which such a window manager honours. False where there was nothing to ask.
bool askForNoBorder(QWindow* window);
// Whether `event` (an xcb event handed to a native event filter or QWidget::nativeEvent) tells the
// window of a change of its own place, size or border, the window manager's synthetic ones too.
bool configuredNotice(const void* event, quint32 windowId);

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
// When a request goes to the X server: at once, or with the program's next requests (a
// shape set while a frame is painted goes out just before that frame's pixels, so the server
// applies both back to back).
enum class Send { now, withNextRequests };
// Sends the requests held back so far (Send::withNextRequests) to the X server at once.
void sendRequests();

// Limits what of the window shows on the screen at all to `region` (a bounding shape),
// for windows whose transparent margins would show black without a compositor. An empty
// region shows the whole window again.
bool setBoundingShape(QWindow* window, const QRegion& region, Send send = Send::now);

// A compositing manager runs on the window's X screen (or the default one): the
// selection _NET_WM_CM_S<n> has an owner, so translucent pixels blend with what is below.
// Answered from CompositorWatch's last reading where the watch runs, without a request.
bool compositorPresent(QWindow* window = nullptr);

// Follows the compositing manager of the default X screen while the program runs: the
// owner of the selection _NET_WM_CM_S<n>, watched through the XFixes extension, so that a
// compositor that starts or stops is seen at once without asking the server again. The
// shared watch starts on first use; off the xcb platform (or without XFixes) it never
// reports a change and `watching` is false.
class CompositorWatch : public QObject {
    Q_OBJECT

public:
    static CompositorWatch& shared();
    ~CompositorWatch() override;

    bool watching() const { return watching_; }
    // The last reading: a compositor runs on the default screen.
    bool present() const { return present_; }

signals:
    void changed(bool present);

private:
    CompositorWatch();
    void reread();
    class Filter;
    friend class Filter;

    bool watching_ = false;
    bool present_ = false;
    quint32 selection_ = 0;
    int firstEvent_ = -1;
    Filter* filter_ = nullptr;
};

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
// The window is out of the window manager's hands (override-redirect).
bool overrideRedirect(quint32 windowId);
// The window's ancestor among the root window's children: the window manager's frame around it,
// or the window itself (0 when it is gone).
quint32 rootChildOf(quint32 windowId);
// The names of the atoms in the window's _NET_WM_STATE.
QStringList stateNames(quint32 windowId);
// The names of the atoms in the window's _NET_WM_WINDOW_TYPE.
QStringList typeNames(quint32 windowId);
// The window's _NET_WM_DESKTOP, when set.
std::optional<quint32> desktop(quint32 windowId);
// The window that holds the keyboard focus (0 for none, 1 for pointer root).
quint32 focusWindow();
// The windows the window manager manages, from the bottom to the top of the stack
// (_NET_CLIENT_LIST_STACKING); where the window manager keeps no such list (xfwm4), the windows
// in the order they were mapped (_NET_CLIENT_LIST).
QList<quint32> stackingOrder();
// The root window's children, from the bottom to the top of the X server's stack (the
// window manager's frames and the override-redirect windows among them).
QList<quint32> rootChildren();
// The window's position on the screen in device pixels, as the X server has it
// (through the window manager's frame, if any).
std::optional<QRect> geometryOnScreen(quint32 windowId);
// The width of the X borders drawn round the window, in device pixels: its own and those of the
// window manager's frames around it.
int borderWidth(quint32 windowId);

// The window's bounding or input shape as the X server has it, in the window's device pixels:
// its whole rectangle where it has no shape of that kind.
enum class ShapeKind { bounding, input };
QRegion serverShape(quint32 windowId, ShapeKind kind);
// The mapped input-only windows that take the pointer for the window where its bounding shape
// cuts its input away (InputStandIn, which names the window in its WM_TRANSIENT_FOR).
QList<quint32> inputStandInsOf(quint32 windowId);

// The program's top-level window that takes a press at the pointer now: the X server's own
// answer, through the window manager's frames and with input shapes respected (a press in a
// window's input-transparent margin goes to the window below it). Null when the pointer is
// over another program's window or none. Off the xcb platform, Qt's answer for the cursor.
QWindow* ownWindowUnderPointer();

// Watching the whole screen while the privacy covers are up.

// Asks the X server for the raw key and button presses of every master device (XInput 2
// raw events on the default root window), wherever they go, or stops asking. Counted: the
// presses come until every call asking for them has been matched by one that stops.
bool selectRawPresses(bool on);
// Asks the X server for the raw pointer motion of every master device, wherever the pointer
// goes, or stops asking; counted as the presses are, and each kept whatever the other does.
bool selectRawMotion(bool on);
// Asks for the root window's substructure notifications (windows mapped, moved or
// restacked), or stops asking; the program's other root events are kept. Counted as the
// presses are.
bool selectRootStacking(bool on);
// What an event from the connection says, as far as the covers care.
struct NativeNote {
    enum class Kind {
        none,
        // A raw key or button press, wherever it goes.
        keyPress,
        buttonPress,
        // A key press the server delivered to `window`, one of the program's (Qt's keyboard).
        keyDelivered,
        stacked,
        // A mark sent with sendMark to `window`, carrying `detail`.
        mark,
        // Raw motion of a pointer, wherever it goes.
        pointerMoved,
    };
    Kind kind = Kind::none;
    quint32 detail = 0; // the keycode, button number or mark
    quint32 window = 0; // the window mapped, restacked, given the key or marked
    quint32 time = 0;   // the server time of a press
};
// Reads an xcb event handed to a native event filter ("xcb_generic_event_t").
NativeNote readNative(const void* event);
// The keycodes the server maps to modifiers (Shift, Control, Alt, Super, Lock, ...).
QList<quint32> modifierKeycodes();
// A window of the program's own that never shows (0 where there is no X connection), for
// marks; destroyWindow() ends it.
quint32 createMarkWindow();
void destroyWindow(quint32 windowId);
// Sends `mark` to the window through the X server: it comes back as an event (NativeNote::mark)
// after every event the server made before it, the key presses delivered with their raw
// presses among them.
bool sendMark(quint32 windowId, quint32 mark);
// Keeps the window above its siblings (a plain restack; for override-redirect windows,
// which the window manager does not stack).
bool raiseWindow(QWindow* window);

} // namespace pellorin::X11Window
