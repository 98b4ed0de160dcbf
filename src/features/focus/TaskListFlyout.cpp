/*
 * Builds the flyout's widgets once and from then on brings them in line with the store in one
 * pass, refresh(). The buttons and links write to the store, and its changed signal comes back
 * through followStore(), which runs the full pass when the revision or the day has moved and
 * otherwise refreshes just the rows. A change of environment enters through followEnvironment(),
 * which sets the spacings and forces a pass. Planning a task writes the task's id first and opens
 * the calendar second; refresh() ends it when the task is gone or the calendar closes.
 */
#include "features/focus/TaskListFlyout.h"

#include "dock/ViewEnvironment.h"
#include "features/focus/TaskBoard.h"
#include "features/focus/TaskCalendarPane.h"
#include "features/focus/TaskDays.h"
#include "features/focus/TaskFlyoutMetrics.h"
#include "features/focus/TaskRows.h"
#include "flyout/FadeIn.h"
#include "flyout/FlyoutBody.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutComposer.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutLinkButton.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/MinutesStepper.h"
#include "flyout/OverhangItem.h"
#include "flyout/FlyoutFrame.h"
#include "store/AppStore.h"
#include "store/model/DayKey.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

namespace pellorin {

namespace {

// Layouts take whole pixels, so a scaled length is rounded to the nearest one, halves away from
// zero: 7.5 becomes 8.
int taskListRounded(double value)
{
    return static_cast<int>(std::lround(value));
}

// The line between the tasks and the calendar.
class CalendarDivider final : public QWidget {
public:
    explicit CalendarDivider(QWidget* parent) : QWidget(parent)
    {
        // The line stays one unit wide whatever the flyout's size setting; the vertical policy
        // lets it stretch to the height of the area.
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), FlyoutComposerBar::ruleColor(kit::palette(this)));
    }
};

} // namespace


TaskListFlyout::TaskListFlyout(AppStore& store, QWidget* parent) : QWidget(parent), store_(store)
{
    body_ = new FlyoutBody([this] { bodyResized(); }, nullptr);
    card_ = kit::fillWithCard(this, body_, taskFlyoutWidth(kit::flyoutSize(this), false, TaskLayout::list));

    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    area_ = new QHBoxLayout;
    area_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->addLayout(area_);

    column_ = new QWidget(body_);
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setContentsMargins(0, 0, 0, 0);
    columnLayout_->setAlignment(Qt::AlignTop);
    area_->addWidget(column_, 0, Qt::AlignTop);

    headerRow_ = new QHBoxLayout;
    header_ = new FlyoutHeader(tr("Tasks"), QString(), column_);
    allLink_ = new FlyoutLinkButton(tr("All"), column_);
    layoutButton_ =
        new FlyoutIconButton(QStringLiteral("rectangle.split.3x1"), 24, false, tr("Show as a board"), column_);
    calendarButton_ = new FlyoutIconButton(QStringLiteral("calendar"), 24, false, tr("Show calendar"), column_);
    headerRow_->addWidget(header_, 1, Qt::AlignVCenter);
    headerRow_->addWidget(allLink_, 0, Qt::AlignVCenter);
    addButton(headerRow_, layoutButton_, 0, Qt::AlignVCenter);
    addButton(headerRow_, calendarButton_, 0, Qt::AlignVCenter);
    columnLayout_->addLayout(headerRow_);

    captionBox_ = new QWidget(column_);
    auto* captionLayout = new QVBoxLayout(captionBox_);
    caption_ = new FlyoutCaption(QString(), captionBox_);
    captionLayout->addWidget(caption_);
    columnLayout_->addWidget(captionBox_);

    TaskRows::Hooks hooks;
    // The rows read describing_ through this hook and are not sent it, so a change of it has to be
    // followed by rows_->refresh(), as setDescribing() does.
    hooks.describing = [this] { return describing_; };
    hooks.setDescribing = [this](std::optional<QUuid> id) { setDescribing(id); };
    hooks.onSchedule = [this](const FocusTask& task) { toggleScheduling(task); };
    rows_ = new TaskRows(store_, std::move(hooks), column_);
    OverhangItem::insert(columnLayout_, -1, rows_, FlyoutScrollList::overhang());

    TaskBoard::Callbacks callbacks;
    callbacks.onStatus = [this](const QUuid& id, TaskStatus status) { store_.setTaskStatus(id, status); };
    callbacks.onMove = [this](const QUuid& id, TaskStatus status, std::int64_t row) {
        store_.moveTask(id, status, row);
    };
    callbacks.onFocus = [this](const QUuid& id) { store_.selectFocusTask(id); };
    // The board names a task by id while the store deletes by position; deleteTask() translates
    // between the two.
    callbacks.onDelete = [this](const QUuid& id) { deleteTask(id); };
    board_ = new TaskBoard(std::move(callbacks), column_);
    columnLayout_->addWidget(board_);

    clearRow_ = new QWidget(column_);
    auto* clearLayout = new QHBoxLayout(clearRow_);
    clearLayout->setContentsMargins(0, 0, 0, 0);
    clearLayout->addStretch(1);
    clearLink_ = new FlyoutLinkButton(QString(), clearRow_);
    clearLayout->addWidget(clearLink_);
    columnLayout_->addWidget(clearRow_);

    divider_ = new CalendarDivider(body_);
    area_->addWidget(divider_);
    // The stretch takes the width left over, which keeps the column and the divider at the left;
    // showCalendar() puts the calendar in front of it.
    area_->addStretch(1);

    // A task is one line; its title loses the spaces and tabs at either end.
    composer_ = new FlyoutComposer(
        {.prompt = tr("Add a task"),
         .symbol = QStringLiteral("plus"),
         .buttonLabel = tr("Add task"),
         .alignment = Qt::AlignVCenter,
         .trim = trimmedBlanks},
        [this](const QString& title, const QString& detail) {
            // The filter day is read when the task is added, not when the composer is built. A
            // list narrowed to a day thus plans the new task on that day, and with no filter the
            // task gets no day.
            store_.addTask(title, detail, std::nullopt, store_.taskFilterDay());
        },
        nullptr);
    composerBar_ = new FlyoutComposerBar(composer_, body_);
    bodyLayout_->addWidget(composerBar_);

    connect(allLink_, &QAbstractButton::clicked, this, [this] { store_.setTaskFilterDay(std::nullopt); });
    connect(layoutButton_, &QAbstractButton::clicked, this, [this] {
        const bool list = store_.state().appearance.taskLayout == TaskLayout::list;
        store_.setTaskLayout(list ? TaskLayout::board : TaskLayout::list);
    });
    connect(calendarButton_, &QAbstractButton::clicked, this,
            [this] { store_.setTaskCalendarOpen(!store_.state().appearance.taskCalendarOpen); });
    connect(clearLink_, &QAbstractButton::clicked, this, &TaskListFlyout::clearDone);
    connect(rows_, &TaskRows::heightChanged, this, &TaskListFlyout::bodyResized);
    connect(&store_, &AppStore::changed, this, &TaskListFlyout::followStore);

    // Has to come last: the refresh it leads to touches the widgets and layouts made above.
    followEnvironment();
}

