#pragma once

#include "features/focus/TaskRowModel.h"
#include "features/focus/model/FocusTask.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace pellorin {

class AppStore;
class FlyoutLazyColumn;
class FlyoutScrollList;
class StaggeredEntrance;
class TaskFlyoutRow;

// The list layout of the task flyout: a scrolling column with one row per listed task, made
// only while it is in view (FlyoutLazyColumn). It works out each row's inputs from the task
// and the store, connects each row's actions to one store operation (or to the flyout's
// described task), gives the list its height from the rows' known heights, and lets the rows
// in view rise in one after another each time the list comes on screen. A row stays the same
// widget for as long as its task is listed and in view (or holds the focus), so a field being
// typed in keeps its focus, caret and text while the store ticks.
//
// Its widget is the scroll list with its overhang on every side (FlyoutScrollList): a layout
// lines it up with its neighbours through OverhangItem.
class TaskRows final : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        // Reads and sets the task whose description line is held open.
        std::function<std::optional<QUuid>()> describing;
        std::function<void(std::optional<QUuid>)> setDescribing;
        // A row asks to pick (or stop picking) a day for its task.
        std::function<void(const FocusTask&)> onSchedule;
    };

    TaskRows(AppStore& store, Hooks hooks, QWidget* parent = nullptr);
    ~TaskRows() override;

    // Shows `tasks` (the flyout's shown tasks, in order).
    void setTasks(const std::vector<FocusTask>& tasks);
    // Works every row's inputs out again from the store.
    void refresh();

    // The list's height for the rows as they stand.
    double listHeight() const;
    const std::vector<FocusTask>& tasks() const { return tasks_; }
    // The row showing the task, or null when none is made for it (out of view).
    TaskFlyoutRow* row(const QUuid& id) const;
    FlyoutScrollList* scrollList() const { return list_; }
    FlyoutLazyColumn* column() const { return column_; }
    // Whether the rows have come in since the list last came on screen.
    bool hasAppeared() const { return appeared_; }

    QSize sizeHint() const override;

signals:
    // The list's height changed.
    void heightChanged();

protected:
    bool event(QEvent* event) override;

private:
    QWidget* makeRow(QWidget* parent);
    void bindRow(QWidget* made, std::size_t index, bool fresh);
    TaskRowInputs inputsFor(const FocusTask& task) const;
    void pushItems();
    void updateHeight();
    void setAppeared(bool appeared, bool animated);

    AppStore& store_;
    Hooks hooks_;
    std::vector<FocusTask> tasks_;
    // The task each made row shows; its actions read it when they run.
    std::map<const QWidget*, std::shared_ptr<QUuid>> boundIDs_;
    std::map<const QWidget*, QPointer<StaggeredEntrance>> entrances_;
    FlyoutLazyColumn* column_;
    FlyoutScrollList* list_;
    QVBoxLayout* outer_;
    bool appeared_ = false;
    double height_ = -1;
};

} // namespace pellorin
