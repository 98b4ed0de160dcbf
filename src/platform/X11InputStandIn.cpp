#include "platform/X11InputStandIn.h"

#include "platform/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QTransform>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace pellorin::X11Window {

namespace {

QHash<quint32, InputStandIn*>& standIns()
{
    static QHash<quint32, InputStandIn*> all;
    return all;
}

// Requests whose target may vanish or move under the program's feet (a window manager
// reparenting the window as it is followed): an error is dropped instead of reported.
void quietly(xcb_connection_t* c, xcb_void_cookie_t cookie)
{
    xcb_discard_reply(c, cookie.sequence);
}

// The glyph of the X cursor font for a pointer shape (the shapes the panels use).
uint16_t cursorGlyph(Qt::CursorShape shape)
{
    switch (shape) {
    case Qt::PointingHandCursor:
        return 60; // hand2
    case Qt::OpenHandCursor:
        return 58; // hand1
    case Qt::ClosedHandCursor:
    case Qt::SizeAllCursor:
        return 52; // fleur
    case Qt::IBeamCursor:
        return 152; // xterm
    default:
        return 68; // left_ptr
    }
}

xcb_cursor_t fontCursor(xcb_connection_t* c, Qt::CursorShape shape)
{
    static QHash<uint16_t, xcb_cursor_t> made;
    const uint16_t glyph = cursorGlyph(shape);
    if (const auto found = made.constFind(glyph); found != made.constEnd())
        return *found;
    static xcb_font_t font = XCB_NONE;
    if (font == XCB_NONE) {
        font = xcb_generate_id(c);
        const char name[] = "cursor";
        quietly(c, xcb_open_font_checked(c, font, sizeof(name) - 1, name));
    }
    const xcb_cursor_t cursor = xcb_generate_id(c);
    quietly(c, xcb_create_glyph_cursor_checked(c, cursor, font, font, glyph, glyph + 1, 0, 0, 0, 0xffff, 0xffff,
                                               0xffff));
    made.insert(glyph, cursor);
    return cursor;
}

// Qt reads the pointer through XInput 2 where the server has version 2.2 and it is not told
// otherwise, and then drops the core crossing events; the stand-in asks for the kind Qt reads.
bool qtReadsXInput(xcb_connection_t* c)
{
    return xinputOpcode(c).has_value() && qEnvironmentVariableIsEmpty("QT_XCB_NO_XI2_MOUSE");
}

void selectPointerEvents(xcb_connection_t* c, xcb_window_t window)
{
    if (qtReadsXInput(c)) {
        struct {
            xcb_input_event_mask_t head;
            uint32_t mask;
        } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
               XCB_INPUT_XI_EVENT_MASK_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_BUTTON_RELEASE
                   | XCB_INPUT_XI_EVENT_MASK_MOTION | XCB_INPUT_XI_EVENT_MASK_ENTER | XCB_INPUT_XI_EVENT_MASK_LEAVE};
        xcb_input_xi_select_events(c, window, 1, &mask.head);
        return;
    }
    const uint32_t events = XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_POINTER_MOTION
        | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &events);
}

} // namespace

class InputStandIn::Filter : public QAbstractNativeEventFilter {
public:
    explicit Filter(InputStandIn& standIn) : standIn_(standIn) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        return eventType == "xcb_generic_event_t" && standIn_.handle(message);
    }

private:
    InputStandIn& standIn_;
};

InputStandIn::InputStandIn(QWindow* window) : QObject(window), window_(window)
{
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible)
            queueSync();
        else
            unmap();
    });
}

InputStandIn::~InputStandIn()
{
    unmap();
    if (filter_ && qGuiApp)
        qGuiApp->removeNativeEventFilter(filter_);
    delete filter_;
    if (id_ != 0) {
        standIns().remove(id_);
        if (xcb_connection_t* c = connection()) {
            xcb_destroy_window(c, id_);
            xcb_flush(c);
        }
    }
}

QWindow* InputStandIn::standingFor(quint32 windowId)
{
    const InputStandIn* standIn = standIns().value(windowId);
    return standIn && standIn->mapped_ ? standIn->window_.data() : nullptr;
}

void InputStandIn::setRegion(const QRegion& region)
{
    if (region == region_)
        return;
    region_ = region;
    xcb_connection_t* c = connection();
    if (!c || !window_)
        return;
    if (region_.isEmpty()) {
        // Gone for the pointer at once: a click that comes while the program is busy must not
        // reach a stand-in that a queued step would have taken away.
        unmap();
        return;
    }
    if (id_ == 0) {
        id_ = xcb_generate_id(c);
        const uint32_t overrideRedirect = 1;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, id_, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, -1, -1,
                          1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                          &overrideRedirect);
        selectPointerEvents(c, id_);
        standIns().insert(id_, this);
        filter_ = new Filter(*this);
        qGuiApp->installNativeEventFilter(filter_);
    }
    const qreal ratio = window_->devicePixelRatio();
    // Whom it stands in for, for anyone who looks (WM_TRANSIENT_FOR, as menus carry it).
    const xcb_window_t owner = nativeWindow(window_);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &owner);
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect& rect : QTransform::fromScale(ratio, ratio).map(region_)) {
        rectangles.push_back({static_cast<int16_t>(rect.x()), static_cast<int16_t>(rect.y()),
                              static_cast<uint16_t>(rect.width()), static_cast<uint16_t>(rect.height())});
    }
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, id_, 0, 0,
                         static_cast<uint32_t>(rectangles.size()), rectangles.data());
    xcb_flush(c);
    queueSync();
}