std::vector<FocusTask> TaskListFlyout::shownTasks() const
{
    const std::optional<QString>& filter = store_.taskFilterDay();
    if (!filter)
        return store_.state().tasks;
    std::vector<FocusTask> shown;
    for (const FocusTask& task : store_.state().tasks) {
        // The filter holds a day here, so a task without a planned day compares unequal and is
        // left out.
        if (task.scheduledDay == filter)
            shown.push_back(task);
    }
    return shown;
}

// The two values compared here are stored at the end of refresh(). A pass that returns early
// leaves them as they were, so the next change is not mistaken for a mere tick. The day is
// compared as well as the revision because midnight changes what counts as today without any edit
// to the tasks.
void TaskListFlyout::followStore()
{
    // A tick with nothing due moves only the current row's countdown: the list, its counts and
    // the board stay as they are, however many tasks there are.
    if (followedRevision_ == store_.revision() && followedDay_ == store_.dayKey(0)) {
        rows_->refresh();
        return;
    }
    refresh();
}

void TaskListFlyout::refresh()
{
    // The setters and the signal below can lead back into this method while it runs. Such a nested
    // call is dropped, not queued.
    if (refreshing_)
        return;
    const AppState& state = store_.state();

    // A task that is gone can no longer be planned: the next tap on a day narrows the list.
    if (const std::optional<QUuid> scheduling = store_.schedulingTaskID()) {
        const bool exists = std::any_of(state.tasks.begin(), state.tasks.end(),
                                        [&](const FocusTask& task) { return task.id == *scheduling; });
        if (!exists) {
            // The write comes before refreshing_ is set, so the change it publishes can run a
            // whole pass of its own. Returning here leaves the work to that pass instead of going
            // on with what was read before the write.
            store_.setSchedulingTaskID(std::nullopt);
            return;
        }
    }
    // Closing the calendar ends the planning, not the day the list is narrowed to.
    const bool calendarOpen = state.appearance.taskCalendarOpen;
    // On the first pass nothing is remembered and value_or(false) gives false, so a calendar that
    // starts out closed does not count as just closed. Only a step from true to false does.
    const bool closed = lastCalendarOpen_.value_or(false) && !calendarOpen;
    // Stored before the early return below, so that the pass following the store write does not
    // see the same closing again.
    lastCalendarOpen_ = calendarOpen;
    if (closed && store_.schedulingTaskID()) {
        store_.setSchedulingTaskID(std::nullopt);
        return;
    }

    refreshing_ = true;
    const FlyoutSize size = kit::flyoutSize(this);
    const TaskLayout layout = state.appearance.taskLayout;
    const std::optional<QString>& filter = store_.taskFilterDay();
    const std::vector<FocusTask> shown = shownTasks();
    // Whatever is not done counts as remaining. With five tasks shown and two of them done, the
    // header says "3 to go" and the link below "Clear 2 done".
    const auto remaining = std::count_if(shown.begin(), shown.end(),
                                         [](const FocusTask& task) { return task.status != TaskStatus::done; });
    const auto doneCount = static_cast<std::int64_t>(shown.size()) - remaining;

    column_->setFixedWidth(taskListRounded(taskColumnWidth(size, layout)));
    const double width = taskFlyoutWidth(size, calendarOpen, layout);
    // width_ holds the width last given to the card. followEnvironment() sets it to 0 to make this
    // branch run even if the new width equals the old one.
    if (width != width_) {
        width_ = width;
        card_->setBodyWidth(width);
        emit needsRelayout();
    }

    // Texts are set only when they change: the store publishes every second.
    const QString title = filter ? shortDayLabel(*filter) : tr("Tasks");
    if (header_->title() != title)
        header_->setTitle(title);
    // Stays blank when no task is shown, so an empty list does not claim that all is done.
    QString trailing;
    if (remaining > 0)
        trailing = tr("%1 to go").arg(remaining);
    else if (!shown.empty())
        trailing = tr("All done");
    if (header_->trailing() != trailing)
        header_->setTrailing(trailing);
    allLink_->setVisible(filter.has_value());
    const bool board = layout == TaskLayout::board;
    // The button shows the layout a click leads to, not the present one: the list symbol while the
    // board is up. Symbol and label change together, so comparing the symbol covers both.
    const QString layoutSymbol = board ? QStringLiteral("list.bullet") : QStringLiteral("rectangle.split.3x1");
    if (layoutButton_->systemName() != layoutSymbol) {
        layoutButton_->setSystemName(layoutSymbol);
        layoutButton_->setLabel(board ? tr("Show as a list") : tr("Show as a board"));
    }
    layoutButton_->setProminent(board);
    calendarButton_->setProminent(calendarOpen);
    const QString calendarLabel = calendarOpen ? tr("Hide calendar") : tr("Show calendar");
    if (calendarButton_->label() != calendarLabel)
        calendarButton_->setLabel(calendarLabel);

    captionBox_->setVisible(shown.empty());
    const QString caption = filter ? tr("Nothing planned for this day. Add a task and it lands here.")
                                   : tr("Nothing here yet. Add a task and it becomes the focus.");
    if (caption_->text() != caption)
        caption_->setText(caption);
    // Only the layout about to be visible is given the tasks, and it gets them before it is shown.
    // The other one is hidden and keeps what it last had.
    if (!shown.empty() && !board)
        rows_->setTasks(shown);
    rows_->setVisible(!shown.empty() && !board);
    if (!shown.empty() && board) {
        const FocusTask* focus = store_.focusTask();
        std::optional<QUuid> focusedID;
        // The focus task is marked on the board only while a focus is active; otherwise the board
        // gets no id.
        if (focus != nullptr && store_.hasActiveFocus())
            focusedID = focus->id;
        board_->setInputs(shown, focusedID, store_.dayKey(0), store_.dayKey(1));
    }
    board_->setVisible(!shown.empty() && board);
    clearRow_->setVisible(doneCount >= 1);
    clearLink_->setTitle(tr("Clear %1 done").arg(doneCount));

    showCalendar(calendarOpen);
    composer_->setPrompt(filter ? tr("Add a task for %1").arg(shortDayLabel(*filter)) : tr("Add a task"));
    followedRevision_ = store_.revision();
    followedDay_ = store_.dayKey(0);
    refreshing_ = false;
}

