#pragma once

#include "flyout/FlyoutRows.h"
#include "store/coding/Date.h"

class QAbstractButton;
class QLabel;

namespace pellorin {

class ExpenseDatePopover;
class ExpenseMonthPicker;
class FlyoutButton;
class FlyoutIconButton;

// The day chooser of the expenses flyout: a day back, the chosen date (a click opens the month
// picker in a popover attached to it), a day on (never past now), "Today" while another day is
// chosen, and the day's name. The day lives with the flyout: the row reports dayChosen() and
// shows what setDay() gives it.
class ExpenseDayRow final : public FlyoutRowCard {
    Q_OBJECT

public:
    explicit ExpenseDayRow(QWidget* parent = nullptr);
    ~ExpenseDayRow() override;

    void setDay(Date day, Date now);
    Date day() const { return day_; }

    // A calendar step of `days` days at the same time of day, never past now.
    void step(int days);
    void setShowingCalendar(bool showing);
    bool showingCalendar() const { return showingCalendar_; }

    FlyoutIconButton* backButton() const { return back_; }
    FlyoutIconButton* forwardButton() const { return forward_; }
    FlyoutButton* todayButton() const { return today_; }
    QAbstractButton* dateButton() const { return date_; }
    QLabel* dayLabel() const { return label_; }
    QString dateText() const;
    ExpenseMonthPicker* picker() const;
    QWidget* popover() const;

    QSize sizeHint() const override;

signals:
    void dayChosen(Date day);

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void applyMetrics();

    Date day_;
    Date now_;
    bool showingCalendar_ = false;
    FlyoutIconButton* back_;
    QAbstractButton* date_;
    FlyoutIconButton* forward_;
    FlyoutButton* today_;
    QLabel* label_;
    ExpenseDatePopover* popover_ = nullptr;
};

} // namespace pellorin
