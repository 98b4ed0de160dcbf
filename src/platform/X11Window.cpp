/*
 * Speaks to the X server over the xcb connection that connection() gives: it writes the properties
 * and messages that window managers and compositors read, sets shapes, asks about other windows,
 * and turns native events into notes. Interned atoms and 32-bit property reads go through shared
 * helpers near the top. State changes take one of two paths: a shown, managed window asks the
 * window manager by a message to the root, while other windows have the property written directly.
 * A setter's true means the request was sent, not that it was carried out. The atom cache, the
 * watch counters and the compositor watch are shared by the whole program and hold no locks, so
 * calls belong on one thread.
 */
#include "platform/X11Window.h"

#include "platform/X11Connection.h"
#include "platform/X11InputStandIn.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QTransform>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xinput.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace pellorin::X11Window {

namespace {

// The value of _NET_WM_DESKTOP that stands for every desktop; setSticky writes it, and desktop()
// hands it back unchanged for a window that has it.
constexpr quint32 allDesktops = 0xFFFFFFFF;
// The source indication of EWMH client messages: a normal application.
constexpr quint32 sourceApplication = 1;

// The numbers are those _NET_WM_STATE messages carry in their first data word, so changeStates
// casts the value straight into the message.
enum class StateAction : quint32 { remove = 0, add = 1 };

// Gives the number of the atom `name`, with one round trip to the server for a name not yet
// cached. Unless `onlyIfExists` is set, asking creates the atom.
xcb_atom_t atom(xcb_connection_t* c, const QByteArray& name, bool onlyIfExists = false)
{
    // An atom keeps its number for as long as the X server runs.
    static QHash<QByteArray, xcb_atom_t> cache;
    if (const auto found = cache.constFind(name); found != cache.constEnd())
        return *found;
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, onlyIfExists, static_cast<uint16_t>(name.size()), name.constData()), nullptr));
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // A missing atom is not remembered: with `onlyIfExists`, another client may create the name
    // later, as a compositor started after this program does, and the next call must then find it.
    if (value != XCB_ATOM_NONE)
        cache.insert(name, value);
    return value;
}

QByteArray atomName(xcb_connection_t* c, xcb_atom_t value)
{
    const Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, value), nullptr));
    if (!reply)
        return {};
    // The name in the reply has no terminating zero, so its length must be passed; the bytes are
    // copied before the reply is freed.
    return QByteArray(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

// The X screen the program was opened on (the number after the dot in DISPLAY).
int defaultScreenNumber()
{
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    // A null name makes xcb read DISPLAY itself: ":0.1" gives screen 1 and ":0" gives screen 0. On
    // success `host` is allocated and belongs to the caller; on failure it is still null, which
    // free accepts.
    const bool parsed = xcb_parse_display(nullptr, &host, &display, &screen) != 0;
    std::free(host);
    return parsed ? screen : 0;
}

// Walks the screen list received when the connection was set up, so it costs no request. A number
// past the last screen gives null.
xcb_screen_t* screenAt(xcb_connection_t* c, int number)
{
    int index = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it), ++index) {
        if (index == number)
            return it.data;
    }
    return nullptr;
}

