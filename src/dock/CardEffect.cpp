#include "dock/CardEffect.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace pellorin {

namespace {

// The largest swell a card is drawn with (the lift of a drag over the hover swell), with room.
constexpr double kLargestScale = 1.06;

QTransform scaledAbout(QPointF centre, double scale)
{
    QTransform about;
    about.translate(centre.x(), centre.y());
    about.scale(scale, scale);
    about.translate(-centre.x(), -centre.y());
    return about;
}

} // namespace

CardEffect::CardEffect(QObject* parent) : QGraphicsEffect(parent) {}

void CardEffect::setCard(const QRectF& card)
{
    if (card == card_)
        return;
    card_ = card;
    updateBoundingRect();
    update();
}

void CardEffect::setInteractionScale(double scale)
{
    if (scale == interactionScale_)
        return;
    interactionScale_ = scale;
    update();
    emit visualChanged();
}

void CardEffect::setLift(double scale, double shadowOpacity)
{
    if (scale == liftScale_ && shadowOpacity == liftShadow_)
        return;
    liftScale_ = scale;
    liftShadow_ = shadowOpacity;
    update();
    emit visualChanged();
}

void CardEffect::setOpacity(double opacity)
{
    if (opacity == opacity_)
        return;
    opacity_ = opacity;
    update();
    emit visualChanged();
}

void CardEffect::setClip(std::function<QPainterPath()> clip)
{
    clip_ = std::move(clip);
    update();
}

QRectF CardEffect::visualCard() const
{
    return scaledAbout(card_.center(), visualScale()).mapRect(card_);
}

QRectF CardEffect::boundingRectFor(const QRectF& sourceRect) const
{
    const QPointF centre = card_.isEmpty() ? sourceRect.center() : card_.center();
    return sourceRect | scaledAbout(centre, kLargestScale).mapRect(sourceRect);
}

void CardEffect::draw(QPainter* painter)
{
    const double scale = visualScale();
    if (scale == 1 && opacity_ == 1) {
        drawSource(painter);
        return;
    }
    painter->save();
    if (clip_)
        painter->setClipPath(clip_(), Qt::IntersectClip);
    painter->setOpacity(painter->opacity() * opacity_);

    // Drawn apart through the scale, then laid down at once, so that overlapping parts of the
    // card fade together.
    const QRectF card = card_.isEmpty() ? sourceBoundingRect(Qt::LogicalCoordinates) : card_;
    const QTransform about = scaledAbout(card.center(), scale);
    const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
    const QRectF target = about.mapRect(source);
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QImage image(QSize(static_cast<int>(std::ceil(target.width() * dpr)) + 1,
                       static_cast<int>(std::ceil(target.height() * dpr)) + 1),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter offscreen(&image);
        offscreen.setRenderHints(painter->renderHints());
        offscreen.translate(-target.topLeft());
        offscreen.setTransform(about, true);
        drawSource(&offscreen);
    }
    painter->drawImage(target.topLeft(), image);
    painter->restore();
}

} // namespace pellorin
