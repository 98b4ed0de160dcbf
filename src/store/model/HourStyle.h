#pragma once

#include "store/coding/EnumCoding.h"

#include <array>
#include <string_view>

namespace pellorin {

// Which clock times are shown on: the locale's own, or the 12- or 24-hour clock whatever the
// locale. In the order the clock flyout offers them.
enum class HourStyle { system, twelve, twentyFour };

template <>
struct EnumNames<HourStyle> {
    static constexpr std::array<std::string_view, 3> names{"system", "twelve", "twentyFour"};
};

} // namespace pellorin