xcb_window_t defaultRoot(xcb_connection_t* c)
{
    const xcb_screen_t* screen = screenAt(c, defaultScreenNumber());
    // DISPLAY may name a screen the server does not have, or may not parse; the first screen then
    // serves.
    if (!screen)
        screen = screenAt(c, 0);
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Reads a property made of 32-bit values. A missing property, one of another type, a vanished
// window and an empty list all come back as an empty vector, so callers cannot tell them apart.
// The length asked for counts 4-byte units, so at most 1024 values are read and a longer list is
// cut there.
std::vector<uint32_t> cardinalsOrAtoms(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                       xcb_atom_t type)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, false, window, property, type, 0, 1024), nullptr));
    // When the type differs, the server still replies, naming the real type but sending no value;
    // a missing property has format 0. Both must be turned away before the bytes are read as
    // numbers.
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes are 3 values.
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// Sends a request to the window manager the EWMH way: the event goes to the root, while its
// `window` field names the window it is about.
void sendToRoot(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, const std::array<uint32_t, 5>& data)
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (std::size_t i = 0; i < data.size(); ++i)
        event.data.data32[i] = data[i];
    // The substructure masks pick the receivers: the window manager holds the redirect on the
    // root. Other clients that watch the root's substructure get it too, which is why
    // RootRequestFilter exists further down.
    xcb_send_event(c, false, defaultRoot(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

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
    // The window manager keeps the property of a window it manages up to date itself and would
    // overwrite a direct change, so the change is asked for instead.
    if (managedAndShown(window)) {
        // One message can change two states at once; a second atom of zero means there is only
        // one.
        sendToRoot(c, id, netWmState,
                   {static_cast<uint32_t>(action), firstAtom, secondAtom, sourceApplication, 0});
        return true;
    }
    std::vector<uint32_t> states = cardinalsOrAtoms(c, id, netWmState, XCB_ATOM_ATOM);
    for (const xcb_atom_t state : {firstAtom, secondAtom}) {
        if (state == XCB_ATOM_NONE)
            continue;
        // Erasing first keeps each state in the list once: adding A to [A, B] gives [B, A].
        // Removing a state that is not set changes nothing, and states not named here are kept.
        std::erase(states, state);
        if (action == StateAction::add)
            states.push_back(state);
    }
    // When the last state is removed, the property stays on the window with no entries.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, netWmState, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
    xcb_flush(c);
    return true;
}

bool shapeAvailable(xcb_connection_t* c)
{
    // xcb keeps this answer and owns the memory, so only the first call waits for the server and
    // the pointer must not be freed.
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    return shape && shape->present;
}

// The region in the window's device pixels.
QRegion devicePixels(const QWindow* window, const QRegion& region)
{
    const qreal ratio = window->devicePixelRatio();
    if (ratio == 1.0)
        return region;
    // At a ratio of 2, a 10 by 20 rectangle at (5, 5) becomes 20 by 40 at (10, 10).
    return QTransform::fromScale(ratio, ratio).map(region);
}

// Replaces the window's shape of the given kind. An empty region means no shape at all, that is,
// the whole window, and not a window without area; setInputShape handles that other meaning
// itself.
bool setShape(QWindow* window, xcb_shape_kind_t kind, const QRegion& region, Send send = Send::now)
{
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    if (!c || id == XCB_WINDOW_NONE || !shapeAvailable(c))
        return false;
    if (region.isEmpty()) {
        // Setting the mask to none takes the shape away, so the window has its full rectangle
        // again even after it is resized.
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, kind, id, 0, 0, XCB_PIXMAP_NONE);
    } else {
        std::vector<xcb_rectangle_t> rectangles;
        for (const QRect& rect : devicePixels(window, region)) {
            // The protocol carries positions as signed and sizes as unsigned 16-bit numbers, so
            // the scaled region must fit in those ranges.
            rectangles.push_back({static_cast<int16_t>(rect.x()), static_cast<int16_t>(rect.y()),
                                  static_cast<uint16_t>(rect.width()), static_cast<uint16_t>(rect.height())});
        }
        // Unsorted promises the server nothing about the rectangles' order; a stronger promise
        // that did not hold could be answered with an error.
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                             static_cast<uint32_t>(rectangles.size()), rectangles.data());
    }
    sendAsAsked(c, send);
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
    // Reached only for a value the switch does not name, which is treated as a utility window.
    return "_NET_WM_WINDOW_TYPE_UTILITY";
}

} // namespace

bool available()
{
    return connection() != nullptr;
}

// Replaces the whole type list by a single type. Window managers commonly read it when the window
// is mapped, so it has its full effect when set before the window is shown.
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
    // The flags word is 1 | 2 = 3, which says that the two words after it count; both are zero, so
    // the window asks for no functions and no decorations. Without the flags the zeros would be
    // ignored.
    const uint32_t hints[5] = {functionsGiven | decorationsGiven, 0, 0, 0, 0};
    const xcb_atom_t motif = atom(c, "_MOTIF_WM_HINTS");
    // This property uses its own name as its type, hence the same atom twice.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, motif, motif, 32, 5, hints);
    xcb_flush(c);
    return true;
}

