#pragma once

#include "store/coding/EnumCoding.h"

#include <array>
#include <string_view>

namespace pellorin {

// The user's flyout size. Every flyout length is derived from a base length by the size's
// scale factor, so type, rows and spacing grow and shrink together with the width.
enum class FlyoutSize { compact, regular, wide };

template <>
struct EnumNames<FlyoutSize> {
    static constexpr std::array<std::string_view, 3> names{"compact", "regular", "wide"};
};

// 0.85, 1.0 or 1.15.
double scale(FlyoutSize size);

// A kit metric (padding, spacing, radius, line width, type size...) scaled for the size and
// rounded to the half-point grid, halves away from zero. At regular a base length on the
// half-point grid comes back unchanged.
double scaled(FlyoutSize size, double base);

// A flyout width scaled for the size and rounded to a whole point, halves away from zero.
double scaledWidth(FlyoutSize size, double base);

} // namespace pellorin
