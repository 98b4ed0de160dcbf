#include "platform/PointerMotionWatch.h"

#include "platform/X11Window.h"

#include <QByteArray>
#include <QGuiApplication>

namespace pellorin {

PointerMotionWatch::~PointerMotionWatch()
{
    stopAsking();
    if (filtering_ && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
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
    armed_ = asking_;
    moved_ = false;
}

void PointerMotionWatch::stopAsking()
{
    if (asking_)
        X11Window::selectRawMotion(false);
    asking_ = false;
}

bool PointerMotionWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!asking_ || eventType != QByteArrayLiteral("xcb_generic_event_t"))
        return false;
    if (X11Window::readNative(message).kind != X11Window::NativeNote::Kind::pointerMoved)
        return false;
    moved_ = true;
    // One move is enough until the next reading.
    stopAsking();
    return true;
}

} // namespace pellorin