// Takes `rect` in Qt's logical pixels and asks for it in device pixels. An empty rect is refused
// because X windows cannot have a width or height of zero.
bool requestGeometry(QWindow* window, const QRect& rect)
{
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    if (!c || id == XCB_WINDOW_NONE || rect.isEmpty())
        return false;
    const qreal ratio = window->devicePixelRatio();
    // Each number is rounded on its own: at 1.5, an x of 3 is 4.5 and becomes 5. A negative
    // position wraps in the cast but keeps its low bits, which the server reads as signed, so -20
    // arrives as -20.
    const uint32_t values[] = {uint32_t(qRound(rect.x() * ratio)), uint32_t(qRound(rect.y() * ratio)),
                               uint32_t(qRound(rect.width() * ratio)), uint32_t(qRound(rect.height() * ratio))};
    // For a window in the window manager's hands the server passes this on as a request, which the
    // window manager may alter or ignore.
    xcb_configure_window(
        c, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(c);
    return true;
}

// Puts a window on every desktop in two ways at once, the desktop number and the sticky state,
// since window managers differ in which of them they heed.
bool setSticky(QWindow* window, bool sticky)
{
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    if (!c || id == XCB_WINDOW_NONE)
        return false;
    quint32 desktopNumber = allDesktops;
    // A window that stops being sticky needs one desktop to stay on: the current one, so that it
    // does not vanish from the user's view. Desktop 0 is used where the root does not say which is
    // current.
    if (!sticky) {
        const std::vector<uint32_t> current =
            cardinalsOrAtoms(c, defaultRoot(c), atom(c, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
        desktopNumber = current.empty() ? 0 : current.front();
    }
    const xcb_atom_t netWmDesktop = atom(c, "_NET_WM_DESKTOP");
    // The same split as in changeStates: a message for a shown, managed window, the property
    // itself for any other.
    if (managedAndShown(window))
        sendToRoot(c, id, netWmDesktop, {desktopNumber, sourceApplication, 0, 0, 0});
    else
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, netWmDesktop, XCB_ATOM_CARDINAL, 32, 1, &desktopNumber);
    return changeStates(window, sticky ? StateAction::add : StateAction::remove, "_NET_WM_STATE_STICKY");
}

// Changes the taskbar and pager states together, in a single message when the window manager has
// to be asked.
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
    // The text is written in 8-bit units without a terminating zero; readers go by the length.
    // Window managers that heed this GTK property choose light or dark decorations for the frame
    // by it.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_GTK_THEME_VARIANT"), atom(c, "UTF8_STRING"), 8,
                        static_cast<uint32_t>(variant.size()), variant.constData());
    xcb_flush(c);
    return true;
}

// Touches only the above state. A below state set earlier stays, so a caller that switches from
// one to the other must clear the old one with setBelow.
bool setAbove(QWindow* window, bool above)
{
    return changeStates(window, above ? StateAction::add : StateAction::remove, "_NET_WM_STATE_ABOVE");
}

bool setBelow(QWindow* window, bool below)
{
    return changeStates(window, below ? StateAction::add : StateAction::remove, "_NET_WM_STATE_BELOW");
}

// Three cases: QRect() lets the window take input everywhere, QRect(0, 0, 0, 1) is empty but not
// null and lets it take none, and QRect(0, 0, 40, 20) limits input to that area, in logical pixels
// relative to the window.
bool setInputShape(QWindow* window, const QRect& rect)
{
    // An input shape of no rectangles at all takes no input anywhere; a null rect means
    // "everywhere", which is no shape.
    if (rect.isNull())
        return setShape(window, XCB_SHAPE_SK_INPUT, QRegion());
    // This case cannot go through setShape, which would take the empty region for "no shape" and
    // do the opposite.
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

bool setBoundingShape(QWindow* window, const QRegion& region, Send send)
{
    return setShape(window, XCB_SHAPE_SK_BOUNDING, region, send);
}

namespace {

// A running compositor owns the selection named after its screen, such as _NET_WM_CM_S0 for screen
// 0, so having an owner is the sign that one is present.
bool selectionOwned(xcb_connection_t* c, int screenNumber)
{
    const xcb_atom_t selection = atom(c, "_NET_WM_CM_S" + QByteArray::number(screenNumber));
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

} // namespace

// Sees the connection's events before Qt handles them and has the watch read again when the
// compositor selection changes hands. It holds a plain reference, so the watch must take it out of
// the application before deleting it.
class CompositorWatch::Filter : public QAbstractNativeEventFilter {
public:
    explicit Filter(CompositorWatch& watch) : watch_(watch) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        // The message may only be cast once the type name shows that it is an xcb event.
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events sent by other clients and is masked off. The server gives each
        // extension its own range of event numbers, so the XFixes number counts from the first
        // event learned in the constructor.
        if ((event->response_type & 0x7f) != watch_.firstEvent_ + XCB_XFIXES_SELECTION_NOTIFY)
            return false;
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection != watch_.selection_)
            return false;
        watch_.reread();
        // Qt's own clipboard may watch selections too; this one is ours alone.
        return false;
    }

private:
    CompositorWatch& watch_;
};

