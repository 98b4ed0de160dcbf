#pragma once

#include "store/coding/EnumCoding.h"

#include <array>
#include <string_view>

namespace pellorin {

// How the stickies flyout lays out the notes.
enum class StickyLayout { sheet, wall };

template <>
struct EnumNames<StickyLayout> {
    static constexpr std::array<std::string_view, 2> names{"sheet", "wall"};
};

} // namespace pellorin
