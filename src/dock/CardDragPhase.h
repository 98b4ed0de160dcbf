#pragma once

namespace pellorin {

// A card's role in a reorder drag on the dock: no card is dragged, this card is the one being
// dragged, or another card is.
enum class CardDragPhase {
    idle,
    dragged,
    bystander,
};

} // namespace pellorin