// Made on first use and never deleted, so the reference stays valid while the program shuts down.
// The constructor runs once: if it finds no connection or no XFixes, the watch stays without news
// for the rest of the run.
CompositorWatch& CompositorWatch::shared()
{
    static CompositorWatch* watch = new CompositorWatch;
    return *watch;
}

CompositorWatch::CompositorWatch()
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return;
    // XFixes answers requests only after its version was asked.
    const Reply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
    if (!version)
        return;
    // Both fields are set before the filter goes in, because the filter compares incoming events
    // with them.
    firstEvent_ = xfixes->first_event;
    selection_ = atom(c, "_NET_WM_CM_S" + QByteArray::number(defaultScreenNumber()));
    filter_ = new Filter(*this);
    qGuiApp->installNativeEventFilter(filter_);
    // Three ways to lose or change the owner are followed: a new owner is set, the owner's window
    // is destroyed, or its client closes. With the first alone, a compositor that crashed would go
    // unnoticed.
    xcb_xfixes_select_selection_input(c, defaultRoot(c), selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(c);
    watching_ = true;
    // Read only after the events were asked for: a change just before shows in this reading, and
    // one just after arrives as an event. The other way round, a change in between would be lost.
    present_ = selectionOwned(c, defaultScreenNumber());
}

CompositorWatch::~CompositorWatch()
{
    // The application may be gone already, and then there is nothing to take the filter out of.
    // Otherwise it must be removed before it is deleted, or Qt would call a dead object.
    if (filter_ && qGuiApp)
        qGuiApp->removeNativeEventFilter(filter_);
    delete filter_;
}

// Asks the server for the owner now rather than trusting the event. When one compositor has
// already replaced another by then, the value is the same and no signal goes out.
void CompositorWatch::reread()
{
    xcb_connection_t* c = connection();
    const bool present = c && selectionOwned(c, defaultScreenNumber());
    if (present == present_)
        return;
    present_ = present;
    emit changed(present_);
}

// Tells whether the screen that holds `window` has a compositor; null means the default screen.
// The watch knows only the default screen, so a window on another one costs requests.
bool compositorPresent(QWindow* window)
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const CompositorWatch& watch = CompositorWatch::shared();
    int screenNumber = defaultScreenNumber();
    // One X screen (nearly always): the watch's reading, without a request.
    if (watch.watching() && (!window || xcb_setup_roots_length(xcb_get_setup(c)) == 1))
        return watch.present();
    if (const xcb_window_t id = nativeWindow(window); id != XCB_WINDOW_NONE) {
        const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
        int index = 0;
        // Screens are told apart by their root window. Without a geometry reply the loop does not
        // run and the default screen's number stands.
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); geometry && it.rem; xcb_screen_next(&it), ++index) {
            if (it.data->root == geometry->root)
                screenNumber = index;
        }
    }
    if (watch.watching() && screenNumber == defaultScreenNumber())
        return watch.present();
    return selectionOwned(c, screenNumber);
}

// A compositor that can blur announces it by putting this property on the root window.
bool blurBehindAvailable()
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    // Asked without creating it: if the atom does not exist, no client has named it and the root
    // need not be searched. Its existence alone proves nothing, since atoms outlive the compositor
    // that made them, so the root's properties are checked as well.
    const xcb_atom_t blur = atom(c, "_KDE_NET_WM_BLUR_BEHIND_REGION", true);
    if (blur == XCB_ATOM_NONE)
        return false;
    const Reply<xcb_list_properties_reply_t> reply(
        xcb_list_properties_reply(c, xcb_list_properties(c, defaultRoot(c)), nullptr));
    if (!reply)
        return false;
    const xcb_atom_t* properties = xcb_list_properties_atoms(reply.get());
    const int count = xcb_list_properties_atoms_length(reply.get());
    return std::find(properties, properties + count, blur) != properties + count;
}

