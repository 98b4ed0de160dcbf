#include "dock/CardEffect.h"

#include <QPainter>

namespace pellorin {

namespace {

// The largest swell a card is drawn with (the lift of a drag over the hover swell), with room.
constexpr double kLargestScale = 1.06;

} // namespace

CardEffect::CardEffect(QObject* parent) : ScalingEffect(parent)
{
    followUse();
}

void CardEffect::followUse()
{
    // A card drawn as it stands needs no effect; an effect in use repaints the whole card for
    // any change inside it (a scrolling title, a ticking figure).
    setEnabled(!insideEffect_ && (visualScale() != 1 || opacity_ != 1));
}

void CardEffect::setInsideEffect(bool inside)
{
    if (inside == insideEffect_)
        return;
    insideEffect_ = inside;
    followUse();
    update();
}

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
    followUse();
    update();
    emit visualChanged();
}

void CardEffect::setLift(double scale, double shadowOpacity)
{
    if (scale == liftScale_ && shadowOpacity == liftShadow_)
        return;
    liftScale_ = scale;
    liftShadow_ = shadowOpacity;
    followUse();
    update();
    emit visualChanged();
}

void CardEffect::setOpacity(double opacity)
{
    if (opacity == opacity_)
        return;
    opacity_ = opacity;
    followUse();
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
    // Inside another effect Qt hands over a painter that cannot paint (see setInsideEffect),
    // and no picture of the scaled card would show through it.
    if ((scale == 1 && opacity_ == 1) || !painter->isActive()) {
        drawSource(painter);
        return;
    }
    painter->save();
    if (clip_)
        painter->setClipPath(clip_(), Qt::IntersectClip);
    painter->setOpacity(painter->opacity() * opacity_);

    const QRectF card = card_.isEmpty() ? sourceBoundingRect(Qt::LogicalCoordinates) : card_;
    drawSourceScaled(painter, scaledAbout(card.center(), scale));
    painter->restore();
}

} // namespace pellorin
