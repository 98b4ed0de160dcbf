#include "platform/PointerMotionWatch.h"

#include "platform/X11Connection.h"
#include "platform/X11Window.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>

namespace pellorin {

PointerMotionWatch::~PointerMotionWatch()
{
    stopAsking();
    if (filtering_ && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
    closePlaceConnection();
}

void PointerMotionWatch::arm()
{
    if (!asking_) {
        // Before the reading that follows: a move the server handles after it is sent.
        asking_ = X11Window::selectRawMotion(true);
        if (asking_ && !filtering_) {
            qGuiApp->installNativeEventFilter(this);
            filtering_ = true;
        }
    }
    // Motion the server made before this mark is older than the reading that follows, which
    // sees where it took the pointer: only motion from the mark on counts. Its event may still
    // be on its way to the filter (Qt reads events on a thread of its own).
    if (asking_) {
        xcb_connection_t* c = X11Window::connection();
        armSequence_ = xcb_no_operation(c).sequence;
        xcb_flush(c);
    }
    // A question asked before this reading may be answered with where the pointer was then:
    // its answer is dropped, so only places from this reading on are compared.
    if (placeConnection_ && placeQuestion_) {
        xcb_discard_reply(placeConnection_, *placeQuestion_);
        placeQuestion_.reset();
    }
    // Without a connection of its own the watch cannot see warps: every look reads again.
    armed_ = asking_ && askPlace();
    moved_ = false;
    armedPlace_.reset();
}

bool PointerMotionWatch::still()
{
    if (!armed_ || moved_)
        return false;
    if (const std::optional<Place> place = answeredPlace()) {
        if (armedPlace_ && *place != *armedPlace_) {
            // Moved with no device's motion: warped.
            moved_ = true;
            return false;
        }
        armedPlace_ = place;
    }
    if (!askPlace()) {
        armed_ = false;
        return false;
    }
    return true;
}

void PointerMotionWatch::stopAsking()
{
    if (asking_)
        X11Window::selectRawMotion(false);
    asking_ = false;
}

bool PointerMotionWatch::askPlace()
{
    if (!placeConnection_) {
        // The same server as the application's.
        const char* display = std::getenv("DISPLAY");
        int screenNumber = 0;
        placeConnection_ = xcb_connect(display, &screenNumber);
        if (xcb_connection_has_error(placeConnection_)) {
            closePlaceConnection();
            return false;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(placeConnection_));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem <= 0) {
            closePlaceConnection();
            return false;
        }
        placeRoot_ = screens.data->root;
    }
    if (xcb_connection_has_error(placeConnection_)) {
        closePlaceConnection();
        return false;
    }
    if (!placeQuestion_) {
        placeQuestion_ = xcb_query_pointer(placeConnection_, placeRoot_).sequence;
        xcb_flush(placeConnection_);
    }
    return true;
}

std::optional<PointerMotionWatch::Place> PointerMotionWatch::answeredPlace()
{
    if (!placeConnection_ || !placeQuestion_)
        return std::nullopt;
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    // Reads what has come without waiting for more.
    if (!xcb_poll_for_reply(placeConnection_, *placeQuestion_, &reply, &error))
        return std::nullopt;
    placeQuestion_.reset();
    std::free(error);
    if (!reply)
        return std::nullopt;
    const auto* pointer = static_cast<const xcb_query_pointer_reply_t*>(reply);
    const Place place{pointer->root, pointer->root_x, pointer->root_y};
    std::free(reply);
    return place;
}

void PointerMotionWatch::closePlaceConnection()
{
    if (placeConnection_)
        xcb_disconnect(placeConnection_);
    placeConnection_ = nullptr;
    placeQuestion_.reset();
}

bool PointerMotionWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!asking_ || eventType != QByteArrayLiteral("xcb_generic_event_t"))
        return false;
    if (X11Window::readNative(message).kind != X11Window::NativeNote::Kind::pointerMoved)
        return false;
    // The number of the last request the server had handled when it made the event.
    const uint32_t made = static_cast<const xcb_ge_generic_event_t*>(message)->full_sequence;
    if (static_cast<int32_t>(made - armSequence_) < 0)
        return true;
    moved_ = true;
    // One move is enough until the next reading.
    stopAsking();
    return true;
}

} // namespace pellorin