// Asks the compositor to blur what lies behind the window, or takes the request back. While no
// compositor announces blur, the property is neither written nor removed and the answer is false.
bool requestBlurBehind(QWindow* window, bool enabled, const QRegion& region)
{
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    if (!c || id == XCB_WINDOW_NONE || !blurBehindAvailable())
        return false;
    const xcb_atom_t blur = atom(c, "_KDE_NET_WM_BLUR_BEHIND_REGION");
    if (!enabled) {
        xcb_delete_property(c, id, blur);
    } else {
        // x, y, width and height of each rectangle; none at all means the whole window.
        std::vector<uint32_t> values;
        for (const QRect& rect : devicePixels(window, region)) {
            // Four numbers per rectangle, in device pixels: at a ratio of 2, a 100 by 50 rectangle
            // at the origin gives 0, 0, 200, 100.
            values.insert(values.end(), {static_cast<uint32_t>(rect.x()), static_cast<uint32_t>(rect.y()),
                                         static_cast<uint32_t>(rect.width()), static_cast<uint32_t>(rect.height())});
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, blur, XCB_ATOM_CARDINAL, 32,
                            static_cast<uint32_t>(values.size()), values.data());
    }
    xcb_flush(c);
    return true;
}

// Goes by the property that EWMH window managers put on the root; one that does not follow EWMH
// counts as absent.
bool windowManagerPresent()
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    return !cardinalsOrAtoms(c, defaultRoot(c), atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).empty();
}

// Asks the server, so it works for other programs' windows too. False also covers a window that no
// longer exists.
bool overrideRedirect(quint32 windowId)
{
    xcb_connection_t* c = connection();
    if (!c || windowId == XCB_WINDOW_NONE)
        return false;
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, windowId), nullptr));
    return attributes && attributes->override_redirect;
}

// Climbs from a window to the ancestor that lies directly under the root, usually the window
// manager's frame: for client C in frame F it returns F, and for a window already under the root
// it returns that window. The root itself, a vanished window or more than 16 levels give 0. Each
// level costs a round trip.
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
    // Viewable means that all ancestors are mapped too: a mapped client inside an unmapped frame
    // is not viewable.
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
    // Each name takes a round trip of its own, since atomName caches nothing. The order is that of
    // the property.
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

// No value means the property is absent or unreadable, which must stay distinct from desktop 0. A
// window on all desktops gives 0xFFFFFFFF.
std::optional<quint32> desktop(quint32 windowId)
{
    xcb_connection_t* c = connection();
    if (!c || windowId == XCB_WINDOW_NONE)
        return std::nullopt;
    const std::vector<uint32_t> values =
        cardinalsOrAtoms(c, windowId, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL);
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
    // Not always a window: the server answers 0 for no focus and 1 when the focus follows the
    // pointer's root.
    return reply ? reply->focus : 0;
}

// The client windows the window manager lists, bottom to top. These are the programs' own windows
// and not the frames around them, so they need rootChildOf before being compared with
// rootChildren.
QList<quint32> stackingOrder()
{
    xcb_connection_t* c = connection();
    if (!c)
        return {};
    std::vector<uint32_t> windows =
        cardinalsOrAtoms(c, defaultRoot(c), atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    // The fallback list is in the order the windows were first managed, so with it the result says
    // which windows exist but not how they are stacked.
    if (windows.empty())
        windows = cardinalsOrAtoms(c, defaultRoot(c), atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    return QList<quint32>(windows.begin(), windows.end());
}

// Every window directly under the root, bottom to top: frames, override-redirect windows and
// unmapped ones alike.
QList<quint32> rootChildren()
{
    xcb_connection_t* c = connection();
    if (!c)
        return {};
    const Reply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(c, xcb_query_tree(c, defaultRoot(c)), nullptr));
    if (!reply)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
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
    // The geometry's own position is relative to the parent, often a frame, so the window's origin
    // is translated to the root: a client at (4, 24) in a borderless frame at (100, 100) gives
    // (104, 124). The result is in device pixels.
    const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, windowId, geometry->root, 0, 0), nullptr));
    if (!origin)
        return std::nullopt;
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

