/*
 * Answers whether a compositing manager runs on a screen and asks the compositor to blur what lies
 * behind a window. Presence is read from the owner of a per-screen X selection. CompositorWatch
 * keeps that reading for the default screen: its event filter hears XFixes ownership events,
 * rereads the owner and emits a signal when the answer flips. compositorPresent() uses the kept
 * reading where it applies and otherwise asks the server. The blur functions stand apart from the
 * watch: they test for a property on the root window, then write or delete the same property on
 * the window itself.
 */
#include "platform/X11Window.h"

#include "platform/X11WindowShared.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xfixes.h>

#include <algorithm>
#include <vector>

namespace pellorin::X11Window {

namespace {

// Compositing managers own the selection named after their screen, _NET_WM_CM_S0 for screen 0. A
// failed reply counts as no owner.
bool selectionOwned(xcb_connection_t* c, int screenNumber)
{
    const xcb_atom_t selection = atom(c, "_NET_WM_CM_S" + QByteArray::number(screenNumber));
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

} // namespace

class CompositorWatch::Filter : public QAbstractNativeEventFilter {
public:
    explicit Filter(CompositorWatch& watch) : watch_(watch) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit only marks events sent by another client, so it is masked off: with a first
        // event of 87, both 87 and 215 match.
        if ((event->response_type & 0x7f) != watch_.firstEvent_ + XCB_XFIXES_SELECTION_NOTIFY)
            return false;
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection != watch_.selection_)
            return false;
        // The event is only a prompt; the owner is asked for anew, so the reading is the server's
        // present state even when several events are queued.
        watch_.reread();
        // Qt's own clipboard may watch selections too; this one is ours alone.
        return false;
    }

private:
    CompositorWatch& watch_;
};

CompositorWatch& CompositorWatch::shared()
{
    // The constructor runs once and is not retried, so the first call has to come when
    // connection() already gives a connection.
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
    // The filter compares events with these two fields, so they are set before it is installed.
    firstEvent_ = xfixes->first_event;
    selection_ = atom(c, "_NET_WM_CM_S" + QByteArray::number(defaultScreenNumber()));
    filter_ = new Filter(*this);
    qGuiApp->installNativeEventFilter(filter_);
    xcb_xfixes_select_selection_input(c, defaultRoot(c), selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(c);
    watching_ = true;
    // Read after the events were selected: a change before this request shows in the reply, a
    // later one arrives as an event.
    present_ = selectionOwned(c, defaultScreenNumber());
}

CompositorWatch::~CompositorWatch()
{
    // The filter refers to this watch, so it is taken out before it is deleted; the application
    // may already be gone.
    if (filter_ && qGuiApp)
        qGuiApp->removeNativeEventFilter(filter_);
    delete filter_;
}

void CompositorWatch::reread()
{
    xcb_connection_t* c = connection();
    const bool present = c && selectionOwned(c, defaultScreenNumber());
    // One owner replacing another leaves the answer the same and emits nothing.
    if (present == present_)
        return;
    present_ = present;
    emit changed(present_);
}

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
        // The window's root identifies its screen. Without a geometry reply the loop does not run
        // and the default screen stands.
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); geometry && it.rem; xcb_screen_next(&it), ++index) {
            if (it.data->root == geometry->root)
                screenNumber = index;
        }
    }
    if (watch.watching() && screenNumber == defaultScreenNumber())
        return watch.present();
    return selectionOwned(c, screenNumber);
}

bool blurBehindAvailable()
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const xcb_atom_t blur = atom(c, "_KDE_NET_WM_BLUR_BEHIND_REGION", true);
    if (blur == XCB_ATOM_NONE)
        return false;
    // An atom outlives the client that made it, so its existence is not enough: the property must
    // be on the root now.
    const Reply<xcb_list_properties_reply_t> reply(
        xcb_list_properties_reply(c, xcb_list_properties(c, defaultRoot(c)), nullptr));
    if (!reply)
        return false;
    const xcb_atom_t* properties = xcb_list_properties_atoms(reply.get());
    const int count = xcb_list_properties_atoms_length(reply.get());
    return std::find(properties, properties + count, blur) != properties + count;
}

// True means the request was sent, not that the blur is shown.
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
        // Two rectangles give eight values, and the length passed below counts values, not bytes.
        // A negative x or y keeps its bit pattern through the cast.
        for (const QRect& rect : devicePixels(window, region)) {
            values.insert(values.end(), {static_cast<uint32_t>(rect.x()), static_cast<uint32_t>(rect.y()),
                                         static_cast<uint32_t>(rect.width()), static_cast<uint32_t>(rect.height())});
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, blur, XCB_ATOM_CARDINAL, 32,
                            static_cast<uint32_t>(values.size()), values.data());
    }
    xcb_flush(c);
    return true;
}

} // namespace pellorin::X11Window
