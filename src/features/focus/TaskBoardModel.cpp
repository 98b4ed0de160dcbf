/*
 * Groups tasks by status into the board's columns and works out how those columns look while a
 * card is dragged. The status-to-index mapping at the top decides which column both the grouping
 * and the preview write to. Nothing here keeps state: columns go in by const reference and copies
 * come out, so a preview leaves the real board as it was.
 */
#include "features/focus/TaskBoardModel.h"

#include <algorithm>

namespace pellorin {

int boardColumn(TaskStatus status)
{
    switch (status) {
    case TaskStatus::todo:
        return 0;
    case TaskStatus::doing:
        return 1;
    case TaskStatus::done:
        return 2;
    }
    // Reached only by a value outside the three cases; it lands in column 0, so the result is
    // still a valid array index.
    return 0;
}

TaskStatus boardColumnStatus(int column)
{
    switch (column) {
    case 1:
        return TaskStatus::doing;
    case 2:
        return TaskStatus::done;
    default:
        return TaskStatus::todo;
    }
}

BoardColumns boardColumns(const std::vector<FocusTask>& tasks)
{
    BoardColumns columns;
    for (const FocusTask& task : tasks)
        columns[static_cast<std::size_t>(boardColumn(task.status))].push_back(task);
    return columns;
}

BoardColumns boardPreviewColumns(const BoardColumns& columns, const std::vector<FocusTask>& tasks,
                                 const std::optional<QUuid>& dragging, const std::optional<BoardDropSlot>& slot)
{
    if (!dragging || !slot)
        return columns;
    const auto dragged =
        std::find_if(tasks.begin(), tasks.end(), [&](const FocusTask& task) { return task.id == *dragging; });
    if (dragged == tasks.end())
        return columns;
    BoardColumns preview = columns;
    // The card goes out before the target is counted, because the slot's row is a place among the
    // other cards.
    for (std::vector<FocusTask>& column : preview)
        std::erase_if(column, [&](const FocusTask& task) { return task.id == *dragging; });
    std::vector<FocusTask>& target = preview[static_cast<std::size_t>(boardColumn(slot->status))];
    const auto count = static_cast<std::int64_t>(target.size());
    // Holds the row to 0 up to the count: with 3 other cards, row 7 becomes 3 (the end) and row -1
    // becomes 0.
    const std::int64_t at = std::min(std::max<std::int64_t>(slot->row, 0), count);
    target.insert(target.begin() + at, *dragged);
    return preview;
}

std::optional<BoardPlace> boardPlace(const QUuid& id, const BoardColumns& columns)
{
    for (int column = 0; column < boardColumnCount; ++column) {
        const std::vector<FocusTask>& tasks = columns[static_cast<std::size_t>(column)];
        for (std::size_t row = 0; row < tasks.size(); ++row) {
            if (tasks[row].id == id)
                return BoardPlace{column, static_cast<std::int64_t>(row)};
        }
    }
    return std::nullopt;
}

std::int64_t boardLongestColumn(const BoardColumns& columns)
{
    std::size_t longest = 0;
    for (const std::vector<FocusTask>& column : columns)
        longest = std::max(longest, column.size());
    return static_cast<std::int64_t>(longest);
}

} // namespace pellorin
