#include "dock/PanelOutline.h"

#include "dock/FloatingPanel.h"
#include "dock/WindowShape.h"

#include <QEvent>
#include <QWidget>

namespace pellorin {

QRegion pixelsInside(const QPainterPath& path)
{
    QRegion region;
    for (const QPolygonF& polygon : path.toSubpathPolygons())
        region += QRegion(polygon.toPolygon(), Qt::WindingFill);
    return region;
}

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
    if (!widget)
        return;
    if (auto* panel = qobject_cast<FloatingPanel*>(widget->window()))
        panel->outlinesChanged();
    else if (WindowShape* shape = WindowShape::of(widget->window()))
        shape->outlinesChanged();
}

void PanelOutline::changedWithFrame(QWidget* widget)
{
    if (!widget)
        return;
    if (auto* panel = qobject_cast<FloatingPanel*>(widget->window()))
        panel->outlinesChangeWithFrame();
    else
        changed(widget);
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
