#include "dock/CardStackGeometry.h"

#include "store/AppStore.h"

#include <algorithm>
#include <cstddef>

namespace pellorin::CardStackGeometry {

namespace {

constexpr double compactHeight = 84.674;

// Unscaled (extent + gap) of every card before the first `card`, or of the whole list.
double unscaledOffset(DockCard card, const std::vector<DockCard>& cards, DockEdge edge)
{
    double offset = 0;
    for (DockCard each : cards) {
        if (each == card)
            break;
        offset += extent(each, edge) + cardGap;
    }
    return offset;
}

} // namespace

double naturalHeight(DockCard card)
{
    switch (card) {
    case DockCard::focus:
        return 324.674;
    case DockCard::clock:
        return 132;
    case DockCard::battery:
        return 108;
    case DockCard::status:
        return StatusFlags::showsPercentage() && StatusFlags::showsWiFi() ? compactHeight : cardWidth;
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
    return cardWidth;
}

double extent(DockCard card, DockEdge)
{
    return naturalHeight(card);
}

double stackLength(const std::vector<DockCard>& cards, DockEdge edge, double scale)
{
    if (cards.empty())
        return 0;
    double length = cardGap * static_cast<double>(cards.size() - 1);
    for (DockCard card : cards)
        length += extent(card, edge);
    return length * scale;
}

double crossLength(const std::vector<DockCard>&, DockEdge, double scale)
{
    return cardWidth * scale;
}

double naturalOffset(DockCard card, const std::vector<DockCard>& cards, DockEdge edge, double scale)
{
    return unscaledOffset(card, cards, edge) * scale;
}

double draggedOffset(DockCard card, const std::vector<DockCard>& cards, DockEdge edge, double pickup,
    double translation, double scale)
{
    const double position = std::max(pickup + translation, 0.0);
    const double limit = stackLength(cards, edge, scale) - extent(card, edge) * scale + dragOvershoot * scale;
    return std::min(position, limit);
}

double centerOffset(DockCard of, const std::vector<DockCard>& cards, DockEdge edge, double scale)
{
    return stackPadding * scale + naturalOffset(of, cards, edge, scale) + extent(of, edge) * scale * 0.5;
}

double focusCalloutOffset(const std::vector<DockCard>& cards, DockEdge edge, double scale)
{
    return stackPadding * scale + naturalOffset(DockCard::focus, cards, edge, scale) + focusCalloutDepth * scale;
}

std::optional<DropSlot> dropSlot(const std::vector<DockCard>& cards, DockEdge edge,
    std::optional<DockCard> draggingCard, std::optional<int> dropIndex, bool reorderRunning, double scale)
{
    if (!draggingCard || !dropIndex || reorderRunning)
        return std::nullopt;
    // Drop indexes are never negative; one that were would stand for the first place.
    const int index = std::max(*dropIndex, 0);
    DropSlot slot;
    slot.index = index;
    slot.length = extent(*draggingCard, edge) * scale;
    slot.extra = slot.length + cardGap * scale;
    slot.offset = static_cast<std::size_t>(index) >= cards.size()
        ? stackLength(cards, edge, scale) + cardGap * scale
        : naturalOffset(cards[static_cast<std::size_t>(index)], cards, edge, scale);
    return slot;
}

double slotShift(int position, const std::optional<DropSlot>& slot)
{
    return slot && position >= slot->index ? slot->extra : 0;
}

double framedLength(const std::vector<DockCard>& cards, DockEdge edge, const std::optional<DropSlot>& slot,
    double scale)
{
    return stackLength(cards, edge, scale) + (slot ? slot->extra : 0);
}

} // namespace pellorin::CardStackGeometry
