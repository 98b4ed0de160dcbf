#pragma once

#include "store/coding/EnumCoding.h"
#include "store/model/FlyoutKind.h"

#include <QString>

#include <array>
#include <string_view>
#include <vector>

namespace pellorin {

// The kinds of card that can stand on the dock. The declaration order is the default order
// of the cards on the dock.
enum class DockCard {
    focus,
    clock,
    analogClock,
    battery,
    status,
    weather,
    calendar,
    worldClock,
    system,
    habits,
    hydration,
    notes,
    stickies,
    assets,
    expenses,
    privacy,
    clipboard,
};

template <>
struct EnumNames<DockCard> {
    static constexpr std::array<std::string_view, 17> names{
        "focus", "clock", "analogClock", "battery", "status", "weather", "calendar", "worldClock", "system",
        "habits", "hydration", "notes", "stickies", "assets", "expenses", "privacy", "clipboard",
    };
};

// The English name the user sees for a card ("Up Next" for calendar, "Blur screen" for
// privacy); views translate it.
QString title(DockCard card);

// The flyout a card opens, and the card a flyout belongs to (matched by name).
FlyoutKind flyoutKind(DockCard card);
DockCard dockCard(FlyoutKind kind);

// Every card once, in declaration order.
std::vector<DockCard> defaultCardOrder();

// Every card exactly once: the first occurrence of each card in `cards`, in their order,
// then the cards `cards` lacks, in declaration order.
std::vector<DockCard> normalizedOrder(const std::vector<DockCard>& cards);

// The spring the card stack moves its cards with: response in seconds and damping fraction.
inline constexpr double cardSpringResponse = 0.32;
inline constexpr double cardSpringDampingFraction = 0.78;

} // namespace pellorin
