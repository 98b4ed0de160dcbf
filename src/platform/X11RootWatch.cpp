/*
 * Asks the X server for raw presses, raw motion and stacking news on the root window, and turns
 * the native events that come back into NativeNote records. Watches are counted, and a select call
 * reaches the server only when the count changes what is wanted. The marks that sendMark sends
 * come back through the same event stream and are recognised by readNative. The counters, masks
 * and cached opcode are plain statics without a lock, so the calls belong on one thread.
 */
#include "platform/X11Window.h"

#include "platform/X11WindowShared.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xinput.h>

#include <algorithm>
#include <array>

namespace pellorin::X11Window {

// The first call settles the answer for the rest of the run, a missing extension included; later
// calls cost no round trip and do not look at `c`.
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
    const Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    // 2.2 and 3.0 pass; 2.1 leaves the opcode empty, and with it the raw watches are refused.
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
    // The mask is built whole from both counters, because a selection replaces the earlier one for
    // the same device and window. With one watch of each kind all three bits are set; when the
    // motion watch ends, the press bits are sent again alone. A second press watch gives the same
    // mask and sends nothing.
    uint32_t wanted = 0;
    if (rawPressWatchers > 0)
        wanted |= XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
    if (rawMotionWatchers > 0)
        wanted |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    if (wanted == rawMaskSelected)
        return;
    rawMaskSelected = wanted;
    // The request wants the mask words directly behind the header, so both lie in one struct and
    // the header's address stands for the pair. The 1 in the header is the number of mask words.
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, wanted};
    xcb_input_xi_select_events(c, defaultRoot(c), 1, &mask.head);
    xcb_flush(c);
}

// The event mask this connection had on the root before the first stacking watch, put back when
// the last one ends.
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
        if (rootStackingWatchers == 0 || eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // Client messages sent by other programs carry the top bit of the type, so it is masked
        // off before comparing.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        xcb_connection_t* c = connection();
        if (!c)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        static constexpr std::array<const char*, 12> requests{
            "_NET_WM_DESKTOP",        "_KDE_WM_CHANGE_STATE",     "_NET_MOVERESIZE_WINDOW",
            "_NET_WM_MOVERESIZE",     "_NET_CLOSE_WINDOW",        "_NET_RESTACK_WINDOW",
            "_NET_REQUEST_FRAME_EXTENTS", "_NET_WM_FULLSCREEN_MONITORS", "_NET_CURRENT_DESKTOP",
            "_NET_NUMBER_OF_DESKTOPS", "_NET_DESKTOP_VIEWPORT",   "_NET_SHOWING_DESKTOP"};
        // True takes the event away from Qt; message types outside the list go on to it.
        return std::any_of(requests.begin(), requests.end(),
                           [&](const char* name) { return client->type == atom(c, name); });
    }
};

void filterRootRequests()
{
    // Installed once and left in place; with no stacking watch the filter lets everything pass by
    // its counter check. Without an application object nothing is made, and the next call tries
    // again.
    static RootRequestFilter* filter = nullptr;
    if (filter || !qGuiApp)
        return;
    filter = new RootRequestFilter;
    qGuiApp->installNativeEventFilter(filter);
}

} // namespace

// Each successful call with true needs one with false later. A refusal comes before the counting,
// so a watch that was refused must not be ended.
bool selectRawPresses(bool on)
{
    xcb_connection_t* c = connection();
    if (!c || !xinputOpcode(c))
        return false;
    rawPressWatchers = std::max(0, rawPressWatchers + (on ? 1 : -1));
    selectRawEvents(c);
    return true;
}

bool selectRawMotion(bool on)
{
    xcb_connection_t* c = connection();
    if (!c || !xinputOpcode(c))
        return false;
    rawMotionWatchers = std::max(0, rawMotionWatchers + (on ? 1 : -1));
    // Goes through the same combined mask, so press watches stay selected when motion is switched.
    selectRawEvents(c);
    return true;
}

bool selectRootStacking(bool on)
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    // Switching on goes 0 to 1 and asks the server, 1 to 2 does not; switching off goes 2 to 1
    // without a request, and 1 to 0 restores the mask.
    rootStackingWatchers = std::max(0, rootStackingWatchers + (on ? 1 : -1));
    // Only the first watch asks and the last one stops asking.
    if (rootStackingWatchers != (on ? 1 : 0))
        return true;
    const xcb_window_t root = defaultRoot(c);
    uint32_t mask = 0;
    if (on) {
        // In place before the mask widens, so the first requests that arrive already meet the
        // filter.
        filterRootRequests();
        // Changing the event mask replaces all of this connection's choices on the root, so the
        // new bit is added to those already there; otherwise other events wanted from the root
        // would stop.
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

// An event of no interest gives back the note as it was constructed. `message` must point to an
// xcb event.
NativeNote readNative(const void* message)
{
    NativeNote note;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only tells that a client sent the event: a sent client message arrives as 161
    // (33 + 128) and reads as 33 here.
    const uint8_t type = event->response_type & ~0x80;
    if (type == XCB_GE_GENERIC) {
        const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
        xcb_connection_t* c = connection();
        const std::optional<uint8_t> opcode = c ? xinputOpcode(c) : std::nullopt;
        // All extensions share the generic event type and number their own events, so event_type
        // means something only once the opcode matches.
        if (!opcode || generic->extension != *opcode)
            return note;
        if (generic->event_type == XCB_INPUT_KEY_PRESS) {
            const auto* key = static_cast<const xcb_input_key_press_event_t*>(message);
            note.kind = NativeNote::Kind::keyDelivered;
            note.detail = key->detail;
            note.window = key->event;
            note.time = key->time;
            return note;
        }
        // Raw key and raw button presses have the same layout, so one cast serves both; the fields
        // are read only after the event type is known to be one of them.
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
        // The event names the window itself when it was selected on that window, and the parent
        // when it comes from the substructure watch. Only the latter counts, so a window watched
        // both ways is not noted twice.
        if (map->event == map->window)
            return note;
        note.kind = NativeNote::Kind::stacked;
        note.window = map->window;
    } else if (type == XCB_CONFIGURE_NOTIFY) {
        const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
        if (configure->event == configure->window)
            return note;
        // Moves and resizes arrive as configure events too, so this note does not prove that the
        // order changed.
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
        // Unused places in the mapping are 0, and a key may serve several modifiers: 50, 0, 62, 50
        // becomes 50, 62.
        if (codes[i] != 0 && !result.contains(codes[i]))
            result << codes[i];
    }
    return result;
}

// The window is never mapped here; it serves as an address for marks. The caller owns the id and
// gives it to destroyWindow. The id is returned without waiting for the server's answer; 0 means
// no connection.
quint32 createMarkWindow()
{
    xcb_connection_t* c = connection();
    if (!c)
        return 0;
    const xcb_window_t id = xcb_generate_id(c);
    const uint32_t overrideRedirect = 1;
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

// The server keeps events to one connection in order, so once the mark comes back through
// readNative, the events the server issued before it have arrived as well. True means the mark was
// sent, not that it was delivered.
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

} // namespace pellorin::X11Window
