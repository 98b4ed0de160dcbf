#pragma once

#include "dock/DockPalette.h"

#include <QImage>
#include <QMarginsF>
#include <QPainterPath>
#include <QRectF>

#include <utility>
#include <vector>

class QPainter;

namespace pellorin {

// The surface every card stands on: a rounded slab in the look's card fill with a soft glow
// along its top edge, a thin outline, and four soft shadows below it. Lengths are card points
// times the dock scale `scale`; the shapes are drawn at the card's exact rectangle.
//
// A card draws its fill under its content and its overlays over it, inside its own widget;
// the shadows reach far outside the card, so its CardEffect draws them where the card's
// parent can show them. The blurred pieces are made once per size, scale, look and screen
// density and reused, kept without the clear margins on their right and bottom.
namespace CardSurface {

// The corner radius of every card, in card points.
inline constexpr double cornerRadius = 45;

// The card's rounded shape.
QPainterPath shape(const QRectF& card, double scale);

// The slab under the content.
void paintFill(QPainter& painter, const QRectF& card, const DockPalette& palette, double scale);
// The same where only `exposed` is painted (a paint event's rectangle).
void paintFill(QPainter& painter, const QRectF& card, const DockPalette& palette, double scale, const QRect& exposed);

// Over the content: the glow along the top edge (a band 4 points deep, blurred by 4 points,
// kept inside the card) and the outline drawn inside the border, 2 points wide.
void paintOverlays(QPainter& painter, const QRectF& card, const DockPalette& palette, double scale);
// The same where only `exposed` is painted: the outline is left out where it cannot reach.
void paintOverlays(QPainter& painter, const QRectF& card, const DockPalette& palette, double scale,
                   const QRect& exposed);

// The glow along the top edge alone (part of paintOverlays), for cards that draw an outline of
// their own; nothing where the look has no highlight.
void paintHighlight(QPainter& painter, const QRectF& card, const DockPalette& palette, double scale);

// The four stacked shadows below a card, each cast by the card and the shadows before it;
// `strength` multiplies their opacities (the look's shadow strength). Nothing at strength 0.
void paintShadow(QPainter& painter, const QRectF& card, double scale, double strength);

// How far beyond the card the shadows of paintShadow reach.
QMarginsF shadowMargins(double scale);

// The shadow of a card lifted by a drag: black at `opacity`, blurred by 18 points and moved
// 10 points down (lengths not scaled with the dock).
void paintLiftShadow(QPainter& painter, const QRectF& card, double scale, double opacity);

// How far beyond the card the lift shadow reaches.
QMarginsF liftShadowMargins();

// A blurred picture of the pieces above, and where its top left lies relative to the card's.
struct Picture {
    QImage image;
    QPointF origin;
    // Of a kept picture: each row's first and last column that shows (first past last where
    // none does).
    std::vector<std::pair<int, int>> shown;
};

// The pictures the paints above draw, whole: each covers the card with the margins its blur
// spreads into. The paints keep them without the clear columns and rows on the right and bottom.
Picture shadowPicture(const QSizeF& size, double scale, double strength, qreal dpr);
Picture highlightPicture(const QSizeF& size, double scale, const QColor& colour, qreal dpr);
Picture liftPicture(const QSizeF& size, double scale, qreal dpr);

} // namespace CardSurface

} // namespace pellorin
