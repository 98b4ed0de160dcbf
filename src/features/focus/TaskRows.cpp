#include "features/focus/TaskRows.h"

#include "dock/TimerText.h"
#include "dock/ViewEnvironment.h"
#include "features/focus/TaskDays.h"
#include "features/focus/TaskFlyoutMetrics.h"
#include "features/focus/TaskRow.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutLazyColumn.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/StaggeredEntrance.h"
#include "store/AppStore.h"

#include <QAbstractAnimation>
#include <QSet>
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
    : QWidget(parent), store_(store), hooks_(std::move(hooks)),
      column_(new FlyoutLazyColumn({[this](QWidget* owner) { return makeRow(owner); },
                                    [this](QWidget* made, std::size_t index, bool fresh) {
                                        bindRow(made, index, fresh);
                                    }})),
      list_(new FlyoutScrollList(0, column_, false, this)), outer_(new QVBoxLayout(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    outer_->setContentsMargins(0, 0, 0, 0);
    outer_->addWidget(list_);
    // Each time the list comes on screen its rows rise in again.
    animatedAppear(this, [this](bool appeared, bool animated) { setAppeared(appeared, animated); });
    updateHeight();
}

TaskFlyoutRow* TaskRows::row(const QUuid& id) const
{
    return static_cast<TaskFlyoutRow*>(column_->rowFor(id.toString(QUuid::WithoutBraces)));
}

QWidget* TaskRows::makeRow(QWidget* parent)
{
    // The row may show another task later: its actions read the task it shows when they run.
    auto bound = std::make_shared<QUuid>();
    TaskRowActions actions;
    actions.onPick = [this, bound] { store_.selectFocusTask(*bound); };
    actions.onToggleDone = [this, bound] {
        // Undoes the task as drawn, or marks it done.
        if (TaskFlyoutRow* shown = row(*bound))
            store_.setTaskDone(*bound, shown->inputs().task.status != TaskStatus::done);
    };
    actions.onToggleTimer = [this] { store_.toggleFocusTimer(); };
    actions.onStart = [this, bound] { store_.startTask(*bound); };
    actions.onDetail = [this, bound](const QString& text) { store_.updateTask(*bound, std::nullopt, text); };
    actions.onAddDetail = [this, bound] { hooks_.setDescribing(*bound); };
    actions.onCloseDetail = [this, bound] {
        if (hooks_.describing() == *bound)
            hooks_.setDescribing(std::nullopt);
    };
    actions.onSeconds = [this, bound](std::optional<std::int64_t> seconds) {
        store_.setTaskDuration(*bound, seconds);
    };
    actions.onSchedule = [this, bound] {
        if (TaskFlyoutRow* shown = row(*bound))
            hooks_.onSchedule(shown->inputs().task);
    };
    actions.onClearDay = [this, bound] { store_.scheduleTask(*bound, std::nullopt); };
    actions.onDelete = [this, bound] {
        // The task's place in the store's own list now, never in the list shown.
        if (const auto position = positionOf(store_.state().tasks, *bound))
            store_.deleteTasks({*position});
    };

    auto* made = new TaskFlyoutRow(TaskRowInputs{}, actions, parent);
    boundIDs_[made] = bound;
    connect(made, &TaskFlyoutRow::heightChanged, this, &TaskRows::updateHeight);
    connect(made, &QObject::destroyed, this, [this, made] {
        boundIDs_.erase(made);
        entrances_.erase(made);
    });
    return made;
}

void TaskRows::bindRow(QWidget* made, std::size_t index, bool fresh)
{
    auto* shown = static_cast<TaskFlyoutRow*>(made);
    const FocusTask& task = tasks_[index];
    *boundIDs_.at(made) = task.id;
    // A row coming into view after the entrance shows at rest.
    if (fresh && appeared_) {
        if (StaggeredEntrance* entrance = entrances_[made]; entrance != nullptr && !entrance->isShown())
            entrance->setShown(true, false);
    }
    shown->setInputs(inputsFor(task), !fresh);
}

TaskRowInputs TaskRows::inputsFor(const FocusTask& task) const
{
    const FocusTask* focus = store_.focusTask();
    TaskRowInputs inputs;
    inputs.task = task;
    inputs.isCurrent = focus != nullptr && store_.hasActiveFocus() && focus->id == task.id;
    inputs.today = store_.dayKey(0);
    inputs.tomorrow = store_.dayKey(1);
    inputs.overdue = isOverdue(task, inputs.today);
    if (inputs.isCurrent && task.durationSeconds) {
        const TimerText text = timerText(store_.focusRemaining());
        inputs.remaining = text.minutes + QLatin1Char(':') + text.seconds;
    }
    inputs.isRunning =
        inputs.isCurrent && store_.state().focusTimer.phase.kind == FocusTimer::Phase::Kind::running;
    inputs.isDescribing = hooks_.describing() == task.id;
    inputs.isScheduling = store_.schedulingTaskID() == task.id;
    return inputs;
}

TaskRows::~TaskRows()
{
    // The rows go while the maps their farewells update still stand.
    delete list_;
}

void TaskRows::setTasks(const std::vector<FocusTask>& tasks)
{
    // The store publishes every second: the same tasks only bring the rows' inputs up to date.
    if (tasks == tasks_) {
        refresh();
        return;
    }
    // A task listed twice shows once, where it first comes.
    tasks_.clear();
    tasks_.reserve(tasks.size());
    QSet<QUuid> seen;
    seen.reserve(static_cast<qsizetype>(tasks.size()));
    for (const FocusTask& task : tasks) {
        if (!seen.contains(task.id)) {
            seen.insert(task.id);
            tasks_.push_back(task);
        }
    }
    pushItems();
    updateHeight();
}

bool TaskRows::event(QEvent* event)
{
    // A new flyout size gives the rows out of view new heights.
    if (event->type() == ViewEnvironment::ChangeEvent::eventType())
        pushItems();
    return QWidget::event(event);
}

void TaskRows::pushItems()
{
    const FlyoutSize size = kit::flyoutSize(this);
    const std::optional<QUuid> describing = hooks_.describing();
    std::vector<QString> keys;
    std::vector<double> heights;
    keys.reserve(tasks_.size());
    heights.reserve(tasks_.size());
    const double oneLine = taskRowHeight(size, false);
    const double twoLines = taskRowHeight(size, true);
    for (const FocusTask& task : tasks_) {
        keys.push_back(task.id.toString(QUuid::WithoutBraces));
        heights.push_back(!task.detail.isEmpty() || task.id == describing ? twoLines : oneLine);
    }
    column_->setSpacing(kit::scaled(this, 6));
    column_->setItems(std::move(keys), std::move(heights));
}

void TaskRows::refresh()
{
    column_->rebind();
    updateHeight();
}

double TaskRows::listHeight() const
{
    // A description line emptied while it is typed in stays open until it loses the focus.
    std::optional<QUuid> keptOpen;
    for (QWidget* made : column_->rows()) {
        const auto* shown = static_cast<const TaskFlyoutRow*>(made);
        if (shown->isDetailFocused())
            keptOpen = shown->inputs().task.id;
    }
    return taskListHeight(kit::flyoutSize(this), tasks_, hooks_.describing(), keptOpen);
}

QSize TaskRows::sizeHint() const
{
    const int overhang = FlyoutScrollList::overhang();
    const int width = list_->sizeHint().width();
    return {width, static_cast<int>(std::lround(std::max(height_, 0.0))) + 2 * overhang};
}

void TaskRows::updateHeight()
{
    column_->setSpacing(kit::scaled(this, 6));
    const double height = listHeight();
    if (height == height_)
        return;
    // A list that gets shorter waits until its rows have closed, so that it never cuts one
    // off on the way; the last row to come to rest asks again.
    if (height_ >= 0 && height < height_) {
        for (QWidget* made : column_->rows()) {
            if (static_cast<const TaskFlyoutRow*>(made)->isResizing())
                return;
        }
    }
    height_ = height;
    list_->setListHeight(height);
    updateGeometry();
    emit heightChanged();
}

void TaskRows::setAppeared(bool appeared, bool animated)
{
    // A preview is drawn at rest.
    if (ViewEnvironment::of(this).widgetPreview)
        appeared = true;
    appeared_ = appeared;
    // Only the rows made (those in view) come in; the others show at rest when they are.
    int index = 0;
    for (QWidget* shown : column_->rows()) {
        const int staggered = std::min(index++, kLastStaggeredIndex);
        if (!appeared) {
            delete entrances_[shown];
            entrances_[shown] = new StaggeredEntrance(shown, false, staggered, kRise, kStagger);
        } else if (StaggeredEntrance* entrance = entrances_[shown]) {
            entrance->setShown(true, animated);
        }
    }
}

} // namespace pellorin
