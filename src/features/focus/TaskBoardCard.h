#pragma once

#include "dock/DockPalette.h"
#include "features/focus/TaskMenu.h"
#include "features/focus/model/FocusTask.h"
#include "store/model/DockFont.h"
#include "store/model/FlyoutSize.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class QPainter;
class QPainterPath;

namespace pellorin {

// One card of the task board, drawn by the board: a status button and the title (two lines
// at most) over a line with the planned day, the length and, on the card the dock counts,
// the bolt.
struct TaskBoardCard {
    FocusTask task;
    // The task the dock is counting: the selected surface and the bolt.
    bool focused = false;
    bool overdue = false;
    // What the day chip reads.
    QString dayText;
    // False for the picture under the pointer during a drag: the status button does nothing.
    bool interactive = true;
    // 0 at rest, 1 under the pointer: the surface's hover look and the status symbol's growth.
    double hovered = 0;
    // The face of the card's figures (the board's environment).
    DockFont face = DockFont::plexMono;

    // The status button's place in a card drawn in `card`.
    static QRectF statusButtonRect(FlyoutSize size, const QRectF& card);
    // The card's outline, which is also what takes clicks.
    static QPainterPath shape(FlyoutSize size, const QRectF& card);

    // Draws the content (not the surface) in `card`.
    void paintContent(QPainter& painter, const QRectF& card, const DockPalette& palette, FlyoutSize size) const;

    // "Mark as done" or "Mark as not done".
    static QString statusHelp(TaskStatus status);
    // The status the status button gives: done for an open task, to do for a done one.
    static TaskStatus statusButtonTarget(TaskStatus status);
    // The column names: "To do", "Doing", "Done".
    static QString columnName(TaskStatus status);
    // "Move to" each other column, a divider and "Delete".
    static std::vector<TaskMenuEntry> menuEntries(TaskStatus status, const std::function<void(TaskStatus)>& moveTo,
                                                  const std::function<void()>& remove);
};

// A soft shadow under `shape`: `color` fading out over `radius`, moved by `offset`.
void paintSoftShadow(QPainter& painter, const QRectF& rect, double cornerRadius, double radius, const QColor& color,
                     QPointF offset);

} // namespace pellorin
