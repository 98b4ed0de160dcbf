#pragma once

#include <QUuid>
#include <QWidget>

#include <array>
#include <optional>
#include <utility>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace pellorin {

class AppStore;
class DayCell;
class FlyoutButton;
class FlyoutIconButton;
class MonthGrid;
class TaskMonthHeader;
class TaskPickingBanner;
class TaskWeekdayHeader;
class FlyoutLinkButton;
struct FocusTask;

// The month beside the task list. With no task being planned, a tap on a day narrows the
// list to that day and a second tap on it widens it again; while a task's day is picked
// (the store's scheduling task), a banner names the task and offers today, tomorrow and (for
// a task with a day) no date, and a tap on any day plans the task on it. Each day shows
// whether tasks are planned on it. The pane keeps only the month it shows; the rest lives in
// the store.
class TaskCalendarPane final : public QWidget {
    Q_OBJECT
public:
    explicit TaskCalendarPane(AppStore& store, QWidget* parent = nullptr);

    // Reads the store again.
    void refresh();

    // What a tap on the day does.
    void pickDay(const QString& dayKey);
    void shiftMonth(int months);
    void showCurrentMonth();
    void scheduleToday();
    void scheduleTomorrow();
    void clearScheduledDay();
    void cancelPicking();

    // The month shown: the one chosen, or the one holding today.
    MonthGrid shown() const;
    // The year and month chosen, or none to follow today.
    const std::optional<std::pair<int, int>>& grid() const { return grid_; }
    // The task whose day is being picked, while it exists.
    const FocusTask* schedulingTask() const;
    // Five rows, or six when the month reaches into the sixth week.
    int rowCount() const;
    DayCell* cell(int index) const { return cells_[static_cast<std::size_t>(index)]; }
    // The day key of cell `index` of the month shown.
    QString cellKey(int index) const;
    QWidget* banner() const;
    FlyoutButton* noDateButton() const;
    FlyoutLinkButton* todayLink() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;

private:
    void revealScheduledMonth(const std::optional<QUuid>& id);
    void applyMetrics();

    AppStore& store_;
    std::optional<std::pair<int, int>> grid_;
    std::optional<QUuid> lastSchedulingID_;

    QVBoxLayout* layout_;
    TaskPickingBanner* banner_;
    TaskMonthHeader* header_;
    TaskWeekdayHeader* weekdays_;
    QWidget* days_;
    QGridLayout* daysLayout_;
    std::array<DayCell*, 42> cells_{};
};

} // namespace pellorin
