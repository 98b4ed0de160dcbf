#pragma once

#include "features/money/model/Expense.h"
#include "flyout/FlyoutRows.h"

#include <functional>

class QLabel;
class QToolButton;

namespace pellorin {

class AnimatedValue;
class FlyoutIconButton;

// One entry of the chosen day in the expenses flyout: its category symbol (a menu of the
// eight categories), its title, its time and its amount; the delete button fades and grows in
// while the pointer is over the row, and takes clicks only then. The row keeps its expense's id; the flyout
// hands it the entry again after each change.
class ExpenseRow final : public FlyoutRowCard {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(ExpenseCategory)> onCategory;
        std::function<void()> onDelete;
    };

    ExpenseRow(const Expense& expense, Actions actions, QWidget* parent = nullptr);

    void setExpense(const Expense& expense);
    const Expense& expense() const { return expense_; }

    QToolButton* categoryButton() const { return category_; }
    FlyoutIconButton* deleteButton() const { return delete_; }
    QString titleText() const { return titleText_; }
    QString timeText() const;
    QString amountText() const;
    // The amount's distance from the row's trailing padding: 26 while hovered.
    int amountShift() const;
    // The delete button's opacity: 1 while hovered, 0 at rest.
    double deleteOpacity() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void applyMetrics();
    void followHover(bool hovered);
    void applyHover(double progress);
    void elideTitle();

    Expense expense_;
    Actions actions_;
    QString titleText_;
    QToolButton* category_;
    QLabel* title_;
    QLabel* time_;
    QLabel* amount_;
    FlyoutIconButton* delete_;
    // 0 at rest, 1 hovered, on the row spring: the amount's shift and the delete button's fade.
    AnimatedValue* hoverShift_;
};

} // namespace pellorin
