/*
 * Paints a round button from one ink colour, working out the opacity of its disc and its symbol at
 * each paint from a hover flag and an animated activity value. The setters for symbol and ink
 * return early on an unchanged value and otherwise store it and ask for a repaint, while a change
 * of activity goes through the animation. The circle that is painted also bounds the clicks,
 * through hitButton().
 */
#include "features/stickies/StickyInkButton.h"

#include "dock/AnimatedValue.h"
#include "dock/Spring.h"
#include "dock/SymbolIcon.h"
#include "dock/WholePixels.h"
#include "flyout/FlyoutKit.h"

#include <QPainter>

#include <cmath>

namespace pellorin {

StickyInkButton::StickyInkButton(const QString& systemName, double size, bool showsHand, const QColor& ink, bool active,
                                 const QString& label, QWidget* parent)
    : QAbstractButton(parent)
    , systemName_(systemName)
    , size_(size)
    , ink_(ink)
    , active_(active)
    , activeness_(new AnimatedValue(this, active ? 1 : 0))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    if (showsHand)
        setCursor(Qt::PointingHandCursor);
    setLabel(label);
}

void StickyInkButton::setSystemName(const QString& name)
{
    if (name == systemName_)
        return;
    systemName_ = name;
    update();
}

void StickyInkButton::setLabel(const QString& label)
{
    label_ = label;
    setToolTip(label);
    setAccessibleName(label);
}

void StickyInkButton::setActive(bool active)
{
    // Calling again with the same state must not start the animation over.
    if (active == active_)
        return;
    active_ = active;
    activeness_->animateTo(active ? 1 : 0, 150, easeOutCurve());
}

void StickyInkButton::setInk(const QColor& ink)
{
    if (ink == ink_)
        return;
    ink_ = ink;
    update();
}

double StickyInkButton::discOpacity() const
{
    const double inactive = hovered_ ? 0.14 : 0.07;
    // Both ends meet at 0.22, so hovering changes nothing once the value is 1. Halfway there the
    // disc stands at 0.145 at rest and 0.18 under the pointer.
    return inactive + (0.22 - inactive) * activeness_->value();
}

double StickyInkButton::symbolOpacity() const
{
    return 0.75 + 0.25 * activeness_->value();
}

QSize StickyInkButton::sizeHint() const
{
    const int side = wholePixels(size_);
    return {side, side};
}

void StickyInkButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void StickyInkButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

bool StickyInkButton::hitButton(const QPoint& pos) const
{
    // The centre is taken in floating point: an 18 pixel side gives 9, where the integer
    // QRect::center() would give 8. A press in a corner outside the circle is not a hit, and
    // QAbstractButton then ignores it, so it passes on to the parent.
    const QPointF delta = QPointF(pos) - QRectF(rect()).center();
    return std::hypot(delta.x(), delta.y()) <= size_ / 2;
}

void StickyInkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const QRectF circle(centre.x() - size_ / 2, centre.y() - size_ / 2, size_, size_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::withOpacity(ink_, discOpacity()));
    painter.drawEllipse(circle);
    const double glyph = size_ * 0.5;
    const QRectF box(centre.x() - glyph / 2, centre.y() - glyph / 2, glyph, glyph);
    const QPixmap pixmap =
        symbolPixmap(systemName_, box.size(), kit::withOpacity(ink_, symbolOpacity()), devicePixelRatioF(),
                     SymbolWeight::bold);
    // The pixmap's rect counts device pixels, so the whole image lands in the box at whatever
    // pixel ratio it was made.
    painter.drawPixmap(box, pixmap, QRectF(pixmap.rect()));
}

} // namespace pellorin
