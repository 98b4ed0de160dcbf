#include "platform/X11Connection.h"

#include <QGuiApplication>
#include <QWindow>

#include <atomic>

namespace pellorin::X11Window {

namespace {

// The connection connection() last gave, for the other threads to compare theirs with.
std::atomic<const xcb_connection_t*> applicationConnection{nullptr};

} // namespace

xcb_connection_t* connection()
{
    // The application's connection lasts as long as the application: looked up once for it
    // (the frames of a moving part ask at each frame).
    static const QGuiApplication* keptFor = nullptr;
    static xcb_connection_t* kept = nullptr;
    if (qGuiApp && qGuiApp == keptFor)
        return kept;
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    keptFor = qGuiApp;
    kept = x11 ? x11->connection() : nullptr;
    applicationConnection.store(kept);
    return kept;
}

bool isApplicationConnection(const xcb_connection_t* c)
{
    return c != nullptr && c == applicationConnection.load();
}

xcb_window_t nativeWindow(const QWindow* window)
{
    if (!window || !window->handle())
        return XCB_WINDOW_NONE;
    return static_cast<xcb_window_t>(window->winId());
}

void sendRequests()
{
    if (xcb_connection_t* c = connection())
        xcb_flush(c);
}

void sendAsAsked(xcb_connection_t* c, Send send)
{
    if (send == Send::now)
        xcb_flush(c);
}

} // namespace pellorin::X11Window
