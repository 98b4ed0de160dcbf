#pragma once

#include "flyout/MonthGrid.h"
#include "store/coding/Date.h"

#include <QWidget>

#include <array>
#include <optional>

class QLabel;

namespace pellorin {

class DayCell;
class FlyoutIconButton;
class FlyoutLinkButton;

// The month calendar of the expenses day chooser: a month of weeks from Monday, five or six
// rows, browsed a month at a time; a click on a day up to today reports picked() with the
// day's start, days after today are dimmed and take no click, and "Today" (shown while the
// month on show does not hold now) reports picked() with now.
class ExpenseMonthPicker final : public QWidget {
    Q_OBJECT

public:
    explicit ExpenseMonthPicker(QWidget* parent = nullptr);

    // Shows the month of `day` again, marks `day` and today.
    void open(Date day, Date now);
    // Browses `months` months on (back when negative).
    void browse(int months);

    const MonthGrid& shownMonth() const { return *grid_; }
    int weekRows() const;
    bool isFuture(Date cell) const;
    DayCell* cell(int index) const { return cells_[static_cast<std::size_t>(index)]; }
    FlyoutLinkButton* todayLink() const { return today_; }
    FlyoutIconButton* previousButton() const { return previous_; }
    FlyoutIconButton* nextButton() const { return next_; }
    QString titleText() const;

    // Clicks a day cell as the user would.
    void pickCell(int index);

signals:
    void picked(Date day);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void applyMetrics();

    Date day_;
    Date now_;
    std::optional<MonthGrid> grid_;
    QLabel* title_;
    FlyoutLinkButton* today_;
    FlyoutIconButton* previous_;
    FlyoutIconButton* next_;
    std::array<QLabel*, 7> letters_{};
    std::array<DayCell*, MonthGrid::cellCount> cells_{};
};

} // namespace pellorin
