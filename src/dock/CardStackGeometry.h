#pragma once

#include "dock/StatusFlags.h"
#include "store/model/DockCard.h"
#include "store/model/DockEdge.h"

#include <optional>
#include <vector>

namespace pellorin::CardStackGeometry {

// The card stack's layout, computed from fixed tables and never from the card views. The
// dock is a column, so every length runs down the column. Lengths are in card points; the
// ones that take `scale` are multiplied by it (the dock scale of the caller's environment).
// Card heights take the status card's shape from `status`, the flags of the store that feeds
// the stack.

inline constexpr double cardWidth = 190.674;
inline constexpr double cardGap = 10;
inline constexpr double dropSlotCornerRadius = 45;
// The padding the dock view puts around the stack on every side.
inline constexpr double stackPadding = 11;
// How far the dragged card may travel past the end of the stack, towards the settings handle.
inline constexpr double dragOvershoot = 135;
// From the focus card's top edge to the point the focus callout points at.
inline constexpr double focusCalloutDepth = 95.337;

// The unscaled height of a card of this kind. The status card is short (84.674) only while
// both its percentage and its Wi-Fi options are on.
double naturalHeight(DockCard card, StatusFlags status);

// The unscaled length of a card along the dock: its natural height on either edge.
double extent(DockCard card, DockEdge edge, StatusFlags status);

// The scaled length of the column: the cards' extents plus a gap between neighbours; 0 for
// no cards.
double stackLength(const std::vector<DockCard>& cards, DockEdge edge, double scale, StatusFlags status);

// The scaled width of the column, whatever the cards.
double crossLength(const std::vector<DockCard>& cards, DockEdge edge, double scale);

// The scaled offset of a card's top edge from the top of the column: (extent + gap) of every
// card before its first occurrence. A card not in the list is placed after the last one.
double naturalOffset(DockCard card, const std::vector<DockCard>& cards, DockEdge edge,
    double scale, StatusFlags status);

// The scaled offset of the card being reordered: `pickup` + `translation`, held at or below
// the stack's start and at most `dragOvershoot`·scale past its end.
double draggedOffset(DockCard card, const std::vector<DockCard>& cards, DockEdge edge, double pickup,
    double translation, double scale, StatusFlags status);

// The scaled distance from the dock's outer top edge (padding included) to the middle of the
// card.
double centerOffset(DockCard of, const std::vector<DockCard>& cards, DockEdge edge,
    double scale, StatusFlags status);

// The scaled distance from the dock's outer top edge (padding included) to the point of the
// focus card that the focus callout points at.
double focusCalloutOffset(const std::vector<DockCard>& cards, DockEdge edge, double scale, StatusFlags status);

// The dashed slot reserved while a card from the widget gallery hovers over the dock. All
// lengths are scaled.
struct DropSlot {
    int index = 0;       // the drop index among the visible cards
    double offset = 0;   // the slot's top edge from the top of the column
    double length = 0;   // the dragged card's extent
    double extra = 0;    // length + one gap: how far the cards from `index` on move down

    bool operator==(const DropSlot&) const = default;
};

// The slot for a gallery card hovering at `dropIndex`: none unless both are set and no
// reorder drag runs. A drop index past the end puts the slot one gap after the last card.
std::optional<DropSlot> dropSlot(const std::vector<DockCard>& cards, DockEdge edge,
    std::optional<DockCard> draggingCard, std::optional<int> dropIndex, bool reorderRunning,
    double scale, StatusFlags status);

// How far the card at `position` in the column is moved down to make room for the slot.
double slotShift(int position, const std::optional<DropSlot>& slot);

// The column's framed height: the stack length plus the slot's `extra` while a slot is shown.
double framedLength(const std::vector<DockCard>& cards, DockEdge edge, const std::optional<DropSlot>& slot,
    double scale, StatusFlags status);

} // namespace pellorin::CardStackGeometry
