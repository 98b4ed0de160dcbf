#include "platform/WorkspaceWatcher.h"

#include "platform/X11Connection.h"
#include "platform/X11WindowShared.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>

namespace pellorin {

WorkspaceWatcher::WorkspaceWatcher(QObject* parent) : QObject(parent)
{
    xcb_connection_t* c = X11Window::connection();
    if (!c)
        return;
    currentDesktopAtom_ = X11Window::atom(c, QByteArrayLiteral("_NET_CURRENT_DESKTOP"));
    if (currentDesktopAtom_ == XCB_ATOM_NONE)
        return;
    // Qt already asks every root window for its property changes (it follows the work area
    // and the window manager's other root properties), so the events arrive without a
    // selection of our own.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it))
        roots_.push_back(it.data->root);
    qGuiApp->installNativeEventFilter(this);
}

WorkspaceWatcher::~WorkspaceWatcher()
{
    if (currentDesktopAtom_ != XCB_ATOM_NONE && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool WorkspaceWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != QByteArrayLiteral("xcb_generic_event_t"))
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
    if (notify->atom != currentDesktopAtom_ || std::find(roots_.begin(), roots_.end(), notify->window) == roots_.end())
        return false;
    QMetaObject::invokeMethod(this, &WorkspaceWatcher::currentDesktopChanged, Qt::QueuedConnection);
    return false;
}

} // namespace pellorin
