/*
 * Wraps one content widget in padding on a rounded, gradient-filled background with a hairline
 * edge. Paddings and radius are stored unscaled and multiplied by the environment's dock scale at
 * each use, so a change of environment needs only a new layout. The size hint and the content's
 * placement use the same paddings and have to stay in step.
 */
#include "flyout/TimerPill.h"

#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "flyout/FlyoutKit.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace pellorin {

TimerPill::TimerPill(double radius, double horizontalPadding, double verticalPadding,
                     std::optional<QColor> bottomColor, QWidget* content, QWidget* parent)
    : QWidget(parent), radius_(radius), horizontalPadding_(horizontalPadding), verticalPadding_(verticalPadding),
      bottomColor_(bottomColor)
{
    setContent(content);
}

void TimerPill::setContent(QWidget* content)
{
    // Must come before the delete below, which would otherwise destroy the very widget being set.
    if (content_ == content)
        return;
    // The pill owns its content, so replacing it destroys the old widget; callers must not keep
    // using it. Null leaves the pill empty.
    delete content_;
    content_ = content;
    if (content_ != nullptr) {
        content_->setParent(this);
        // setParent() hides the widget, so it has to be shown again.
        content_->show();
    }
    updateGeometry();
    placeContent();
}

void TimerPill::setBottomColor(std::optional<QColor> color)
{
    bottomColor_ = color;
    update();
}

QSize TimerPill::sizeHint() const
{
    const double scale = ViewEnvironment::of(this).dockScale;
    const QSize inner = content_ != nullptr ? content_->sizeHint() : QSize(0, 0);
    // Content of 60 by 20 with paddings 10 and 4 at scale 1.5 comes to 90 by 32. Without content
    // only the padding remains.
    return {wholePixels(inner.width() + 2 * horizontalPadding_ * scale),
            wholePixels(inner.height() + 2 * verticalPadding_ * scale)};
}

void TimerPill::placeContent()
{
    if (content_ == nullptr)
        return;
    const double scale = ViewEnvironment::of(this).dockScale;
    const double h = horizontalPadding_ * scale;
    const double v = verticalPadding_ * scale;
    content_->setGeometry(QRectF(rect()).adjusted(h, v, -h, -v).toAlignedRect());
}

bool TimerPill::event(QEvent* event)
{
    // The scale may have changed, which affects both the hint the layout reads and the content's
    // place, even if the pill's own size stays.
    if (kit::environmentChanged(event)) {
        updateGeometry();
        placeContent();
    }
    return QWidget::event(event);
}

void TimerPill::resizeEvent(QResizeEvent* event)
{
    placeContent();
    QWidget::resizeEvent(event);
}

void TimerPill::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    const double scale = ViewEnvironment::of(this).dockScale;
    const QRectF bounds(rect());
    // Limited to half the shorter side: a radius of 20 in a pill 100 by 30 becomes 15.
    const double radius = std::min(radius_ * scale, std::min(bounds.width(), bounds.height()) / 2);
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);

    QLinearGradient fill = palette.pillGradient();
    if (bottomColor_) {
        const QGradientStops stops = fill.stops();
        // Keeps the palette's first stop as the top colour; a gradient without stops falls back to
        // a plain fill of the bottom colour.
        const QColor top = stops.isEmpty() ? *bottomColor_ : stops.first().second;
        fill = QLinearGradient(0.5, 0, 0.5, 1);
        // Makes the coordinates fractions of the filled shape, so 0 to 1 runs from its top to its
        // bottom at any size.
        fill.setCoordinateMode(QGradient::ObjectBoundingMode);
        fill.setColorAt(0, top);
        fill.setColorAt(1, *bottomColor_);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, fill);
    // The edge is drawn inside the shape, which also clips the content's surface.
    painter.setClipPath(shape);
    // The pen is centred on the outline and the clip removes its outer half, so a width of 2
    // leaves an edge 1 wide, times the scale.
    painter.setPen(QPen(palette.hairline(), 2 * scale));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

} // namespace pellorin
