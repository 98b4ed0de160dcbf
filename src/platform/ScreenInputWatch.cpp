#include "platform/ScreenInputWatch.h"

#include "platform/X11Window.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

namespace pellorin {

ScreenInputWatch::ScreenInputWatch(QObject* parent) : QObject(parent) {}

ScreenInputWatch::~ScreenInputWatch()
{
    stop();
}

bool ScreenInputWatch::start()
{
    if (watching_)
        return true;
    if (!X11Window::available())
        return false;
    modifiers_ = X11Window::modifierKeycodes();
    const bool presses = X11Window::selectRawPresses(true);
    X11Window::selectRootStacking(true);
    qGuiApp->installNativeEventFilter(this);
    watching_ = true;
    return presses;
}

void ScreenInputWatch::stop()
{
    if (!watching_)
        return;
    watching_ = false;
    X11Window::selectRawPresses(false);
    X11Window::selectRootStacking(false);
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

ScreenInputWatch::Press ScreenInputWatch::buttonPress(quint32 button)
{
    switch (button) {
    case 1:
        return leftButton;
    case 3:
        return rightButton;
    case 4:
    case 5:
    case 6:
    case 7:
        return scroll;
    default:
        return otherButton;
    }
}

bool ScreenInputWatch::isOwnWindow(quint32 window) const
{
    const QWindowList windows = QGuiApplication::allWindows();
    for (const QWindow* own : windows) {
        if (own->handle() && own->winId() == window)
            return true;
    }
    return false;
}

bool ScreenInputWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!watching_ || eventType != QByteArrayLiteral("xcb_generic_event_t"))
        return false;
    const X11Window::NativeNote note = X11Window::readNative(message);
    int press = 0;
    switch (note.kind) {
    case X11Window::NativeNote::Kind::none:
        return false;
    case X11Window::NativeNote::Kind::stacked:
        if (!restackQueued_ && !(ignored_ ? ignored_(note.window) : isOwnWindow(note.window))) {
            restackQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    restackQueued_ = false;
                    if (watching_)
                        emit restacked();
                },
                Qt::QueuedConnection);
        }
        return false;
    case X11Window::NativeNote::Kind::keyPress:
        // A modifier alone is no press; a key that our own focused window takes is its own.
        if (modifiers_.contains(note.detail) || QGuiApplication::focusWindow())
            return false;
        press = keyDown;
        break;
    case X11Window::NativeNote::Kind::buttonPress:
        if (QGuiApplication::topLevelAt(QCursor::pos()))
            return false;
        press = buttonPress(note.detail);
        break;
    }
    QMetaObject::invokeMethod(
        this,
        [this, press] {
            if (watching_)
                emit pressed(press);
        },
        Qt::QueuedConnection);
    return false;
}

} // namespace pellorin
