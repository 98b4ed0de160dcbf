/*
 * Computes where each card of the column stands and how long the column is, from one fixed height
 * per card kind. The heights feed the extents, and the offsets, the stack length and the drop slot
 * are built from those. The edge is passed through but changes no result. Nothing is stored
 * between calls, so callers must pass the same cards, scale and flags to get lengths that fit
 * together.
 */
#include "dock/CardStackGeometry.h"

#include <algorithm>
#include <cstddef>

namespace pellorin::CardStackGeometry {

namespace {

constexpr double compactHeight = 84.674;

// Unscaled (extent + gap) of every card before the first `card`, or of the whole list.
double unscaledOffset(DockCard card, const std::vector<DockCard>& cards, DockEdge edge, StatusFlags status)
{
    double offset = 0;
    for (DockCard each : cards) {
        if (each == card)
            break;
        // The gap is added after each card passed, so a card missing from clock and battery gets
        // 132 + 10 + 108 + 10 = 260, one gap past their stack length of 250.
        offset += extent(each, edge, status) + cardGap;
    }
    return offset;
}

} // namespace

double naturalHeight(DockCard card, StatusFlags status)
{
    switch (card) {
    case DockCard::focus:
        return 324.674;
    case DockCard::clock:
        return 132;
    case DockCard::battery:
        return 108;
    case DockCard::status:
        return status.compact() ? compactHeight : cardWidth;
    case DockCard::notes:
        return 177;
    case DockCard::assets:
        return 139;
    case DockCard::privacy:
        return compactHeight;
    case DockCard::analogClock:
    case DockCard::weather:
    case DockCard::calendar:
    case DockCard::worldClock:
    case DockCard::system:
    case DockCard::habits:
    case DockCard::hydration:
    case DockCard::stickies:
    case DockCard::expenses:
    case DockCard::clipboard:
        return cardWidth;
    }
    // Reached only by a value outside the listed kinds.
    return cardWidth;
}

double extent(DockCard card, DockEdge, StatusFlags status)
{
    return naturalHeight(card, status);
}

double stackLength(const std::vector<DockCard>& cards, DockEdge edge, double scale, StatusFlags status)
{
    // Must come before the subtraction: size() is unsigned, so size() - 1 would wrap to a huge
    // count for an empty column.
    if (cards.empty())
        return 0;
    double length = cardGap * static_cast<double>(cards.size() - 1);
    for (DockCard card : cards)
        length += extent(card, edge, status);
    return length * scale;
}

double crossLength(const std::vector<DockCard>&, DockEdge, double scale)
{
    return cardWidth * scale;
}

double naturalOffset(DockCard card, const std::vector<DockCard>& cards, DockEdge edge, double scale, StatusFlags status)
{
    return unscaledOffset(card, cards, edge, status) * scale;
}

double draggedOffset(DockCard card, const std::vector<DockCard>& cards, DockEdge edge, double pickup,
    double translation, double scale, StatusFlags status)
{
    const double position = std::max(pickup + translation, 0.0);
    // Dragging clock in a column of clock and battery at scale 1 stops at 250 - 132 + 135 = 253.
    const double limit = stackLength(cards, edge, scale, status) - extent(card, edge, status) * scale + dragOvershoot * scale;
    return std::min(position, limit);
}

double centerOffset(DockCard of, const std::vector<DockCard>& cards, DockEdge edge, double scale, StatusFlags status)
{
    return stackPadding * scale + naturalOffset(of, cards, edge, scale, status) + extent(of, edge, status) * scale * 0.5;
}

double focusCalloutOffset(const std::vector<DockCard>& cards, DockEdge edge, double scale, StatusFlags status)
{
    return stackPadding * scale + naturalOffset(DockCard::focus, cards, edge, scale, status) + focusCalloutDepth * scale;
}

std::optional<DropSlot> dropSlot(const std::vector<DockCard>& cards, DockEdge edge,
    std::optional<DockCard> draggingCard, std::optional<int> dropIndex, bool reorderRunning, double scale, StatusFlags status)
{
    if (!draggingCard || !dropIndex || reorderRunning)
        return std::nullopt;
    // Drop indexes are never negative; one that were would stand for the first place.
    const int index = std::max(*dropIndex, 0);
    DropSlot slot;
    slot.index = index;
    slot.length = extent(*draggingCard, edge, status) * scale;
    slot.extra = slot.length + cardGap * scale;
    // Past the end, the slot's offset plus its length equals framedLength. Inside the column it
    // takes over the place of the card at `index`: battery dropped at 1 into clock and notes gets
    // offset 142 and extra 118, and notes moves down to 260.
    slot.offset = static_cast<std::size_t>(index) >= cards.size()
        ? stackLength(cards, edge, scale, status) + cardGap * scale
        : naturalOffset(cards[static_cast<std::size_t>(index)], cards, edge, scale, status);
    return slot;
}

double slotShift(int position, const std::optional<DropSlot>& slot)
{
    // The card at the slot's own index moves too, since the slot takes its place.
    return slot && position >= slot->index ? slot->extra : 0;
}

double framedLength(const std::vector<DockCard>& cards, DockEdge edge, const std::optional<DropSlot>& slot,
    double scale, StatusFlags status)
{
    return stackLength(cards, edge, scale, status) + (slot ? slot->extra : 0);
}

} // namespace pellorin::CardStackGeometry
