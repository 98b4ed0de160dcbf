/*
 * Computes the task flyout's widths, heights and board positions from the flyout size. The lengths
 * go through scaled(), so the examples below are for a scale of 1.
 */
#include "features/focus/TaskFlyoutMetrics.h"

#include "dock/Spring.h"
#include "flyout/DayCell.h"

#include <algorithm>
#include <cmath>

namespace pellorin {

// The board takes three columns and two gaps, 3 * 190 + 2 * 12 = 594; the other layout takes 2 *
// 190 - 2 * 20 = 340.
double taskColumnWidth(FlyoutSize size, TaskLayout layout)
{
    const double column = scaled(size, 190);
    if (layout == TaskLayout::board)
        return 3 * column + 2 * scaled(size, 12);
    return 2 * column - 2 * scaled(size, 20);
}

double taskFlyoutWidth(FlyoutSize size, bool calendarOpen, TaskLayout layout)
{
    const double padding = scaled(size, 20);
    double width = taskColumnWidth(size, layout) + 2 * padding;
    // The calendar brings its own padding on both sides and a divider that stays 1 wide at every
    // size.
    if (calendarOpen)
        width += 2 * padding + 1 + weekGridWidthForFlyoutSize(size);
    return width;
}

double taskRowHeight(FlyoutSize size, bool withDescription)
{
    return scaled(size, withDescription ? 58 : 40);
}

double taskListHeight(FlyoutSize size, const std::vector<FocusTask>& tasks, const std::optional<QUuid>& describing,
                      const std::optional<QUuid>& keptOpen)
{
    if (tasks.empty())
        return 0;
    double sum = 0;
    for (const FocusTask& task : tasks) {
        // An empty optional equals no id, so without a held-open line only the description counts.
        const bool tall = !task.detail.isEmpty() || task.id == describing || task.id == keptOpen;
        sum += taskRowHeight(size, tall);
    }
    // The early return for an empty list keeps size() - 1 from wrapping around. Six one-line rows
    // come to 270; seven would be 316 and are held to 286.
    sum += scaled(size, 6) * static_cast<double>(tasks.size() - 1);
    return std::min(sum, scaled(size, 286));
}

BoardMetrics::BoardMetrics(FlyoutSize size)
    : columnWidth(scaled(size, 190)), spacing(scaled(size, 12)), inset(scaled(size, 8)), cardHeight(scaled(size, 60)),
      gap(scaled(size, 6)), placeholderRadius(scaled(size, 10)), headerSpacing(scaled(size, 5)),
      titleSize(scaled(size, 11)), countSize(scaled(size, 10)), line(scaled(size, 1))
{
}

double BoardMetrics::contentHeight(std::int64_t rows) const
{
    const double count = static_cast<double>(std::max<std::int64_t>(rows, 4));
    return cardHeight * count + gap * (count - 1) + 2 * inset;
}

// With an inset of 8 and a pitch of 66, y = 140 gives row 2, and y = 107 lies at 1.5 and also
// rounds to 2.
std::int64_t boardDropRow(FlyoutSize size, double y, std::int64_t count)
{
    const BoardMetrics metrics(size);
    // std::round takes halves away from zero.
    const double row = std::round((y - metrics.inset) / metrics.pitch());
    // Written as a negation so that NaN also lands in row 0. Both bounds are checked before the
    // cast, which keeps a far-off `y` out of the integer conversion.
    if (!(row > 0))
        return 0;
    if (row >= static_cast<double>(count))
        return std::max<std::int64_t>(count, 0);
    return static_cast<std::int64_t>(row);
}

QEasingCurve boardCurve()
{
    return cubicBezierCurve(QPointF(0.33, 1), QPointF(0.68, 1));
}

} // namespace pellorin
