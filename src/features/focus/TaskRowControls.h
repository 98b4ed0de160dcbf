#pragma once

#include "features/focus/TaskLengthField.h"
#include "features/focus/TaskMenu.h"
#include "features/focus/TaskRowModel.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QHBoxLayout;

namespace pellorin {

class FlyoutIconButton;
class RollingText;
class TaskActionsMenuButton;
class TaskLengthLabel;

// The controls at the end of a task row: "Add a timer", the five-minute steppers around the
// length (or the live countdown of the current task, or the field it is typed into), the
// start or pause button, and the actions menu, which keeps its place while invisible. Most
// show only while the pointer is over the row; the countdown and the current task's start or
// pause button stay.
class TaskRowControls final : public QWidget {
    Q_OBJECT
public:
    TaskRowControls(const TaskRowActions& actions, QWidget* parent = nullptr);

    // Shows the controls for the row's inputs and hover; with `animated` the hover controls
    // come and go with their reveal.
    void refresh(const TaskRowInputs& inputs, bool hovered, bool animated);

    bool isEditingLength() const { return editingLength_; }
    void setEditingLength(bool editing);
    // (hovered or editing the length), not done, with a length.
    bool showsLengthControls() const;
    // The countdown for the current task, else the length as "MM:SS", else none.
    std::optional<QString> lengthLabel() const;

    // The entries of the actions menu, which are also the row's context menu.
    std::vector<TaskMenuEntry> menuEntries() const;
    void popUpMenu(const QPoint& globalPos);

    // The parts, for the row and for tests.
    FlyoutIconButton* addTimerButton() const { return addTimer_; }
    FlyoutIconButton* shorterButton() const { return shorter_; }
    FlyoutIconButton* longerButton() const { return longer_; }
    QAbstractButton* lengthLabelButton() const;
    // The label's text as drawn, rolling to a new length or countdown.
    const RollingText& lengthLabelText() const;
    TaskLengthField* lengthField() const { return field_; }
    FlyoutIconButton* timerButton() const { return timer_; }
    FlyoutIconButton* startButton() const { return start_; }
    QAbstractButton* menuButton() const;

    // How far the widget reaches past the controls on every side: the room the largest button
    // grows into while hovered. A layout places the controls through an OverhangItem of this.
    int overhang() const;

protected:
    bool event(QEvent* event) override;

private:
    void reveal(QWidget* control, bool wanted, int index, bool animated);
    void applyMetrics();
    void refreshLengthArea(bool animated);

    TaskRowActions actions_;
    TaskRowInputs inputs_;
    bool hovered_ = false;
    bool editingLength_ = false;
    std::int64_t shorterTarget_ = 0;
    std::int64_t longerTarget_ = 0;

    QHBoxLayout* layout_;
    FlyoutIconButton* addTimer_;
    FlyoutIconButton* shorter_;
    TaskLengthLabel* label_;
    QPointer<TaskLengthField> field_;
    FlyoutIconButton* longer_;
    FlyoutIconButton* timer_;
    FlyoutIconButton* start_;
    TaskActionsMenuButton* menu_;
};

} // namespace pellorin
