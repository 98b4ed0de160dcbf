#pragma once

#include "features/focus/TaskBoardModel.h"
#include "features/focus/TaskMenu.h"

#include <QPointF>
#include <QUuid>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace pellorin {

class AnimatedValue;
class FlyoutScrollList;
class RollingText;
class TaskBoardCanvas;
class TaskBoardHeader;

// The board layout of the task flyout: three columns, To do, Doing and Done, with a card per
// task. A card changes status by its status button, its menu or a click (a to-do card goes to
// Doing, a Doing card becomes the dock's task), and can be dragged to another column or to
// another place in its own: while it is carried, the cards under the pointer move apart to
// open a gap where it would land. The board never changes the store: every change leaves
// through one of its four callbacks, and the store's answer comes back as new inputs.
class TaskBoard final : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(const QUuid&, TaskStatus)> onStatus;
        std::function<void(const QUuid&, TaskStatus, std::int64_t)> onMove;
        std::function<void(const QUuid&)> onFocus;
        std::function<void(const QUuid&)> onDelete;
    };

    explicit TaskBoard(Callbacks callbacks, QWidget* parent = nullptr);
    ~TaskBoard() override;

    // The tasks shown, the task the dock counts, and today's and tomorrow's day keys. Inputs
    // equal to the current ones change nothing.
    void setInputs(const std::vector<FocusTask>& tasks, const std::optional<QUuid>& focusedID, const QString& today,
                   const QString& tomorrow);

    const std::vector<FocusTask>& tasks() const { return tasks_; }
    // The columns as drawn now (with the gap of a drag).
    BoardColumns previewColumns() const;
    // Where the card stands now, in the canvas, and where it is going.
    QRectF cardRect(const QUuid& id) const;
    QRectF cardTargetRect(const QUuid& id) const;
    // The card under `point` (canvas coordinates), topmost first.
    std::optional<QUuid> cardAt(QPointF point) const;
    std::vector<TaskMenuEntry> menuEntries(const QUuid& id);

    // The drag state.
    const std::optional<QUuid>& draggingID() const { return draggingID_; }
    const std::optional<BoardDropSlot>& dropSlot() const { return dropSlot_; }
    const std::optional<TaskStatus>& targeted() const { return targeted_; }
    const std::optional<QUuid>& flying() const { return flying_; }
    const std::optional<QUuid>& hovered() const { return hovered_; }
    double cardOpacity(const QUuid& id) const;
    // A column's count in its header, as drawn.
    const RollingText& columnCount(int column) const;
    // The height the card area has or is on its way to.
    double contentHeightTarget() const;

    // The area the cards stand in, inside the scroll list.
    QWidget* canvas() const;
    FlyoutScrollList* scrollList() const { return list_; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class TaskBoardCanvas;
    friend class TaskBoardHeader;

    // A card's place and its animations. The animated values are made only when the card
    // moves, fades, swells or lifts where it can be seen; until then a card stands at its
    // target at rest (a long column holds thousands of cards, most never in view).
    struct CardMotion {
        AnimatedValue* x = nullptr;
        AnimatedValue* y = nullptr;
        AnimatedValue* hover = nullptr;
        AnimatedValue* dim = nullptr;
        AnimatedValue* lift = nullptr;
        std::optional<QPointF> target;

        QPointF position() const;
        double hoverValue() const;
        double dimValue() const;
        double liftValue() const;
    };

    const FocusTask* task(const QUuid& id) const;
    // The part of the canvas in view, with a margin, where card moves are animated.
    QRectF liveArea() const;
    AnimatedValue* made(AnimatedValue*& value, double initial);
    void relayout(bool animated = true);
    void rebuildList();
    void setHovered(const std::optional<QUuid>& id);
    void setStatus(const FocusTask& task, TaskStatus status);
    void setFlying(const std::optional<QUuid>& id);
    void setTargeted(const std::optional<TaskStatus>& status);
    void resetDrag();
    void endDrag();
    void setAppeared(bool appeared, bool animated);
    // Makes `change` inside one of the board's animations: the moves, or a drop slot's change.
    void animating(int milliseconds, const std::function<void()>& change);

    // The drag, in canvas coordinates.
    void pressCard(QPointF point);
    void movePointer(QPointF point, bool buttonDown);
    void releasePointer(QPointF point);
    void trackDrag(QPointF point);
    void onSlot(TaskStatus status, std::int64_t row);
    void onExit(TaskStatus status);
    bool onDrop(TaskStatus status, std::int64_t row);
    void drop(const FocusTask& task, TaskStatus status, std::int64_t row);
    std::int64_t others(TaskStatus status) const;
    std::optional<int> columnAt(QPointF point) const;

    Callbacks callbacks_;
    std::vector<FocusTask> tasks_;
    std::optional<QUuid> focusedID_;
    QString today_;
    QString tomorrow_;
    bool hasInputs_ = false;

    std::optional<QUuid> hovered_;
    std::optional<TaskStatus> targeted_;
    std::optional<QUuid> flying_;
    std::optional<QUuid> draggingID_;
    std::optional<BoardDropSlot> dropSlot_;
    bool appeared_ = false;
    // The length of the animation the board is changing inside, if any: a count rolls only then.
    std::optional<int> animationMs_;

    // The card pressed and where, until the button comes up.
    std::optional<QUuid> pressed_;
    QPointF pressPoint_;
    QPointF grabOffset_;
    bool pressedStatus_ = false;
    QPointF pointer_;

    std::map<QUuid, CardMotion> motions_;
    std::array<AnimatedValue*, boardColumnCount> columnTarget_{};
    std::array<AnimatedValue*, boardColumnCount> placeholder_{};
    std::array<AnimatedValue*, boardColumnCount> entrance_{};
    AnimatedValue* contentHeight_ = nullptr;

    QVBoxLayout* layout_;
    TaskBoardHeader* header_;
    TaskBoardCanvas* canvas_;
    FlyoutScrollList* list_ = nullptr;
};

} // namespace pellorin
