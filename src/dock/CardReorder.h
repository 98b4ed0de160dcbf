#pragma once

#include "dock/StatusFlags.h"
#include "store/model/DockCard.h"
#include "store/model/DockEdge.h"

#include <QPointF>

#include <vector>

namespace pellorin::CardReorder {

// How far, in window points, a press must move before it starts reordering a card; a press
// that moves less is a click on the card.
inline constexpr double startDistance = 6;

// Whether a press at `pressed` that has moved to `current` starts a reorder drag.
bool startsReorder(QPointF pressed, QPointF current);

// The moves a reorder step makes for `card` dragged to the scaled offset `draggedOffset` in
// the column `cards`: each entry is the visible index the card moves to next, one place at a
// time, so a caller stores each move in turn. The card moves down while its bottom edge is
// below the middle of the card after it, else up while its top edge is above the middle of the
// card before it; it never swings back within one step. Empty when the card stays where it is
// or is not in the list.
std::vector<int> reorderMoves(DockCard card, const std::vector<DockCard>& cards, DockEdge edge,
    double draggedOffset, double scale, StatusFlags status);

// The column after the moves of `reorderMoves`.
std::vector<DockCard> reordered(DockCard card, const std::vector<DockCard>& cards, DockEdge edge,
    double draggedOffset, double scale, StatusFlags status);

} // namespace pellorin::CardReorder
