#include "dock/WindowOnScreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace pellorin {

WindowOnScreen::WindowOnScreen(QWidget* widget) : QObject(widget), widget_(widget)
{
    widget_->installEventFilter(this);
    watchWindow();
}

bool WindowOnScreen::onScreen() const
{
    return isOnScreen(widget_);
}

bool WindowOnScreen::isOnScreen(const QWidget* widget)
{
    const QWidget* top = widget->window();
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
