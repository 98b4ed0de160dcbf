/*
 * Keeps a blurred picture lined up beneath another widget in the same parent. Events of the caster
 * come in through an event filter and, like a new look, lead to follow(), which settles parent,
 * visibility and geometry in that order. Painting asks for the same shape that the geometry was
 * computed from, so the widget's rectangle and its picture agree.
 */
#include "flyout/ShadowUnder.h"

#include "dock/BlurredShapes.h"
#include "dock/PlaceEvents.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pellorin {

// The caster must not be null. The shadow starts hidden and first appears when follow() finds
// something to show.
ShadowUnder::ShadowUnder(QWidget* caster) : QWidget(caster->parentWidget()), caster_(caster)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    caster->installEventFilter(this);
    // As the caster's sibling rather than its child, the shadow is not deleted along with it and
    // has to remove itself.
    connect(caster, &QObject::destroyed, this, [this] {
        hide();
        deleteLater();
    });
    hide();
}

void ShadowUnder::setLook(const Look& look)
{
    if (look == look_)
        return;
    look_ = look;
    follow();
    update();
}

QMargins ShadowUnder::reach(const Look& look)
{
    // With a margin of 12 and an offset of (0, 4) this gives 12 left, 8 top, 12 right and 16
    // bottom. An offset larger than the margin would make a side negative, which counts as 0.
    const double margin = blurredShapeMargin(look.radius);
    const auto whole = [](double length) { return std::max(0, static_cast<int>(std::ceil(length))); };
    return {whole(margin - look.offset.x()), whole(margin - look.offset.y()), whole(margin + look.offset.x()),
            whole(margin + look.offset.y())};
}

QRectF ShadowUnder::pictureRect() const
{
    const BlurredShape& shape =
        blurredShape(caster_->size(), look_.corner, 0, look_.radius, look_.colour, devicePixelRatioF());
    return {QPointF(caster_->pos()) + look_.offset + shape.origin,
            QSizeF(shape.image.size()) / shape.image.devicePixelRatio()};
}

void ShadowUnder::follow()
{
    if (!caster_)
        return;
    QWidget* parent = caster_->parentWidget();
    // Reparenting hides a widget, so the isHidden() branch below also brings the shadow back under
    // its new parent.
    if (parent != parentWidget()) {
        setParent(parent);
        if (parent != nullptr)
            stackUnder(caster_);
    }
    // Visibility is asked relative to the parent, so a parent that is itself still hidden does not
    // keep the shadow from being ready.
    const bool shows = parent != nullptr && caster_->isVisibleTo(parent) && look_.colour.alpha() > 0
                       && !caster_->size().isEmpty();
    if (!shows) {
        hide();
        return;
    }
    // Rounds outwards, so a fractional edge of the picture is not cut.
    setGeometry(pictureRect().toAlignedRect());
    if (isHidden()) {
        stackUnder(caster_);
        show();
    }
}

bool ShadowUnder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == caster_) {
        // stackUnder() works only between siblings, hence the check of both parents before
        // restacking.
        if (changesPlace(event))
            follow();
        else if (event->type() == QEvent::ZOrderChange && parentWidget() != nullptr
                 && parentWidget() == caster_->parentWidget())
            stackUnder(caster_);
    }
    return QWidget::eventFilter(watched, event);
}

void ShadowUnder::paintEvent(QPaintEvent*)
{
    if (!caster_)
        return;
    const BlurredShape& shape =
        blurredShape(caster_->size(), look_.corner, 0, look_.radius, look_.colour, devicePixelRatioF());
    QPainter painter(this);
    // Subtracting pos() turns the parent's coordinates into the widget's own and keeps the
    // fraction lost when the geometry was rounded.
    painter.drawImage(QPointF(caster_->pos()) + look_.offset + shape.origin - QPointF(pos()), shape.image);
}

} // namespace pellorin
