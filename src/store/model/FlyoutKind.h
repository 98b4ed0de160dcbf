#pragma once

#include "store/coding/EnumCoding.h"

#include <array>
#include <string_view>

namespace pellorin {

// The seventeen flyouts. Same names as DockCard but not the same order (notes and stickies
// come before habits and hydration here), so convert between the two by name only.
enum class FlyoutKind {
    focus,
    clock,
    analogClock,
    battery,
    status,
    weather,
    calendar,
    worldClock,
    system,
    notes,
    stickies,
    habits,
    hydration,
    assets,
    expenses,
    privacy,
    clipboard,
};

template <>
struct EnumNames<FlyoutKind> {
    static constexpr std::array<std::string_view, 17> names{
        "focus", "clock", "analogClock", "battery", "status", "weather", "calendar", "worldClock", "system",
        "notes", "stickies", "habits", "hydration", "assets", "expenses", "privacy", "clipboard",
    };
};

} // namespace pellorin
