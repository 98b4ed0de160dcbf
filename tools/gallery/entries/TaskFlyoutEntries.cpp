/*
 * Registers gallery entries for the task list flyout: empty, as a list, as a board, and with its
 * calendar open. A Setup value picks the tasks and the switches; the sample writes them into its
 * own store, then sets the scheduling task and the day filter, and only then builds the flyout
 * over that store. The clock and the day keys are fixed, so every task keeps its distance from the
 * current day. The views must be deleted before the store.
 */
#include "GalleryEntry.h"
#include "StoreSample.h"

#include "dock/ViewEnvironment.h"
#include "features/focus/TaskListFlyout.h"
#include "store/AppStore.h"
#include "store/coding/JsonCoding.h"
#include "store/model/DayKey.h"

#include <QDate>
#include <QLineEdit>
#include <QTime>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace pellorin;

// A moment in the day-key calendar's zone.
Date taskDate(int year, int month, int day, int hour)
{
    // Using the day-key calendar's zone keeps the hour on the day its key names: taskDate(2026, 3,
    // 10, 10) is ten o'clock on "2026-03-10" whatever the computer's own zone.
    return Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0), dayKeyCalendar().timeZone()));
}

FocusTask flyoutTask(const QString& title, std::optional<std::int64_t> seconds, TaskStatus status = TaskStatus::todo,
               std::optional<QString> day = std::nullopt, const QString& detail = {})
{
    FocusTask made;
    // Ids are new on each run, so other state has to take them from the finished list, as
    // focusTaskID does below.
    made.id = makeUuid();
    made.title = title;
    made.durationSeconds = seconds;
    made.status = status;
    made.scheduledDay = std::move(day);
    made.detail = detail;
    return made;
}

// The flyout over a store of its own with a frozen clock; the store outlives the flyout.
class TaskFlyoutSample : public QWidget {
public:
    enum class Tasks { none, mixed, twoToDo };
    // The entries fill this by position, so the order of the fields matters: swapping two of the
    // bools would still compile but change the pictures.
    struct Setup {
        Tasks tasks = Tasks::mixed;
        TaskLayout layout = TaskLayout::list;
        bool calendarOpen = false;
        bool scheduling = false;
        bool filtered = false;
    };

    explicit TaskFlyoutSample(const Setup& setup)
    {
        const Date now = taskDate(2026, 3, 10, 10);
        store_ = gallery::sampleStore(now);
        AppState state = store_->state();
        // Drops whatever tasks the sample store brings, so Tasks::none really gives an empty list.
        state.tasks.clear();
        state.appearance.taskLayout = setup.layout;
        state.appearance.taskCalendarOpen = setup.calendarOpen;
        if (setup.tasks == Tasks::twoToDo) {
            state.tasks = {
                flyoutTask(QStringLiteral("Sketch the poster"), 1200),
                flyoutTask(QStringLiteral("Book the room"), std::nullopt, TaskStatus::todo, QStringLiteral("2026-03-12"))};
        } else if (setup.tasks == Tasks::mixed) {
            // Seen from the frozen 10 March, the scheduled days lie one day ahead, two days back
            // and twice on the day itself; the first task has no day.
            state.tasks = {
                flyoutTask(QStringLiteral("Write the quarterly report"), 1500, TaskStatus::doing),
                flyoutTask(QStringLiteral("Review the pull request"), 900, TaskStatus::todo, QStringLiteral("2026-03-11"),
                     QStringLiteral("The one about the parser")),
                flyoutTask(QStringLiteral("Call the dentist"), std::nullopt, TaskStatus::todo, QStringLiteral("2026-03-08")),
                flyoutTask(QStringLiteral("Plan the team offsite in the spring with everyone"), 3600, TaskStatus::todo,
                     QStringLiteral("2026-03-10")),
                flyoutTask(QStringLiteral("Water the plants"), std::nullopt, TaskStatus::done, QStringLiteral("2026-03-10")),
            };
            state.focusTaskID = state.tasks.front().id;
            // The 1500 seconds match the first task's duration, and the running phase gets a
            // moment 1499 seconds ahead, so the timer is pictured one second after its start.
            state.focusTimer = FocusTimer::idleAt(1500);
            state.focusTimer.phase = FocusTimer::Phase::running(now.addingSeconds(1499));
        }
        store_->setState(state);
        // This has to follow setState, which brings in the task whose id is read. Index 2 is the
        // third task, "Call the dentist"; the other task sets have two entries at most, hence the
        // check for mixed.
        if (setup.scheduling && setup.tasks == Tasks::mixed)
            store_->setSchedulingTaskID(store_->state().tasks.at(2).id);
        if (setup.filtered)
            store_->setTaskFilterDay(QStringLiteral("2026-03-10"));
        // Drawn at rest, without the entrance of the rows.
        ViewEnvironment::setWidgetPreview(this, true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The flyout must exist before the loop below, since findChildren returns only fields
        // already made.
        layout->addWidget(new TaskListFlyout(*store_, this));
        // Pictures show the fields at rest: the window's first focus must not land in them.
        for (QLineEdit* field : findChildren<QLineEdit*>())
            field->setFocusPolicy(Qt::ClickFocus);
    }

    ~TaskFlyoutSample() override
    {
        // The views go before the store they read.
        gallery::deleteChildWidgets(this);
    }

private:
    // Members are destroyed before QWidget deletes its children, so without the destructor above
    // the flyout would outlive this store.
    std::unique_ptr<AppStore> store_;
};

// Taking a Setup by type lets the entries pass a bare braced list, which std::make_unique cannot
// deduce.
std::unique_ptr<QWidget> sample(TaskFlyoutSample::Setup setup)
{
    return std::make_unique<TaskFlyoutSample>(setup);
}

} // namespace

using Tasks = TaskFlyoutSample::Tasks;

PELLORIN_GALLERY_ENTRY(taskFlyoutEmpty, {"task-flyout-empty", "flyout", [] { return sample({Tasks::none}); }});
PELLORIN_GALLERY_ENTRY(taskFlyoutList, {"task-flyout-list", "flyout", [] { return sample({}); }});
PELLORIN_GALLERY_ENTRY(taskFlyoutBoard, {"task-flyout-board", "flyout", [] {
                                             return sample({Tasks::mixed, TaskLayout::board});
                                         }});
PELLORIN_GALLERY_ENTRY(taskFlyoutBoardEmptyColumns, {"task-flyout-board-empty-columns", "flyout", [] {
                                                         // Both tasks are still to do, which leaves the
                                                         // board's other columns without a task.
                                                         return sample({Tasks::twoToDo, TaskLayout::board});
                                                     }});
PELLORIN_GALLERY_ENTRY(taskFlyoutCalendar, {"task-flyout-calendar", "flyout", [] {
                                                // Calendar open, no task being scheduled, filter on:
                                                // two of the mixed tasks carry the filter's day.
                                                return sample({Tasks::mixed, TaskLayout::list, true, false, true});
                                            }});
PELLORIN_GALLERY_ENTRY(taskFlyoutPicking, {"task-flyout-picking", "flyout", [] {
                                               return sample({Tasks::mixed, TaskLayout::list, true, true, false});
                                           }});
