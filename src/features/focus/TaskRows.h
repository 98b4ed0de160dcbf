#pragma once

#include "features/focus/model/FocusTask.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

class QVBoxLayout;

namespace pellorin {

class AppStore;
class FlyoutScrollList;
class StaggeredEntrance;
class TaskFlyoutRow;

// The list layout of the task flyout: a scrolling column with one row per listed task. It
// works out each row's inputs from the task and the store, connects each row's actions to one
// store operation (or to the flyout's described task), gives the list its height from the
// rows' known heights, and lets the rows rise in one after another each time the list comes
// on screen. A row stays the same widget for as long as its task is listed, so a field being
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

    // Shows `tasks` (the flyout's shown tasks, in order).
    void setTasks(const std::vector<FocusTask>& tasks);
    // Works every row's inputs out again from the store.
    void refresh();

    // The list's height for the rows as they stand.
    double listHeight() const;
    const std::vector<FocusTask>& tasks() const { return tasks_; }
    TaskFlyoutRow* row(const QUuid& id) const;
    FlyoutScrollList* scrollList() const { return list_; }
    // Whether the rows have come in since the list last came on screen.
    bool hasAppeared() const { return appeared_; }

    QSize sizeHint() const override;

signals:
    // The list's height changed.
    void heightChanged();

private:
    TaskFlyoutRow* makeRow(const FocusTask& task);
    void placeRows();
    void updateHeight();
    void setAppeared(bool appeared, bool animated);

    AppStore& store_;
    Hooks hooks_;
    std::vector<FocusTask> tasks_;
    std::map<QUuid, TaskFlyoutRow*> rows_;
    // Rows made since the last refresh, which show their first inputs without animation.
    std::set<QUuid> fresh_;
    std::map<QUuid, QPointer<StaggeredEntrance>> entrances_;
    QWidget* content_;
    QVBoxLayout* layout_;
    FlyoutScrollList* list_ = nullptr;
    QVBoxLayout* outer_;
    bool appeared_ = false;
    double height_ = -1;
};

} // namespace pellorin
