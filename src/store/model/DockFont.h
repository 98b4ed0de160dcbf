#pragma once

#include "store/coding/EnumCoding.h"

#include <array>
#include <string_view>

namespace pellorin {

// The face the dock draws figures and timers in: the bundled mono face or the system font
// with monospaced digits.
enum class DockFont { plexMono, system };

template <>
struct EnumNames<DockFont> {
    static constexpr std::array<std::string_view, 2> names{"plexMono", "system"};
};

} // namespace pellorin
