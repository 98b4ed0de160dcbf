/*
 * Reads a widget's environment on the first request and drops the copy when an event filter sees
 * that it may have changed.
 */
#include "dock/CachedEnvironment.h"

#include <QEvent>
#include <QWidget>

namespace pellorin {

CachedEnvironment::CachedEnvironment(QWidget* widget) : QObject(widget), widget_(widget)
{
    widget->installEventFilter(this);
}

const EnvironmentValues& CachedEnvironment::values() const
{
    if (!values_)
        values_ = ViewEnvironment::of(widget_);
    return *values_;
}

bool CachedEnvironment::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget_
        && (event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::ParentChange
            || event->type() == QEvent::Show))
        values_.reset();
    // False lets the widget still receive the event.
    return false;
}

} // namespace pellorin
