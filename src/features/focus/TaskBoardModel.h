#pragma once

#include "features/focus/model/FocusTask.h"

#include <QUuid>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace pellorin {

// The board's three columns, one per status in the order to do, doing, done, each holding
// its tasks in list order.
using BoardColumns = std::array<std::vector<FocusTask>, 3>;

inline constexpr int boardColumnCount = 3;
int boardColumn(TaskStatus status);
TaskStatus boardColumnStatus(int column);

// Where a dragged card would land: a column and a row among its other cards.
struct BoardDropSlot {
    TaskStatus status = TaskStatus::todo;
    std::int64_t row = 0;

    bool operator==(const BoardDropSlot&) const = default;
};

// A card's place: its column and its row there.
struct BoardPlace {
    int column = 0;
    std::int64_t row = 0;

    bool operator==(const BoardPlace&) const = default;
};

// The tasks grouped by status; nothing is sorted.
BoardColumns boardColumns(const std::vector<FocusTask>& tasks);

// The columns as drawn during a drag: the dragged task taken out of every column and put
// into the slot's column at its row (held to that column). Without a drag, a slot, or a
// dragged task among `tasks`, the columns as given.
BoardColumns boardPreviewColumns(const BoardColumns& columns, const std::vector<FocusTask>& tasks,
                                 const std::optional<QUuid>& dragging, const std::optional<BoardDropSlot>& slot);

// The column and row of the first card with the id, or none.
std::optional<BoardPlace> boardPlace(const QUuid& id, const BoardColumns& columns);

// The longest column's card count.
std::int64_t boardLongestColumn(const BoardColumns& columns);

} // namespace pellorin
