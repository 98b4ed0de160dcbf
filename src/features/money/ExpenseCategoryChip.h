#pragma once

#include "features/money/model/Expense.h"

#include <QAbstractButton>
#include <QColor>

namespace pellorin {

class AnimatedValue;

// The sRGB tint of a category as a colour.
QColor categoryTint(ExpenseCategory category);

// One of the eight category buttons under the expense composer: the category's symbol in its
// tint on the row fill with the control outline, or white on the accent colour while selected.
// A click reports clicked(); the flyout decides what is selected.
class ExpenseCategoryChip final : public QAbstractButton {
    Q_OBJECT

public:
    explicit ExpenseCategoryChip(ExpenseCategory category, QWidget* parent = nullptr);

    ExpenseCategory category() const { return category_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHovered() const { return hovered_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    ExpenseCategory category_;
    bool selected_ = false;
    bool hovered_ = false;
    AnimatedValue* selection_;
};

} // namespace pellorin