// Reads the shape back from the server in device pixels, relative to the window. A window with no
// shape set gives its full rectangle; an empty region means a shape without area or a failed
// request.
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

// Finds the shown input-only windows under the root that name `windowId` as the window they are
// transient for. It asks about every root child, so its cost grows with the number of windows on
// the screen.
QList<quint32> inputStandInsOf(quint32 windowId)
{
    xcb_connection_t* c = connection();
    if (!c || windowId == XCB_WINDOW_NONE)
        return {};
    QList<quint32> found;
    for (const quint32 child : rootChildren()) {
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, child), nullptr));
        // The class and map state are checked first, which spares the property request for the
        // many windows that cannot match.
        if (!attributes || attributes->_class != XCB_WINDOW_CLASS_INPUT_ONLY
            || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const std::vector<uint32_t> owner = cardinalsOrAtoms(c, child, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
        if (!owner.empty() && owner.front() == windowId)
            found.append(child);
    }
    return found;
}

// Finds this program's top-level window under the pointer, or null when the pointer is over
// another program's window or the bare root. Without an X connection Qt's own answer is used.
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
        // No child means that the window asked about last is the innermost one under the pointer,
        // so the path is complete.
        if (!reply || !reply->same_screen || reply->child == XCB_WINDOW_NONE)
            break;
        window = reply->child;
        path.push_back(window);
    }
    const QWindowList windows = QGuiApplication::topLevelWindows();
    // From the outermost window inwards, so a frame is passed over and the top-level window in it
    // is met before any child windows it has.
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

// Gives the number that marks XInput events, or nothing when the server lacks XInput 2.2. The
// server is asked once and a failure is remembered as well, so readNative can call this for each
// event.
std::optional<uint8_t> xinputOpcode(xcb_connection_t* c)
{
    static std::optional<uint8_t> opcode;
    static bool asked = false;
    if (asked)
        return opcode;
    asked = true;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (!extension || !extension->present)
        return opcode;
    // The query also tells the server which version this client speaks, which XInput 2 expects
    // before its other requests.
    const Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    // 2.2 and 3.0 pass, 2.1 does not.
    if (version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 2)))
        opcode = extension->major_opcode;
    return opcode;
}

namespace {

// The type of the client messages that mark the stream of events.
const QByteArray markAtom = QByteArrayLiteral("_PELLORIN_EVENT_MARK");

// How many watches ask for raw presses and for raw motion now.
int rawPressWatchers = 0;
int rawMotionWatchers = 0;
// The raw events the server sends now (on the default root, for every master device).
uint32_t rawMaskSelected = 0;

// Asks the server for the raw events the watches want, when that changed.
void selectRawEvents(xcb_connection_t* c)
{
    // Built anew from both counters, because a selection replaces the earlier one for the same
    // device and window: when the last press watch ends, motion must still be in the mask if
    // someone wants it. Zero stops all raw events.
    uint32_t wanted = 0;
    if (rawPressWatchers > 0)
        wanted |= XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
    if (rawMotionWatchers > 0)
        wanted |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    if (wanted == rawMaskSelected)
        return;
    rawMaskSelected = wanted;
    struct {
        // The request reads the mask words from the memory right behind the header, so the two
        // must stay adjacent in this order. The 1 in the header counts those 32-bit words.
        xcb_input_event_mask_t head;
        uint32_t mask;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, wanted};
    xcb_input_xi_select_events(c, defaultRoot(c), 1, &mask.head);
    xcb_flush(c);
}

// This program's own event mask on the root as it was before the first stacking watch, put back
// when the last one ends. A client has just one mask per window, and Qt shares this connection.
uint32_t rootStackingMaskBefore = 0;
// How many watches ask for the root's stacking news now.
int rootStackingWatchers = 0;

// While the root's substructure is watched, every request that a client sends the window
// manager through the root (with the substructure masks) reaches this program too, named by
// the window it is about: for one of our windows Qt takes it for a message to that window
// and warns of it. Such requests are the window manager's, never ours to handle.
class RootRequestFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        // The filter stays installed for good but does nothing while no one watches the root.
        if (rootStackingWatchers == 0 || eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        xcb_connection_t* c = connection();
        if (!c)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        // Names not in this list, _NET_WM_STATE and _NET_ACTIVE_WINDOW among them, still reach Qt.
        static constexpr std::array<const char*, 12> requests{
            "_NET_WM_DESKTOP",        "_KDE_WM_CHANGE_STATE",     "_NET_MOVERESIZE_WINDOW",
            "_NET_WM_MOVERESIZE",     "_NET_CLOSE_WINDOW",        "_NET_RESTACK_WINDOW",
            "_NET_REQUEST_FRAME_EXTENTS", "_NET_WM_FULLSCREEN_MONITORS", "_NET_CURRENT_DESKTOP",
            "_NET_NUMBER_OF_DESKTOPS", "_NET_DESKTOP_VIEWPORT",   "_NET_SHOWING_DESKTOP"};
        // True keeps the message from Qt. The atoms are cached after the first client message that
        // gets here, so later ones are compared without asking the server.
        return std::any_of(requests.begin(), requests.end(),
                           [&](const char* name) { return client->type == atom(c, name); });
    }
};

