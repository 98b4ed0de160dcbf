#pragma once

#include "features/focus/TaskCalendarPane.h"
#include "features/focus/model/FocusTask.h"
#include "features/focus/model/TaskLayout.h"
#include "flyout/FlyoutKit.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace pellorin {

class AppStore;
class FlyoutCaption;
class FlyoutCard;
class FlyoutComposer;
class FlyoutComposerBar;
class FlyoutHeader;
class FlyoutIconButton;
class TaskBoard;
class FlyoutBody;
class TaskRows;
class FlyoutLinkButton;

// The flyout of the focus card: the tasks as a list or as a board, narrowed to a day and
// planned on days with the month beside them, and the composer where tasks are added. It
// keeps only what is being typed and which task's description line is held open; the layout,
// whether the calendar is open, the day the list is narrowed to and the task being planned
// live in the store, and every change made here is a store operation. Its width follows the
// layout and the calendar; needsRelayout() asks the flyout's controller to measure it again.
class TaskListFlyout final : public QWidget {
    Q_OBJECT
public:
    explicit TaskListFlyout(AppStore& store, QWidget* parent = nullptr);

    // Reads the store again; the flyout does so on every change the store publishes.
    void refresh();

    // The tasks shown: every task, or those planned on the filter day, in stored order.
    std::vector<FocusTask> shownTasks() const;
    // Adds the typed task (nothing for a blank title).
    void submit();
    // A row's day action: picks a day for the task in the calendar, or stops when it is
    // already the task being planned.
    void toggleScheduling(const FocusTask& task);
    // Deletes the task at its place in the store's list now; nothing when it is gone.
    void deleteTask(const QUuid& id);
    // The clear-done link: the done tasks shown.
    void clearDone();

    const std::optional<QUuid>& describing() const { return describing_; }
    void setDescribing(const std::optional<QUuid>& id);

    FlyoutCard* card() const { return card_; }
    FlyoutHeader* header() const { return header_; }
    FlyoutLinkButton* allLink() const { return allLink_; }
    FlyoutIconButton* layoutButton() const { return layoutButton_; }
    FlyoutIconButton* calendarButton() const { return calendarButton_; }
    FlyoutCaption* caption() const { return caption_; }
    TaskRows* rows() const { return rows_; }
    TaskBoard* board() const { return board_; }
    FlyoutLinkButton* clearLink() const { return clearLink_; }
    TaskCalendarPane* calendarPane() const { return pane_; }
    FlyoutComposer* composer() const { return composer_; }

signals:
    // The flyout's size changed.
    void needsRelayout();

protected:
    bool event(QEvent* event) override;

private:
    void applyMetrics();
    void showCalendar(bool open);
    void bodyResized();
    void followEnvironment();
    void followStore();

    AppStore& store_;
    std::optional<QUuid> describing_;
    std::optional<bool> lastCalendarOpen_;
    bool refreshing_ = false;
    // What the last whole refresh read: a change of neither asks for another.
    std::optional<std::uint64_t> followedRevision_;
    QString followedDay_;
    double width_ = 0;
    kit::SeenEnvironment environment_;

    FlyoutCard* card_;
    FlyoutBody* body_;
    QVBoxLayout* bodyLayout_;
    QHBoxLayout* area_;
    QWidget* column_;
    QVBoxLayout* columnLayout_;
    QHBoxLayout* headerRow_;
    FlyoutHeader* header_;
    FlyoutLinkButton* allLink_;
    FlyoutIconButton* layoutButton_;
    FlyoutIconButton* calendarButton_;
    QWidget* captionBox_;
    FlyoutCaption* caption_;
    TaskRows* rows_;
    TaskBoard* board_;
    QWidget* clearRow_;
    FlyoutLinkButton* clearLink_;
    QWidget* divider_;
    QPointer<TaskCalendarPane> pane_;
    FlyoutComposerBar* composerBar_;
    FlyoutComposer* composer_;
};

} // namespace pellorin
