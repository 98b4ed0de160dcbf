/*
 * Reports presses and restackings that go to other programs, from raw X events seen by a native
 * event filter. Starting selects the events and installs the filter; stopping undoes both. A
 * button press is judged at once by the window under the pointer, while a key press waits in a
 * queue until a numbered mark sent through the server comes back; if a key event for one of our
 * windows is seen before then, the press is dropped. Reports are queued and checked against the
 * watching flag again when they run.
 */
#include "platform/ScreenInputWatch.h"

#include "platform/X11Window.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>

namespace pellorin {

ScreenInputWatch::ScreenInputWatch(Scope scope, QObject* parent) : QObject(parent), scope_(scope) {}

ScreenInputWatch::~ScreenInputWatch()
{
    // Stopping first gives back the event selections and the filter; the mark window is kept
    // across stops and goes only here.
    stop();
    X11Window::destroyWindow(markWindow_);
}

bool ScreenInputWatch::start()
{
    if (watching_)
        return true;
    if (!X11Window::available())
        return false;
    const bool everything = scope_ == Scope::everything;
    if (everything)
        modifiers_ = X11Window::modifierKeycodes();
    // Each watch has its own mark window, which tells its marks from those of other watches.
    if (markWindow_ == 0)
        markWindow_ = X11Window::createMarkWindow();
    const bool presses = X11Window::selectRawPresses(true);
    if (everything)
        X11Window::selectRootStacking(true);
    qGuiApp->installNativeEventFilter(this);
    watching_ = true;
    // Another watch may have asked for the presses before, so some made before this one began
    // may still be on their way (a click in another program that opened a flyout through it):
    // the button presses that come before this mark are not this watch's.
    startMark_ = 0;
    if (!everything) {
        // Numbers run on across restarts, so a late mark of an earlier run does not match a new
        // one.
        const quint32 mark = ++nextMark_;
        if (X11Window::sendMark(markWindow_, mark))
            startMark_ = mark;
    }
    return presses;
}

void ScreenInputWatch::stop()
{
    if (!watching_)
        return;
    watching_ = false;
    // Marks still under way find nothing waiting.
    pendingKeys_.clear();
    X11Window::selectRawPresses(false);
    if (scope_ == Scope::everything)
        X11Window::selectRootStacking(false);
    // The application object may already be gone when a watch is destroyed late.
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
    // handle() is asked first because winId() would create a native window for a QWindow that has
    // none yet.
    return std::any_of(windows.begin(), windows.end(),
                       [window](const QWindow* own) { return own->handle() && own->winId() == window; });
}

void ScreenInputWatch::report(int press)
{
    QMetaObject::invokeMethod(
        this,
        [this, press] {
            if (watching_)
                emit pressed(press);
        },
        Qt::QueuedConnection);
}

void ScreenInputWatch::keyPressed(quint32 time)
{
    const quint32 mark = ++nextMark_;
    // Without a mark nothing can tell where the key went, so the press is reported at once.
    if (!X11Window::sendMark(markWindow_, mark)) {
        report(keyDown);
        return;
    }
    pendingKeys_.push_back(PendingKey{mark, time, 0});
}

void ScreenInputWatch::keyDelivered(quint32 window, quint32 time)
{
    // The key event of a raw press comes after it and before its mark, with the same time.
    const auto pending = std::find_if(pendingKeys_.begin(), pendingKeys_.end(), [time](const PendingKey& key) {
        // Entries already matched are passed over, so two presses with time 500 take one key event
        // each.
        return key.time == time && key.ownWindow == 0;
    });
    if (pending != pendingKeys_.end() && isOwnWindow(window))
        pending->ownWindow = window;
}

void ScreenInputWatch::marked(quint32 mark)
{
    const auto pending = std::find_if(pendingKeys_.begin(), pendingKeys_.end(),
                                      [mark](const PendingKey& key) { return key.mark == mark; });
    if (pending == pendingKeys_.end())
        return;
    // Copied out, since erasing makes the iterator invalid.
    const PendingKey key = *pending;
    pendingKeys_.erase(pending);
    if (key.ownWindow != 0) {
        emit dropped(keyDown, QStringLiteral("the server gave it to our window %1").arg(key.ownWindow));
        return;
    }
    report(keyDown);
}

bool ScreenInputWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!watching_ || eventType != QByteArrayLiteral("xcb_generic_event_t"))
        return false;
    const X11Window::NativeNote note = X11Window::readNative(message);
    // Raw presses are selected without regard to scope, so a button watch drops key notes here.
    if (scope_ == Scope::buttons && note.kind != X11Window::NativeNote::Kind::buttonPress
        && note.kind != X11Window::NativeNote::Kind::mark)
        return false;
    switch (note.kind) {
    case X11Window::NativeNote::Kind::none:
    case X11Window::NativeNote::Kind::pointerMoved:
        return false;
    case X11Window::NativeNote::Kind::stacked:
        // A burst of restackings before the queued call runs gives a single signal.
        if (!restackQueued_ && !(ignored_ ? ignored_(note.window) : isOwnWindow(note.window))) {
            restackQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Cleared before the signal, so a restacking noted while the slots run queues
                    // another.
                    restackQueued_ = false;
                    if (watching_)
                        emit restacked();
                },
                Qt::QueuedConnection);
        }
        return false;
    case X11Window::NativeNote::Kind::keyPress:
        // A modifier alone is no press.
        if (modifiers_.contains(note.detail))
            emit dropped(keyDown, QStringLiteral("a modifier alone"));
        else
            keyPressed(note.time);
        return false;
    case X11Window::NativeNote::Kind::keyDelivered:
        keyDelivered(note.window, note.time);
        return false;
    case X11Window::NativeNote::Kind::mark:
        // Another watch's mark is left for that watch's filter.
        if (note.window != markWindow_)
            return false;
        if (startMark_ != 0 && note.detail == startMark_)
            startMark_ = 0;
        else
            marked(note.detail);
        // Our own mark is used up here; other events go on to Qt.
        return true;
    case X11Window::NativeNote::Kind::buttonPress:
        if (startMark_ != 0)
            emit dropped(buttonPress(note.detail), QStringLiteral("made before the watch began"));
        // A press in a window of ours is that window's.
        else if (const QWindow* over = X11Window::ownWindowUnderPointer())
            emit dropped(buttonPress(note.detail), QStringLiteral("over our window %1").arg(over->winId()));
        else
            report(buttonPress(note.detail));
        return false;
    }
    return false;
}

} // namespace pellorin