// Installs the filter once, however often stacking watches start and stop. Before the application
// object exists it does nothing, and a later call tries again.
void filterRootRequests()
{
    static RootRequestFilter* filter = nullptr;
    if (filter || !qGuiApp)
        return;
    filter = new RootRequestFilter;
    qGuiApp->installNativeEventFilter(filter);
}

} // namespace

// Counts the watches, so each successful call with true needs one with false: after two on and one
// off the events keep coming. A false return leaves the count alone, so such a call must not be
// paired.
bool selectRawPresses(bool on)
{
    xcb_connection_t* c = connection();
    if (!c || !xinputOpcode(c))
        return false;
    rawPressWatchers = std::max(0, rawPressWatchers + (on ? 1 : -1));
    selectRawEvents(c);
    return true;
}

// Counted apart from presses because raw motion arrives with every movement of the pointer, and a
// watch that needs only presses should not bring that stream on.
bool selectRawMotion(bool on)
{
    xcb_connection_t* c = connection();
    if (!c || !xinputOpcode(c))
        return false;
    rawMotionWatchers = std::max(0, rawMotionWatchers + (on ? 1 : -1));
    selectRawEvents(c);
    return true;
}

bool selectRootStacking(bool on)
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    rootStackingWatchers = std::max(0, rootStackingWatchers + (on ? 1 : -1));
    // Only the first watch asks and the last one stops asking.
    if (rootStackingWatchers != (on ? 1 : 0))
        return true;
    const xcb_window_t root = defaultRoot(c);
    uint32_t mask = 0;
    if (on) {
        filterRootRequests();
        // The reply's own mask is what this connection, Qt included, already selects on the root.
        // Setting a mask replaces it whole, so the stacking bit is added to it; alone it would cut
        // off Qt's events from the root.
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr));
        rootStackingMaskBefore = attributes ? attributes->your_event_mask : 0;
        mask = rootStackingMaskBefore | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    } else {
        mask = rootStackingMaskBefore;
    }
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    return true;
}

