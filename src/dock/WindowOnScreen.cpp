#include "dock/WindowOnScreen.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace pellorin {

namespace {

// The windows stowed away now: asked at every step of every animation, so a plain list rather
// than a property looked up by name. A window ended while stowed drops out by itself.
std::vector<QPointer<QWidget>>& stowedWindows()
{
    static std::vector<QPointer<QWidget>> stowed;
    return stowed;
}

// Every watcher alive: a window stowed or brought back tells those in it, wherever their
// widgets were when they began to watch (a view built before its column joined the window
// watched the window it stood in then).
std::vector<WindowOnScreen*>& watchers()
{
    static std::vector<WindowOnScreen*> all;
    return all;
}

} // namespace

void WindowOnScreen::setStowed(QWidget* window, bool stowed)
{
    if (isStowed(window) == stowed)
        return;
    auto& windows = stowedWindows();
    std::erase_if(windows, [window](const QPointer<QWidget>& kept) { return !kept || kept == window; });
    if (stowed)
        windows.emplace_back(window);
    // Nothing in the window is painted while it is stowed; it is painted whole when it is back.
    window->setUpdatesEnabled(!stowed);
    if (stowed) {
        // Animations still running come to their ends at once.
        const QList<QAbstractAnimation*> animations = window->findChildren<QAbstractAnimation*>();
        for (QAbstractAnimation* animation : animations) {
            if (animation->group() || animation->state() != QAbstractAnimation::Running)
                continue;
            if (animation->totalDuration() < 0)
                animation->stop();
            else
                animation->setCurrentTime(animation->totalDuration());
        }
    }
    // A watcher may end a view, and with it other watchers: tell those still alive.
    std::vector<QPointer<WindowOnScreen>> inWindow;
    for (WindowOnScreen* watcher : watchers()) {
        if (watcher->widget_->window() == window)
            inWindow.emplace_back(watcher);
    }
    for (const QPointer<WindowOnScreen>& watcher : inWindow) {
        if (watcher) {
            watcher->watchWindow();
            emit watcher->changed();
        }
    }
}

bool WindowOnScreen::isStowed(const QWidget* widget)
{
    const auto& windows = stowedWindows();
    if (windows.empty())
        return false;
    const QWidget* window = widget->window();
    return std::any_of(windows.begin(), windows.end(), [window](const QPointer<QWidget>& kept) { return kept == window; });
}

WindowOnScreen::WindowOnScreen(QWidget* widget) : QObject(widget), widget_(widget)
{
    watchers().push_back(this);
    widget_->installEventFilter(this);
    watchWindow();
}

WindowOnScreen::~WindowOnScreen()
{
    std::erase(watchers(), this);
}

bool WindowOnScreen::onScreen() const
{
    return isOnScreen(widget_);
}

bool WindowOnScreen::isOnScreen(const QWidget* widget)
{
    const QWidget* top = widget->window();
    if (isStowed(top))
        return false;
    const QRect frame(top->mapToGlobal(QPoint(0, 0)), top->size());
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        if (screen->geometry().intersects(frame))
            return true;
    }
    return screens.isEmpty();
}

void WindowOnScreen::watchWindow()
{
    QWidget* top = widget_->window();
    if (top == window_)
        return;
    if (window_ && window_ != widget_)
        window_->removeEventFilter(this);
    window_ = top;
    if (window_ != widget_)
        window_->installEventFilter(this);
}

bool WindowOnScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget_ && event->type() == QEvent::ParentChange) {
        watchWindow();
        emit changed();
    } else if (watched == widget_ && event->type() == QEvent::Show) {
        // Shown in a window it joined through a parent: watch that one.
        watchWindow();
    } else if (watched == window_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
            emit changed();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pellorin
