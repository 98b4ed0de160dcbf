#include "features/focus/TaskRows.h"

#include "dock/TimerText.h"
#include "dock/ViewEnvironment.h"
#include "features/focus/TaskDays.h"
#include "features/focus/TaskFlyoutMetrics.h"
#include "features/focus/TaskRow.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/StaggeredEntrance.h"
#include "store/AppStore.h"

#include <QAbstractAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

constexpr int kLastStaggeredIndex = 6;
constexpr double kRise = 8;
constexpr double kStagger = 0.045;

std::optional<std::size_t> positionOf(const std::vector<FocusTask>& tasks, const QUuid& id)
{
    const auto found = std::find_if(tasks.begin(), tasks.end(), [&](const FocusTask& task) { return task.id == id; });
    if (found == tasks.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - tasks.begin());
}

} // namespace

TaskRows::TaskRows(AppStore& store, Hooks hooks, QWidget* parent)
    : QWidget(parent), store_(store), hooks_(std::move(hooks)), content_(new QWidget),
      layout_(new QVBoxLayout(content_)), outer_(new QVBoxLayout(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    outer_->setContentsMargins(0, 0, 0, 0);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setAlignment(Qt::AlignTop);
    // Each time the list comes on screen its rows rise in again.
    animatedAppear(this, [this](bool appeared, bool animated) { setAppeared(appeared, animated); });
    updateHeight();
}

TaskFlyoutRow* TaskRows::row(const QUuid& id) const
{
    const auto found = rows_.find(id);
    return found == rows_.end() ? nullptr : found->second;
}

TaskFlyoutRow* TaskRows::makeRow(const FocusTask& task)
{
    const QUuid id = task.id;
    TaskRowActions actions;
    actions.onPick = [this, id] { store_.selectFocusTask(id); };
    actions.onToggleDone = [this, id] {
        // Undoes the task as drawn, or marks it done.
        if (TaskFlyoutRow* shown = row(id))
            store_.setTaskDone(id, shown->inputs().task.status != TaskStatus::done);
    };
    actions.onToggleTimer = [this] { store_.toggleFocusTimer(); };
    actions.onStart = [this, id] { store_.startTask(id); };
    actions.onDetail = [this, id](const QString& text) { store_.updateTask(id, std::nullopt, text); };
    actions.onAddDetail = [this, id] { hooks_.setDescribing(id); };
    actions.onCloseDetail = [this, id] {
        if (hooks_.describing() == id)
            hooks_.setDescribing(std::nullopt);
    };
    actions.onSeconds = [this, id](std::optional<std::int64_t> seconds) { store_.setTaskDuration(id, seconds); };
    actions.onSchedule = [this, id] {
        if (TaskFlyoutRow* shown = row(id))
            hooks_.onSchedule(shown->inputs().task);
    };
    actions.onClearDay = [this, id] { store_.scheduleTask(id, std::nullopt); };
    actions.onDelete = [this, id] {
        // The task's place in the store's own list now, never in the list shown.
        if (const auto position = positionOf(store_.state().tasks, id))
            store_.deleteTasks({*position});
    };

    TaskRowInputs inputs;
    inputs.task = task;
    auto* made = new TaskFlyoutRow(inputs, actions, content_);
    connect(made, &TaskFlyoutRow::heightChanged, this, &TaskRows::updateHeight);
    return made;
}

void TaskRows::setTasks(const std::vector<FocusTask>& tasks)
{
    tasks_ = tasks;
    std::map<QUuid, TaskFlyoutRow*> kept;
    bool orderChanged = false;
    for (const FocusTask& task : tasks_) {
        if (kept.contains(task.id))
            continue;
        if (auto found = rows_.find(task.id); found != rows_.end()) {
            kept[task.id] = found->second;
            rows_.erase(found);
        } else {
            kept[task.id] = makeRow(task);
            fresh_.insert(task.id);
            orderChanged = true;
        }
    }
    // Rows whose task is gone leave now; one may be running the action that removed it.
    for (auto& [id, gone] : rows_) {
        entrances_.erase(id);
        fresh_.erase(id);
        layout_->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
        orderChanged = true;
    }
    rows_ = std::move(kept);

    // The layout follows the order of the tasks.
    std::vector<TaskFlyoutRow*> order;
    for (const FocusTask& task : tasks_) {
        TaskFlyoutRow* each = rows_.at(task.id);
        if (std::find(order.begin(), order.end(), each) == order.end())
            order.push_back(each);
    }
    for (std::size_t index = 0; index < order.size() && !orderChanged; ++index)
        orderChanged = layout_->itemAt(static_cast<int>(index)) == nullptr ||
                       layout_->itemAt(static_cast<int>(index))->widget() != order[index];
    if (orderChanged) {
        for (TaskFlyoutRow* each : order)
            layout_->removeWidget(each);
        for (TaskFlyoutRow* each : order) {
            layout_->addWidget(each);
            each->show();
        }
    }
    refresh();
}

void TaskRows::refresh()
{
    const FocusTask* focus = store_.focusTask();
    const bool active = store_.hasActiveFocus();
    const QString today = store_.dayKey(0);
    const QString tomorrow = store_.dayKey(1);
    const std::optional<QUuid> describing = hooks_.describing();
    const std::optional<QUuid>& scheduling = store_.schedulingTaskID();
    const bool running = store_.state().focusTimer.phase.kind == FocusTimer::Phase::Kind::running;
    for (const FocusTask& task : tasks_) {
        TaskFlyoutRow* shown = row(task.id);
        if (shown == nullptr)
            continue;
        TaskRowInputs inputs;
        inputs.task = task;
        inputs.isCurrent = focus != nullptr && active && focus->id == task.id;
        inputs.overdue = isOverdue(task, today);
        if (inputs.isCurrent && task.durationSeconds) {
            const TimerText text = timerText(store_.focusRemaining());
            inputs.remaining = text.minutes + QLatin1Char(':') + text.seconds;
        }
        inputs.isRunning = inputs.isCurrent && running;
        inputs.isDescribing = describing == task.id;
        inputs.isScheduling = scheduling == task.id;
        inputs.today = today;
        inputs.tomorrow = tomorrow;
        shown->setInputs(inputs, !fresh_.contains(task.id));
    }
    fresh_.clear();
    updateHeight();
}

double TaskRows::listHeight() const
{
    // A description line emptied while it is typed in stays open until it loses the focus.
    std::optional<QUuid> keptOpen;
    for (const auto& [id, shown] : rows_) {
        if (shown->isDetailFocused())
            keptOpen = id;
    }
    return taskListHeight(kit::flyoutSize(this), tasks_, hooks_.describing(), keptOpen);
}

QSize TaskRows::sizeHint() const
{
    const int overhang = FlyoutScrollList::overhang();
    const int width = list_ != nullptr ? list_->sizeHint().width() : 2 * overhang;
    return {width, static_cast<int>(std::lround(std::max(height_, 0.0))) + 2 * overhang};
}

void TaskRows::updateHeight()
{
    layout_->setSpacing(static_cast<int>(std::lround(kit::scaled(this, 6))));
    const double height = listHeight();
    if (list_ != nullptr && height == height_)
        return;
    // A list that gets shorter waits until its rows have closed, so that it never cuts one
    // off on the way; the last row to come to rest asks again.
    if (list_ != nullptr && height < height_ &&
        std::any_of(rows_.begin(), rows_.end(), [](const auto& each) { return each.second->isResizing(); }))
        return;
    height_ = height;
    // The scroll list's height is fixed when it is made: a new height takes a new list around
    // the same rows.
    FlyoutScrollList* old = list_;
    list_ = new FlyoutScrollList(height, content_, false, this);
    outer_->addWidget(list_);
    if (old != nullptr) {
        content_->removeEventFilter(old);
        outer_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    list_->show();
    updateGeometry();
    emit heightChanged();
}

void TaskRows::setAppeared(bool appeared, bool animated)
{
    // A preview is drawn at rest.
    if (ViewEnvironment::of(this).widgetPreview)
        appeared = true;
    appeared_ = appeared;
    int index = 0;
    for (const FocusTask& task : tasks_) {
        TaskFlyoutRow* shown = row(task.id);
        if (shown == nullptr)
            continue;
        const int staggered = std::min(index++, kLastStaggeredIndex);
        if (!appeared) {
            delete entrances_[task.id];
            entrances_[task.id] = new StaggeredEntrance(shown, false, staggered, kRise, kStagger);
        } else if (StaggeredEntrance* entrance = entrances_[task.id]) {
            entrance->setShown(true, animated);
        }
    }
}

} // namespace pellorin
