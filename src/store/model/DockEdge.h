#pragma once

#include "store/coding/EnumCoding.h"

#include <array>
#include <string_view>

namespace pellorin {

// The screen edge the dock is pinned to.
enum class DockEdge { left, right, top, bottom };

template <>
struct EnumNames<DockEdge> {
    static constexpr std::array<std::string_view, 4> names{"left", "right", "top", "bottom"};
};

constexpr bool isHorizontal(DockEdge edge)
{
    return edge == DockEdge::top || edge == DockEdge::bottom;
}

// The edges the dock may stand on, in the order the edge picker offers them. The dock is
// always a column; a stored top or bottom edge is read back as left.
constexpr std::array<DockEdge, 2> supportedEdges()
{
    return {DockEdge::left, DockEdge::right};
}

} // namespace pellorin
