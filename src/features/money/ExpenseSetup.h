#pragma once

#include "features/money/model/Expense.h"
#include "flyout/FlyoutRows.h"

class QLabel;

namespace pellorin {

class AppStore;
class FlyoutAmountField;
class FlyoutButton;
class FlyoutChoiceRow;

// The budget setup at the foot of the expenses flyout: the budget amount with "Set" (or
// Return), and the period it covers. The field is filled from the stored budget when the card
// comes on screen and then keeps what is typed; saving writes the typed amount through the
// store, where an empty field, 0 or a negative amount clears the budget.
class ExpenseSetup final : public FlyoutRowCard {
    Q_OBJECT

public:
    explicit ExpenseSetup(AppStore& store, QWidget* parent = nullptr);

    // Fills the field from the stored budget and disables "Set".
    void load();
    // Saves the typed amount as the budget.
    void save();
    // Shows the stored period.
    void setSettings(const ExpenseSettings& settings);

    const QString& budgetText() const { return budget_; }
    bool isEditing() const { return editing_; }
    FlyoutAmountField* amountField() const { return amount_; }
    FlyoutButton* setButton() const { return set_; }
    FlyoutChoiceRow* periodRow() const { return period_; }

protected:
    bool event(QEvent* event) override;

private:
    void applyMetrics();

    AppStore& store_;
    QString budget_;
    bool editing_ = false;
    QLabel* caption_;
    FlyoutAmountField* amount_;
    FlyoutButton* set_;
    FlyoutChoiceRow* period_;
};

} // namespace pellorin