// The divider is made once and merely hidden, while the calendar pane is created on opening and
// destroyed on closing. pane_ being null is what marks the calendar as closed here.
void TaskListFlyout::showCalendar(bool open)
{
    divider_->setVisible(open);
    if (open && !pane_) {
        pane_ = new TaskCalendarPane(store_, body_);
        // The pane goes between the divider and the stretch. With the column at 0, the divider at
        // 1 and the stretch at 2, it is inserted at 2 and the stretch moves to 3.
        area_->insertWidget(area_->indexOf(divider_) + 1, pane_, 0, Qt::AlignTop);
        pane_->show();
        if (!ViewEnvironment::of(this).widgetPreview)
            fadeIn(pane_, 200);
    } else if (!open && pane_) {
        TaskCalendarPane* pane = pane_;
        // Cleared at once, so calendarPane() and the refresh below no longer reach the old pane.
        // deleteLater() keeps the object alive until control is back in the event loop, which lets
        // any of its own code still running finish.
        pane_ = nullptr;
        area_->removeWidget(pane);
        pane->hide();
        pane->deleteLater();
    }
    // Reached by a pane made just above as well as by one that was already open.
    if (pane_)
        pane_->refresh();
}

void TaskListFlyout::submit()
{
    composer_->submit();
}

void TaskListFlyout::toggleScheduling(const FocusTask& task)
{
    if (store_.schedulingTaskID() == task.id) {
        store_.setSchedulingTaskID(std::nullopt);
        return;
    }
    // Copied before the store is written to: the change can refresh the rows and replace the task
    // this reference points at.
    const QUuid id = task.id;
    store_.setSchedulingTaskID(id);
    // The id is set while the calendar is still closed. refresh() lets that stand, since it ends
    // planning on a step from open to closed and here both readings are closed.
    if (!store_.state().appearance.taskCalendarOpen)
        store_.setTaskCalendarOpen(true);
}

