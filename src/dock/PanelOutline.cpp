#include "dock/PanelOutline.h"

#include "dock/FloatingPanel.h"
#include "dock/PlaceEvents.h"
#include "dock/WindowShape.h"

#include <QEvent>
#include <QPolygon>
#include <QWidget>

#include <cmath>

namespace pellorin {

namespace {

// `value` to the nearest whole number; a half goes towards `middle`.
int roundTowards(double value, double middle)
{
    const double below = std::floor(value);
    if (std::abs(value - below - 0.5) < 1e-3)
        return static_cast<int>(value < middle ? below + 1 : below);
    return static_cast<int>(std::lround(value));
}

} // namespace

QRegion pixelsInside(const QPainterPath& path)
{
    // A polygon with whole-pixel corners holds the pixels whose centres lie inside it, so each
    // corner goes to its nearest whole pixel. An edge through a row of pixel centres (a
    // one-point stroke along a whole-pixel edge) covers those pixels by half: plain rounding
    // (halves up) would keep them on the right and bottom and drop them on the left and top,
    // and the kept ones would show the backdrop beside the body. Halves go towards the
    // polygon's middle, so no side keeps them.
    QRegion region;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        const QPointF middle = polygon.boundingRect().center();
        QPolygon whole;
        whole.reserve(polygon.size());
        for (const QPointF& point : polygon)
            whole << QPoint(roundTowards(point.x(), middle.x()), roundTowards(point.y(), middle.y()));
        region += QRegion(whole, Qt::WindingFill);
    }
    return region;
}

QList<PanelOutline*> outlinesIn(const QWidget* window)
{
    QList<PanelOutline*> outlines = window->findChildren<PanelOutline*>();
    outlines.removeIf([window](const PanelOutline* outline) { return outline->widget()->window() != window; });
    return outlines;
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

QRegion PanelOutline::pixelsAt(const QPoint& offset) const
{
    QPainterPath path = outline();
    if (!pixels_ || pixels_->offset != offset || pixels_->outline != path)
        pixels_ = Pixels{path, offset, pixelsInside(path.translated(QPointF(offset)))};
    return pixels_->pixels;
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
    // A swell or a sliding arrow repaints: what is painted is read again.
    if (changesPlace(event) || (event->type() == QEvent::Paint && follow_ == Follow::paints))
        changed(static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
}

} // namespace pellorin
