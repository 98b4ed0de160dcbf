#pragma once

#include "dock/DockPalette.h"

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

namespace pellorin {

// The paper a sticky card stands on, drawn at the card's exact rectangle with lengths in card
// points times `scale`: the paper in its rounded shape, with, behind it, a gloss band along the
// top and the paper sheen (which show only through a translucent paper), and over it the
// crescent of highlight along the top rim and the border. A blank paper (no sticky on it) has
// no gloss or sheen and a plain border: `edge`, else the look's card outline; a paper with a
// sticky is edged with the strong paper sheen. The blurred pieces are made once per size,
// scale and look and reused.
namespace StickyPaper {

// Under the content.
void paintPaper(QPainter& painter, const QRectF& card, const QColor& paper, bool blank, double scale);
// Over the content.
void paintOverlays(QPainter& painter, const QRectF& card, const DockPalette& palette, bool blank,
                   std::optional<QColor> edge, double scale);

} // namespace StickyPaper

} // namespace pellorin