void TaskListFlyout::deleteTask(const QUuid& id)
{
    const std::vector<FocusTask>& tasks = store_.state().tasks;
    // The search runs over the whole stored list, not over shownTasks(). If a filter shows only
    // the tasks at 1 and 3, the second one shown must be deleted as 3.
    const auto found = std::find_if(tasks.begin(), tasks.end(), [&](const FocusTask& task) { return task.id == id; });
    if (found != tasks.end())
        store_.deleteTasks({static_cast<std::size_t>(found - tasks.begin())});
}

void TaskListFlyout::clearDone()
{
    const std::optional<QString>& filter = store_.taskFilterDay();
    if (!filter) {
        store_.clearDoneTasks();
        return;
    }
    // Narrowed to a day, the link counts that day's done tasks, and removes those only.
    std::set<std::size_t> positions;
    const std::vector<FocusTask>& tasks = store_.state().tasks;
    // Positions are collected first and removed in one call. Deleting one at a time would shift
    // the rest: with done tasks at 1 and 3, removing 1 moves the other to 2.
    for (std::size_t position = 0; position < tasks.size(); ++position) {
        if (tasks[position].status == TaskStatus::done && tasks[position].scheduledDay == filter)
            positions.insert(position);
    }
    if (!positions.empty())
        store_.deleteTasks(positions);
}

void TaskListFlyout::setDescribing(const std::optional<QUuid>& id)
{
    if (describing_ == id)
        return;
    describing_ = id;
    // describing_ is not part of the store, so no changed signal will bring the rows up to date.
    rows_->refresh();
}

void TaskListFlyout::bodyResized()
{
    // Goes from the inside out: the card's size hint is invalidated first, then the flyout's, and
    // the signal comes last so that whoever measures in answer to it gets the new size.
    card_->updateGeometry();
    updateGeometry();
    emit needsRelayout();
}

void TaskListFlyout::applyMetrics()
{
    bodyLayout_->setSpacing(taskListRounded(kit::scaled(this, 12)));
    area_->setSpacing(taskListRounded(kit::scaled(this, 20)));
    columnLayout_->setSpacing(taskListRounded(kit::scaled(this, 12)));
    headerRow_->setSpacing(taskListRounded(kit::scaled(this, 8)));
    captionBox_->layout()->setContentsMargins(0, taskListRounded(kit::scaled(this, 6)), 0, taskListRounded(kit::scaled(this, 6)));
}

void TaskListFlyout::followEnvironment()
{
    // Also entered on every show, so an environment equal to the one last seen must end here
    // without a pass.
    if (kit::followEnvironment(this, environment_) == kit::EnvironmentTurn::same)
        return;
    applyMetrics();
    width_ = 0;
    // Calls refresh() directly, because followStore() would skip the full pass when neither the
    // revision nor the day has changed.
    refresh();
}

bool TaskListFlyout::event(QEvent* event)
{
    // Show is checked too, since the environment the flyout appears in can differ from the one
    // found when it was built.
    if (kit::environmentChanged(event) || event->type() == QEvent::Show)
        followEnvironment();
    return QWidget::event(event);
}

} // namespace pellorin
