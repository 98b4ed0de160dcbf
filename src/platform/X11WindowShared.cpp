/*
 * Wraps the xcb calls that the platform's X11 code has in common: atoms, screens, property reads
 * and client messages. Atom numbers of the application's connection are kept in one table for the
 * whole process, guarded by a mutex; other connections ask the server on each call. The default
 * root is worked out anew from DISPLAY each time. Reads wait for the server's reply, while
 * sendToRoot only sends and flushes.
 */
#include "platform/X11WindowShared.h"

#include <QHash>
#include <QMutex>
#include <QTransform>
#include <QWindow>

#include <cstdlib>

namespace pellorin::X11Window {

namespace {

// The atoms the application's connection was given. An atom keeps its number for as long as
// the X server runs; another connection may be to another server, and once closed its address
// may come back for a new one, so its atoms are asked for each time (rarely: once per
// connection).
struct KeptAtoms {
    QMutex mutex;
    // The connection the kept numbers belong to; it is only compared, never used to reach the
    // server.
    const xcb_connection_t* connection = nullptr;
    QHash<QByteArray, xcb_atom_t> atoms;
};

KeptAtoms& keptAtoms()
{
    static KeptAtoms kept;
    return kept;
}

} // namespace

xcb_atom_t atom(xcb_connection_t* c, const QByteArray& name, bool onlyIfExists)
{
    const bool keep = isApplicationConnection(c);
    KeptAtoms& kept = keptAtoms();
    if (keep) {
        // The lock is not held during the round trip below. Two threads may then ask for the same
        // name at once, which does no harm: the server gives both the same number.
        const QMutexLocker lock(&kept.mutex);
        if (kept.connection == c) {
            if (const auto found = kept.atoms.constFind(name); found != kept.atoms.constEnd())
                return *found;
        }
    }
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, onlyIfExists, static_cast<uint16_t>(name.size()), name.constData()), nullptr));
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // A missing atom is not kept, so a name that another client creates later is found by the next
    // call.
    if (keep && value != XCB_ATOM_NONE) {
        const QMutexLocker lock(&kept.mutex);
        // The table serves one connection at a time: numbers from an earlier one are dropped
        // before the first new one goes in.
        if (kept.connection != c) {
            kept.atoms.clear();
            kept.connection = c;
        }
        kept.atoms.insert(name, value);
    }
    return value;
}

QByteArray atomName(xcb_connection_t* c, xcb_atom_t value)
{
    const Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, value), nullptr));
    if (!reply)
        return {};
    // The name in the reply has no terminating zero, so its length must be passed.
    return QByteArray(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

int defaultScreenNumber()
{
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    // A null name makes xcb read DISPLAY: ":0.1" gives screen 1, ":0" gives 0. The host string is
    // allocated by xcb and has to be freed here.
    const bool parsed = xcb_parse_display(nullptr, &host, &display, &screen) != 0;
    std::free(host);
    return parsed ? screen : 0;
}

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
    if (!screen)
        screen = screenAt(c, 0);
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

std::vector<uint32_t> cardinalsOrAtoms(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                       xcb_atom_t type)
{
    // Offset and length count 4-byte units, so at most 1024 values are read and a longer list is
    // cut there.
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, false, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes are 3 values.
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

void sendToRoot(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, const std::array<uint32_t, 5>& data)
{
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (std::size_t i = 0; i < data.size(); ++i)
        event.data.data32[i] = data[i];
    // Window managers select these substructure events on the root window, which is how the
    // message reaches them.
    xcb_send_event(c, false, defaultRoot(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

QRegion devicePixels(const QWindow* window, const QRegion& region)
{
    const qreal ratio = window->devicePixelRatio();
    if (ratio == 1.0)
        return region;
    // At ratio 2, a rectangle at 10,5 of 30x20 becomes one at 20,10 of 60x40.
    return QTransform::fromScale(ratio, ratio).map(region);
}

} // namespace pellorin::X11Window
