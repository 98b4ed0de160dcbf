#pragma once

#include "features/money/ExpenseTotals.h"
#include "flyout/FlyoutRows.h"

#include <vector>

namespace pellorin {

// This month's spending by category in the expenses flyout: the five largest categories, each
// with its symbol, name, a bar scaled to the largest of them (never shorter than 4 points) and
// its total. It shows the rows it is given, already ordered.
class ExpenseCategories final : public FlyoutRowCard {
    Q_OBJECT

public:
    explicit ExpenseCategories(QWidget* parent = nullptr);

    void setRows(std::vector<ExpenseCategoryTotal> rows);
    // The rows drawn: at most five.
    std::vector<ExpenseCategoryTotal> shownRows() const;
    // The bar lengths of the shown rows for a bar room of `room` points.
    std::vector<double> barLengths(double room) const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double lineHeight() const;

    std::vector<ExpenseCategoryTotal> rows_;
};

} // namespace pellorin
