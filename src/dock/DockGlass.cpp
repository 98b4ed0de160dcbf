/*
 * Paints a rounded, tinted pane and keeps the window's blur request matched to it. Painting and
 * blur both start from outline(), so they share one shape. Each resize, move, show, hide or radius
 * change sends the request again through updateBlurBehind, while a change of tint only needs a
 * repaint.
 */
#include "dock/DockGlass.h"

#include "dock/DockPalette.h"
#include "platform/X11Window.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWindow>

namespace pellorin {

DockGlass::DockGlass(bool dark, qreal cornerRadius, QWidget* parent)
    : QWidget(parent), dark_(dark), cornerRadius_(cornerRadius)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

DockGlass::~DockGlass()
{
    // The base destructor can no longer reach this class's hideEvent, so a glass destroyed while
    // visible withdraws its blur here.
    if (isVisible())
        X11Window::requestBlurBehind(window()->windowHandle(), false);
}

void DockGlass::setDark(bool dark)
{
    if (dark == dark_)
        return;
    dark_ = dark;
    update();
}

void DockGlass::setCornerRadius(qreal radius)
{
    if (radius == cornerRadius_)
        return;
    cornerRadius_ = radius;
    updateBlurBehind();
    update();
}

QColor DockGlass::fillColor(bool translucent) const
{
    // The panels' tint of the dark or light look; the flat looks hold its opaque variant.
    if (translucent)
        return DockPalette(dark_ ? DockTheme::dark : DockTheme::light).panelTint();
    return DockPalette(dark_ ? DockTheme::flat : DockTheme::flatWhite).panelTint();
}

void DockGlass::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The compositor is looked up at each paint, so the choice between see-through and opaque is
    // never stored.
    painter.fillPath(outline(), fillColor(X11Window::compositorPresent(window()->windowHandle())));
}

void DockGlass::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateBlurBehind();
}

void DockGlass::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    updateBlurBehind();
}

void DockGlass::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateBlurBehind();
}

void DockGlass::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateBlurBehind();
}

QPainterPath DockGlass::outline() const
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    return path;
}

void DockGlass::updateBlurBehind()
{
    QWindow* window = this->window()->windowHandle();
    if (!isVisible() || size().isEmpty()) {
        X11Window::requestBlurBehind(window, false);
        return;
    }
    const QPoint origin = mapTo(this->window(), QPoint(0, 0));
    // The region is in window coordinates: a pane at (12, 8) in its window has its outline shifted
    // by that much, then rounded to whole points.
    const QRegion pane(outline().translated(origin).toFillPolygon().toPolygon());
    X11Window::requestBlurBehind(window, true, pane);
}

} // namespace pellorin