void InputStandIn::queueSync()
{
    if (syncQueued_ || id_ == 0)
        return;
    syncQueued_ = true;
    QMetaObject::invokeMethod(this, &InputStandIn::sync, Qt::QueuedConnection);
}

void InputStandIn::sync()
{
    syncQueued_ = false;
    xcb_connection_t* c = connection();
    const xcb_window_t window = nativeWindow(window_);
    if (!c || window == XCB_WINDOW_NONE || region_.isEmpty() || !window_->isVisible()) {
        unmap();
        return;
    }
    // The window's way up to the root, through the window manager's frames.
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!tree)
        return;
    const xcb_window_t root = tree->root;
    xcb_window_t topLevel = window;
    xcb_window_t parent = tree->parent;
    while (parent != root && parent != XCB_WINDOW_NONE) {
        topLevel = parent;
        const Reply<xcb_query_tree_reply_t> up(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr));
        parent = up ? up->parent : xcb_window_t(XCB_WINDOW_NONE);
    }
    topLevel_ = topLevel;
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    const Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !geometry || !origin) {
        // Mapped inside a frame the window manager has not mapped yet (as a panel first shows):
        // the frame's MapNotify, which comes only through the root, brings the stand-in up.
        const bool frameUnmapped = attributes && attributes->map_state == XCB_MAP_STATE_UNVIEWABLE;
        unmap(frameUnmapped);
        if (frameUnmapped && !watchingRoot_) {
            watchingRoot_ = selectRootStacking(true);
            // The frame may have come up before the root was watched.
            queueSync();
        }
        return;
    }
    // Right under the window (or its frame), exactly where the window stands.
    const uint32_t values[] = {static_cast<uint32_t>(origin->dst_x), static_cast<uint32_t>(origin->dst_y),
                               geometry->width, geometry->height, topLevel_, XCB_STACK_MODE_BELOW};
    quietly(c, xcb_configure_window_checked(c, id_,
                                            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                                                | XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_SIBLING
                                                | XCB_CONFIG_WINDOW_STACK_MODE,
                                            values));
    if (!mapped_) {
        mapped_ = true;
        xcb_map_window(c, id_);
        // While mapped it follows the frame's moves and what comes between the two.
        if (!watchingRoot_)
            watchingRoot_ = selectRootStacking(true);
    }
    xcb_flush(c);
    followCursor();
}

void InputStandIn::unmap(bool keepWatchingRoot)
{
    if (watchingRoot_ && !keepWatchingRoot) {
        watchingRoot_ = false;
        selectRootStacking(false);
    }
    if (!mapped_)
        return;
    mapped_ = false;
    if (xcb_connection_t* c = connection()) {
        xcb_unmap_window(c, id_);
        xcb_flush(c);
    }
}

void InputStandIn::followCursor()
{
    xcb_connection_t* c = connection();
    if (!c || id_ == 0 || !window_)
        return;
    const QCursor* override = QGuiApplication::overrideCursor();
    const Qt::CursorShape shape = override ? override->shape() : window_->cursor().shape();
    if (shape == cursorShape_)
        return;
    cursorShape_ = shape;
    const xcb_cursor_t cursor = fontCursor(c, shape);
    quietly(c, xcb_change_window_attributes_checked(c, id_, XCB_CW_CURSOR, &cursor));
    xcb_flush(c);
}

bool InputStandIn::handle(void* message)
{
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & ~0x80;
    const xcb_window_t window = nativeWindow(window_);
    // A pointer event of the stand-in's becomes the window's own. The stand-in stands exactly
    // where the window does: the coordinates stay.
    const auto retarget = [&](auto* pointer) {
        if (pointer->event != id_ || window == XCB_WINDOW_NONE)
            return false;
        pointer->event = window;
        pointer->child = XCB_WINDOW_NONE;
        QMetaObject::invokeMethod(this, &InputStandIn::followCursor, Qt::QueuedConnection);
        return false;
    };
    switch (type) {
    case XCB_GE_GENERIC: {
        xcb_connection_t* c = connection();
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (!c || generic->extension != xinputOpcode(c))
            return false;
        switch (generic->event_type) {
        case XCB_INPUT_BUTTON_PRESS:
        case XCB_INPUT_BUTTON_RELEASE:
        case XCB_INPUT_MOTION:
            return retarget(reinterpret_cast<xcb_input_button_press_event_t*>(event));
        case XCB_INPUT_ENTER:
        case XCB_INPUT_LEAVE:
            return retarget(reinterpret_cast<xcb_input_enter_event_t*>(event));
        default:
            return false;
        }
    }
    // The three share one layout.
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
        return retarget(reinterpret_cast<xcb_button_press_event_t*>(event));
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        return retarget(reinterpret_cast<xcb_enter_notify_event_t*>(event));
    case XCB_CONFIGURE_NOTIFY: {
        // The frame moved, was resized or restacked, or another window came between it and
        // the stand-in.
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (mapped_ && configure->window != id_
            && (configure->window == topLevel_ || configure->window == window || configure->above_sibling == id_))
            queueSync();
        return false;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        if (reparent->window == window)
            queueSync();
        return false;
    }
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY: {
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (map->window == window || map->window == topLevel_)
            queueSync();
        return false;
    }
    default:
        return false;
    }
}

} // namespace pellorin::X11Window
