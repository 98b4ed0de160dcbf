#pragma once

#include "features/money/ExpenseTotals.h"
#include "flyout/FlyoutRows.h"

#include <optional>
#include <vector>

namespace pellorin {

class AnimatedValue;

// The last seven days of the expenses flyout as bars: the tallest day fills the bar height,
// a day with spending at least the shortest bar, a day without a stub. The header names the
// day under the pointer, else the chosen day when it is one of the seven, with its total. A
// click on a bar reports dayChosen() with its date. A change of the chosen day eases over
// 0.15 s: the bars, labels and header pass from the old day's look to the new one's.
class ExpenseWeek final : public FlyoutRowCard {
    Q_OBJECT

public:
    explicit ExpenseWeek(QWidget* parent = nullptr);

    void setValues(std::vector<ExpenseDayTotal> days, Date now, Date day);

    // The header's title and amount (empty without a focused day).
    QString headerTitle() const;
    QString headerAmount() const;
    std::optional<Date> hovered() const { return hovered_; }
    std::vector<double> barHeights() const;
    // The rectangle of column `index` in the widget.
    QRectF columnRect(int index) const;
    // The fill of bar `index` as drawn now.
    QColor barFill(int index) const;
    // 0 when the chosen day has just changed, 1 once the change has eased in.
    double dayProgress() const;

    // The pointer entering and leaving column `index`.
    void enterColumn(int index);
    void leaveColumn(int index);

    QSize sizeHint() const override;

signals:
    void dayChosen(Date day);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<std::size_t> focused() const;
    int columnAt(QPointF point) const;
    QRectF barArea() const;
    double headerHeight() const;
    QColor fillFor(std::size_t index, Date chosenDay) const;
    QColor labelFor(std::size_t index, Date chosenDay) const;
    void paintHeader(QPainter& painter, const QString& title, const QString& amount) const;

    std::vector<ExpenseDayTotal> days_;
    Date now_;
    Date day_;
    // The chosen day before the last change, which the view eases away from.
    Date previousDay_;
    QString previousTitle_;
    QString previousAmount_;
    AnimatedValue* dayChange_;
    std::optional<Date> hovered_;
    int hoveredColumn_ = -1;
    int pressedColumn_ = -1;
};

} // namespace pellorin
