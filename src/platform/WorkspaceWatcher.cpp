#include "platform/WorkspaceWatcher.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace pellorin {

namespace {

xcb_connection_t* connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* c, const QByteArray& name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, false, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

} // namespace

WorkspaceWatcher::WorkspaceWatcher(QObject* parent) : QObject(parent)
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    currentDesktopAtom_ = internAtom(c, QByteArrayLiteral("_NET_CURRENT_DESKTOP"));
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