// Boils a native event down to the few facts the watches need. `message` must point to an xcb
// event; one that is of no interest leaves the note as it was made, with no kind set.
NativeNote readNative(const void* message)
{
    NativeNote note;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & ~0x80;
    // All XInput 2 events share this one core type. The extension's number has to match before
    // `event_type` means anything, since other extensions use the same small numbers.
    if (type == XCB_GE_GENERIC) {
        const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
        xcb_connection_t* c = connection();
        const std::optional<uint8_t> opcode = c ? xinputOpcode(c) : std::nullopt;
        if (!opcode || generic->extension != *opcode)
            return note;
        // A key that reached a window, as opposed to the raw press further down, which is reported
        // whichever window has the focus.
        if (generic->event_type == XCB_INPUT_KEY_PRESS) {
            const auto* key = static_cast<const xcb_input_key_press_event_t*>(message);
            note.kind = NativeNote::Kind::keyDelivered;
            note.detail = key->detail;
            note.window = key->event;
            note.time = key->time;
            return note;
        }
        // Raw key, button and motion events have the same layout, so one cast serves; `detail` is
        // the keycode or the button number.
        const auto* raw = static_cast<const xcb_input_raw_key_press_event_t*>(message);
        if (generic->event_type == XCB_INPUT_RAW_MOTION) {
            note.kind = NativeNote::Kind::pointerMoved;
            return note;
        }
        if (generic->event_type == XCB_INPUT_RAW_KEY_PRESS)
            note.kind = NativeNote::Kind::keyPress;
        else if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS)
            note.kind = NativeNote::Kind::buttonPress;
        else
            return note;
        note.detail = raw->detail;
        note.time = raw->time;
    } else if (type == XCB_KEY_PRESS) {
        // Only the server's own: a key sent by another client has no raw press.
        if (event->response_type & 0x80)
            return note;
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        note.kind = NativeNote::Kind::keyDelivered;
        note.detail = key->detail;
        note.window = key->event;
        note.time = key->time;
    } else if (type == XCB_CLIENT_MESSAGE) {
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        xcb_connection_t* c = connection();
        // The format is checked because the mark is read as a 32-bit word.
        if (!c || client->format != 32 || client->type != atom(c, markAtom))
            return note;
        note.kind = NativeNote::Kind::mark;
        note.window = client->window;
        note.detail = client->data.data32[0];
    } else if (type == XCB_MAP_NOTIFY) {
        const auto* map = static_cast<const xcb_map_notify_event_t*>(message);
        // A window can report its own mapping besides the root reporting it for its children. Only
        // the parent's report is taken, so one of our windows is not counted twice.
        if (map->event == map->window)
            return note;
        note.kind = NativeNote::Kind::stacked;
        note.window = map->window;
    } else if (type == XCB_CONFIGURE_NOTIFY) {
        const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
        // As for mapping, only the parent's report counts. The same event tells of moves and
        // resizes, so this note does not prove that the order changed.
        if (configure->event == configure->window)
            return note;
        note.kind = NativeNote::Kind::stacked;
        note.window = configure->window;
    }
    return note;
}

QList<quint32> modifierKeycodes()
{
    xcb_connection_t* c = connection();
    if (!c)
        return {};
    const Reply<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    if (!reply)
        return {};
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int count = xcb_get_modifier_mapping_keycodes_length(reply.get());
    QList<quint32> result;
    for (int i = 0; i < count; ++i) {
        // The table has the same number of slots for each of the eight modifiers and fills unused
        // ones with 0. A key can stand under several modifiers but is listed once.
        if (codes[i] != 0 && !result.contains(codes[i]))
            result << codes[i];
    }
    return result;
}

// Makes the invisible window that sendMark aims at. It is not mapped here, and the caller owns it
// and gives it back with destroyWindow.
quint32 createMarkWindow()
{
    xcb_connection_t* c = connection();
    if (!c)
        return 0;
    const xcb_window_t id = xcb_generate_id(c);
    const uint32_t overrideRedirect = 1;
    // An input-only window has no pixels, and X requires depth and border 0 for it; copying the
    // parent's depth is written as 0 and meets that rule.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, id, defaultRoot(c), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    xcb_flush(c);
    return id;
}

void destroyWindow(quint32 windowId)
{
    xcb_connection_t* c = connection();
    if (!c || windowId == XCB_WINDOW_NONE)
        return;
    xcb_destroy_window(c, windowId);
    xcb_flush(c);
}

// Sends a numbered message to a window of this program, which comes back as a mark note with the
// number in `detail`. The server delivers events in order, so once the mark arrives, everything it
// had sent before handling the request has arrived too.
bool sendMark(quint32 windowId, quint32 mark)
{
    xcb_connection_t* c = connection();
    if (!c || windowId == XCB_WINDOW_NONE)
        return false;
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = windowId;
    event.type = atom(c, markAtom);
    event.data.data32[0] = mark;
    // With no event mask the server delivers the event to the window's creator: this program.
    xcb_send_event(c, false, windowId, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(c);
    return true;
}

// Without a sibling, "above" means on top of all windows with the same parent. For a managed
// window this is only a request to the window manager; an override-redirect one is raised by the
// server directly.
bool raiseWindow(QWindow* window)
{
    xcb_connection_t* c = connection();
    const xcb_window_t id = nativeWindow(window);
    if (!c || id == XCB_WINDOW_NONE)
        return false;
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
    return true;
}

} // namespace pellorin::X11Window
