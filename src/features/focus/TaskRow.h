#pragma once

#include "features/focus/TaskRowModel.h"
#include "flyout/FlyoutDetailLine.h"
#include "flyout/FlyoutRows.h"

#include <QPointer>

class QAbstractButton;
class QHBoxLayout;
class QSpacerItem;
class QVariantAnimation;
class QVBoxLayout;

namespace pellorin {

class AnimatedValue;
class TaskCalendarBadge;
class TaskDayChip;
class TaskDescriptionBox;
class TaskDoneToggle;
class TaskRowControls;
class TaskRowTitle;

// One task in the task list: the done toggle, the title, the planned day (or, under the
// pointer, a button to plan one), the controls at the end of the line, and a second line with
// the task's description. It keeps only the pointer, focus and animation state of its own;
// everything it shows comes from its inputs and everything it does goes through its actions.
class TaskFlyoutRow final : public FlyoutRowCard {
    Q_OBJECT
public:
    TaskFlyoutRow(const TaskRowInputs& inputs, const TaskRowActions& actions, QWidget* parent = nullptr);

    const TaskRowInputs& inputs() const { return inputs_; }
    // With `animated` the changes move as they would under the pointer; without, the row
    // just shows them (a row that has only just been made).
    void setInputs(const TaskRowInputs& inputs, bool animated = true);

    bool isRowHovered() const { return rowHovered_; }
    bool isDetailFocused() const { return detailFocused_; }
    // The description line shows: a description, the line held open, or the line being typed in.
    bool showsDescription() const;
    // Picking, current, or typing the description.
    bool showsSelectedLook() const;
    // The outline's opacity now, 0 when it is not shown.
    double scheduleOutlineOpacity() const;

    // The height the row has or is on its way to; it opens or closes its description line
    // over 0.16 s.
    int targetHeight() const { return height_; }
    bool isResizing() const;

    TaskRowControls* controls() const { return controls_; }
    FlyoutDetailLine* descriptionLine() const { return detail_; }
    TaskDayChip* dayChip() const { return chip_; }
    QAbstractButton* doneToggle() const;
    QAbstractButton* calendarBadge() const;

signals:
    // The row's height changed (a description line came or went), or came to rest.
    void heightChanged();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh(bool animated);
    void refreshDescription();
    void applyShownHeight();
    void applyMetrics();
    void setRowHovered(bool hovered);
    void setScheduling(bool scheduling, bool animated);
    void onDetailFocusChanged(bool focused);

    TaskRowInputs inputs_;
    TaskRowActions actions_;
    bool rowHovered_ = false;
    bool detailFocused_ = false;
    bool scheduling_ = false;
    int height_ = 0;
    bool resizing_ = false;
    // The planned day the chip shows.
    std::optional<QString> shownDay_;

    QVBoxLayout* stack_;
    QHBoxLayout* line_;
    QSpacerItem* spacer_;
    TaskDoneToggle* toggle_;
    TaskRowTitle* title_;
    TaskDayChip* chip_;
    TaskCalendarBadge* badge_;
    TaskRowControls* controls_;
    TaskDescriptionBox* detailBox_;
    QPointer<FlyoutDetailLine> detail_;
    AnimatedValue* shownHeight_;
    AnimatedValue* outline_;
    QVariantAnimation* pulse_;
    double pulseValue_ = 0.35;
};

} // namespace pellorin
