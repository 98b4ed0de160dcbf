#pragma once

#include "store/coding/EnumCoding.h"

#include <array>
#include <string_view>

namespace pellorin {

// How the task flyout arranges the tasks: one list, or a board with a column per status.
enum class TaskLayout { list, board };

template <>
struct EnumNames<TaskLayout> {
    static constexpr std::array<std::string_view, 2> names{"list", "board"};
};

} // namespace pellorin
