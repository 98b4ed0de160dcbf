/*
 * Turns a widget's Enter and Leave events into calls of one replaceable callback, watching the
 * widget's events without consuming them.
 */
#include "dock/HoverWatcher.h"

#include <QEvent>
#include <QWidget>

namespace pellorin {

HoverWatcher::HoverWatcher(QWidget* widget, std::function<void(bool)> onChange)
    : QObject(widget), widget_(widget), onChange_(std::move(onChange))
{
    widget_->installEventFilter(this);
}

void HoverWatcher::setOnChange(std::function<void(bool)> onChange)
{
    onChange_ = std::move(onChange);
}

bool HoverWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget_) {
        if (event->type() == QEvent::Enter)
            report(true);
        else if (event->type() == QEvent::Leave)
            report(false);
    }
    // The base filter returns false, so the widget still handles the event itself.
    return QObject::eventFilter(watched, event);
}

void HoverWatcher::report(bool hovered) const
{
    // A copy, so a callback that sets another one runs to its end.
    const std::function<void(bool)> onChange = onChange_;
    // With an empty callback the change is dropped, not kept for one set later.
    if (onChange)
        onChange(hovered);
}

} // namespace pellorin
