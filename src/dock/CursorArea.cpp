/*
 * Keeps a widget's cursor matched to the stored cursor, the enabled flag and the environment's
 * preview flag. The setters and the event filter all end in apply(), which decides afresh.
 */
#include "dock/CursorArea.h"

#include "dock/ViewEnvironment.h"

#include <QEvent>
#include <QWidget>

namespace pellorin {

CursorArea::CursorArea(QWidget* widget, const QCursor& cursor, bool enabled)
    : QObject(widget), widget_(widget), cursor_(cursor), enabled_(enabled)
{
    widget_->installEventFilter(this);
    apply();
}

void CursorArea::setCursor(const QCursor& cursor)
{
    cursor_ = cursor;
    apply();
}

void CursorArea::setEnabled(bool enabled)
{
    enabled_ = enabled;
    apply();
}

bool CursorArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget_
        && (event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::ParentChange))
        apply();
    // The base filter returns false, so the event still reaches the widget.
    return QObject::eventFilter(watched, event);
}

void CursorArea::apply()
{
    if (enabled_ && !ViewEnvironment::of(widget_).widgetPreview)
        widget_->setCursor(cursor_);
    else
        widget_->unsetCursor();
}

} // namespace pellorin
