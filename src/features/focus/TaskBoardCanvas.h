#pragma once

#include "features/focus/TaskBoardModel.h"
#include "store/model/FlyoutSize.h"

#include <QFont>
#include <QWidget>

#include <array>
#include <optional>

class QPainter;

namespace pellorin {

class DockPalette;
class RollingText;
class TaskBoard;
struct BoardMetrics;

// The two layers the task board draws in. Only the board makes them; they read its state as
// its friends and hand the pointer back to it.

// The three column headers: the column's name and its count. A count that changes inside one
// of the board's animations rolls to its new digits, counting up, over that animation.
class TaskBoardHeader final : public QWidget {
public:
    explicit TaskBoardHeader(TaskBoard* board);

    QFont titleFont() const;
    QFont countFont() const;
    // Shows the columns' counts; with an animation's length they roll over it.
    void setCounts(const BoardColumns& columns, std::optional<int> animationMs);
    const RollingText& count(int column) const { return *counts_.at(static_cast<std::size_t>(column)); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TaskBoard* board_;
    std::array<RollingText*, boardColumnCount> counts_{};
};

// The columns and the cards, drawn in one layer; it takes the pointer for the whole board.
class TaskBoardCanvas final : public QWidget {
public:
    explicit TaskBoardCanvas(TaskBoard* board);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    // Plain text dragged in from elsewhere: the columns follow it, but nothing is dropped.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString toolTipAt(QPoint point) const;
    void paintColumns(QPainter& painter, const DockPalette& palette, const BoardMetrics& metrics) const;
    void paintCard(QPainter& painter, const DockPalette& palette, FlyoutSize size, const BoardColumns& preview,
                   const FocusTask& task, const QRect& exposed) const;
    void paintPreview(QPainter& painter, const DockPalette& palette, FlyoutSize size) const;

    TaskBoard* board_;
};

} // namespace pellorin
