#pragma once

#include "flyout/EnvironmentSized.h"
#include "store/model/FlyoutSize.h"

#include <QWidget>

#include <optional>

namespace pellorin {

class AnimatedValue;

// The width of a week of day cells: seven cells side by side.
double weekGridWidthForFlyoutSize(FlyoutSize size);

// One day of the task calendar's month: its number, today's accent ring, the ink disc of the
// selected day, a dot for days with planned tasks, the hover disc, and while a task's day is
// being picked the accent disc under the pointer and the ring of the day the task has. A
// click anywhere on the square reports tapped(); the calendar decides what it does.
class DayCell final : public kit::EnvironmentSized<QWidget> {
    Q_OBJECT
public:
    // Tasks planned on the day: some still open, or all done.
    enum class Marker { pending, done };

    struct Look {
        int number = 1;
        bool inMonth = true;
        bool isToday = false;
        bool isSelected = false;
        std::optional<Marker> marker;
        bool picking = false;
        bool isAssigned = false;

        bool operator==(const Look&) const = default;
    };

    explicit DayCell(QWidget* parent = nullptr);

    const Look& look() const { return look_; }
    void setLook(const Look& look);
    bool isHovered() const { return hovered_; }
    // Picking and hovered: the cell grows and turns to the accent.
    bool pickingHover() const { return look_.picking && hovered_; }

    QSize sizeHint() const override;

signals:
    void tapped();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool hovered);
    void updatePickingHover();

    Look look_;
    bool hovered_ = false;
    AnimatedValue* hover_;
    AnimatedValue* pickHover_;
};

} // namespace pellorin
