#pragma once

#include <QLinearGradient>
#include <QPainterPath>
#include <QRectF>

namespace pellorin {

// The sheens laid over or around paper (the sticky card, sheet and tiles, the clipboard card):
// vertical gradients from the top of the shape they fill to its bottom (object-bounding
// coordinates), every opacity times `strength`; at 0 both are clear.
//
// paperSheen: white 9 % at the top, white 3 % a quarter down, clear at the middle, black 6 % at
// the bottom.
QLinearGradient paperSheen(double strength);
// paperSheenStrong: white 32 % at the top, white 10 % at 30 %, black 8 % at 60 %, black 30 % at
// the bottom.
QLinearGradient paperSheenStrong(double strength);

// The dashed separator's path in `rect`: one line from the left edge to the right edge at the
// rectangle's vertical middle.
QPainterPath dashedRule(const QRectF& rect);

} // namespace pellorin
