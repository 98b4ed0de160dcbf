/*
 * Turns a dragged card's offset into the neighbour swaps that bring the column in line with it.
 * Both public step functions run the same loop on their own copy of the column, so the moves and
 * the resulting order agree for equal arguments. Offsets and middles are scaled lengths from the
 * top of the column, taken from CardStackGeometry.
 */
#include "dock/CardReorder.h"

#include "dock/CardStackGeometry.h"

#include <QLineF>

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace pellorin::CardReorder {

namespace {

double middle(std::size_t index, const std::vector<DockCard>& cards, DockEdge edge, double scale, StatusFlags status)
{
    const DockCard card = cards[index];
    return CardStackGeometry::naturalOffset(card, cards, edge, scale, status)
        + CardStackGeometry::extent(card, edge, status) * scale * 0.5;
}

// Applies the reorder step to `cards` in place and returns the indexes moved to.
std::vector<int> applyMoves(DockCard card, std::vector<DockCard>& cards, DockEdge edge, double draggedOffset,
    double scale, StatusFlags status)
{
    std::vector<int> moves;
    const double height = CardStackGeometry::extent(card, edge, status) * scale;
    // With sane lengths a card that passed a neighbour can never pass it back; the step
    // keeps to one direction all the same, so it always ends.
    int direction = 0;
    for (;;) {
        const auto found = std::find(cards.begin(), cards.end(), card);
        if (found == cards.end())
            return moves;
        const auto index = static_cast<std::size_t>(std::distance(cards.begin(), found));
        // With clock (132) above notes (177) at scale 1, the middle of notes is 132 + 10 + 88.5 =
        // 230.5, so clock moves down once its offset passes 98.5.
        if (direction >= 0 && index + 1 < cards.size()
            && draggedOffset + height > middle(index + 1, cards, edge, scale, status)) {
            // The swap shifts the neighbours' offsets, so the next pass finds the card and
            // measures the middles again.
            std::swap(cards[index], cards[index + 1]);
            moves.push_back(static_cast<int>(index + 1));
            direction = 1;
        } else if (direction <= 0 && index >= 1 && draggedOffset < middle(index - 1, cards, edge, scale, status)) {
            std::swap(cards[index], cards[index - 1]);
            moves.push_back(static_cast<int>(index - 1));
            direction = -1;
        } else {
            return moves;
        }
    }
}

} // namespace

bool startsReorder(QPointF pressed, QPointF current)
{
    // Straight-line distance, and exactly startDistance already counts.
    return QLineF(pressed, current).length() >= startDistance;
}

std::vector<int> reorderMoves(DockCard card, const std::vector<DockCard>& cards, DockEdge edge,
    double draggedOffset, double scale, StatusFlags status)
{
    std::vector<DockCard> column = cards;
    return applyMoves(card, column, edge, draggedOffset, scale, status);
}

std::vector<DockCard> reordered(DockCard card, const std::vector<DockCard>& cards, DockEdge edge,
    double draggedOffset, double scale, StatusFlags status)
{
    std::vector<DockCard> column = cards;
    applyMoves(card, column, edge, draggedOffset, scale, status);
    return column;
}

} // namespace pellorin::CardReorder
