#pragma once

#include "features/focus/model/FocusTask.h"
#include "features/focus/model/TaskLayout.h"
#include "store/model/FlyoutSize.h"

#include <QEasingCurve>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace pellorin {

// The task flyout's body width: the task column and the card's padding, plus the divider and
// the calendar pane while it is open.
double taskFlyoutWidth(FlyoutSize size, bool calendarOpen, TaskLayout layout);
// The width of the column of tasks inside the flyout.
double taskColumnWidth(FlyoutSize size, TaskLayout layout);

// The height of the task list: one-line rows, rows with their description line (a
// description, or the line held open for `describing` or for `keptOpen`), the spacing between
// them, at most the height of about seven rows.
double taskListHeight(FlyoutSize size, const std::vector<FocusTask>& tasks, const std::optional<QUuid>& describing,
                      const std::optional<QUuid>& keptOpen = std::nullopt);
// The row heights of the list.
double taskRowHeight(FlyoutSize size, bool withDescription);

// The board's lengths at a flyout size.
struct BoardMetrics {
    explicit BoardMetrics(FlyoutSize size);

    double columnWidth; // W
    double spacing; // S: between columns; column corner radius
    double inset; // P: column edge to card
    double cardHeight; // H
    double gap; // G: between cards; header row to columns
    double placeholderRadius;
    double headerSpacing;
    double titleSize;
    double countSize;
    double line;

    double boardWidth() const { return 3 * columnWidth + 2 * spacing; }
    double cardWidth() const { return columnWidth - 2 * inset; }
    double visibleHeight() const { return 4 * cardHeight + 3 * gap + 2 * inset; }
    // The height of the card area for a longest column of `rows` cards (at least four).
    double contentHeight(std::int64_t rows) const;
    // The distance from one card's top to the next.
    double pitch() const { return cardHeight + gap; }
};

// The row a card dropped at `y` (from the top of the column) takes among `count` other cards.
std::int64_t boardDropRow(FlyoutSize size, double y, std::int64_t count);

// The board's timing curve, (0.33, 1) (0.68, 1): 0.24 s for moves, 0.14 s for slots and hover.
QEasingCurve boardCurve();
inline constexpr int boardAnimationMs = 240;
inline constexpr int slotAnimationMs = 140;

} // namespace pellorin
