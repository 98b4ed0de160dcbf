#include "dock/PanelOutline.h"

#include "dock/FloatingPanel.h"

#include <QEvent>
#include <QWidget>

namespace pellorin {

PanelOutline::PanelOutline(QWidget* widget, Source outline, Follow follow)
    : QObject(widget), outline_(std::move(outline)), follow_(follow)
{
    widget->installEventFilter(this);
    changed(widget);
}

QWidget* PanelOutline::widget() const
{
    return static_cast<QWidget*>(parent());
}

QPainterPath PanelOutline::outline() const
{
    return outline_ ? outline_() : QPainterPath();
}

void PanelOutline::changed(QWidget* widget)
{
    if (auto* panel = widget ? qobject_cast<FloatingPanel*>(widget->window()) : nullptr)
        panel->outlinesChanged();
}

bool PanelOutline::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        changed(static_cast<QWidget*>(watched));
        break;
    case QEvent::Paint:
        // A swell or a sliding arrow repaints: what is painted is read again.
        if (follow_ == Follow::paints)
            changed(static_cast<QWidget*>(watched));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pellorin
