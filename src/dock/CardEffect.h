#pragma once

#include "dock/ScalingEffect.h"

#include <QPainterPath>

#include <functional>

namespace pellorin {

// How a card on the dock is drawn into its parent: scaled about the card's centre (swelling
// under the pointer, sinking while pressed, lifted while dragged), faded while a drop would
// take it off the dock, and kept inside the dock's rounded outline. At scale 1 and full
// opacity the card is drawn as usual; otherwise its widgets are drawn through the scale as
// vectors, so text stays sharp. The card's shadows are drawn by its parent, under all cards.
class CardEffect : public ScalingEffect {
    Q_OBJECT

public:
    explicit CardEffect(QObject* parent = nullptr);

    // The card's exact rectangle in its widget's coordinates.
    void setCard(const QRectF& card);
    // The swell and sink of the pointer, times the lift of a drag.
    void setInteractionScale(double scale);
    void setLift(double scale, double shadowOpacity);
    void setOpacity(double opacity);
    // The outline the card is kept inside, in the card widget's coordinates; none: no clip.
    void setClip(std::function<QPainterPath()> clip);
    // That outline now; empty without one.
    QPainterPath clip() const { return clip_ ? clip_() : QPainterPath(); }

    double interactionScale() const { return interactionScale_; }
    double liftScale() const { return liftScale_; }
    // How dark the shadow of the lift is, 0 to 1 (drawn by the card's parent).
    double liftShadowOpacity() const { return liftShadow_; }
    double opacity() const { return opacity_; }
    // The scale the card is drawn at.
    double visualScale() const { return interactionScale_ * liftScale_; }
    // Whether an effect of a widget around the card draws it (the dock's swell while it moves).
    // Qt cannot draw an effect inside another: the inner one is handed a painter that cannot
    // paint, and the card would vanish. So the card's own is off meanwhile, and the card is
    // drawn as it stands, through the outer effect.
    void setInsideEffect(bool inside);
    bool insideEffect() const { return insideEffect_; }
    // Enabled only while the card is drawn other than as it stands, outside any other effect.
    void followUse();
    // The card's rectangle as drawn (scaled about its centre), in the widget's coordinates.
    QRectF visualCard() const;

    QRectF boundingRectFor(const QRectF& sourceRect) const override;

signals:
    // The scale, the lift or the opacity changed: whatever draws the card's shadows redraws.
    void visualChanged();

protected:
    void draw(QPainter* painter) override;

private:
    QRectF card_;
    double interactionScale_ = 1;
    double liftScale_ = 1;
    double liftShadow_ = 0;
    double opacity_ = 1;
    bool insideEffect_ = false;
    std::function<QPainterPath()> clip_;
};

} // namespace pellorin
